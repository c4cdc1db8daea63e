#include "FrameFabrik.h"
#include "TFrame1.h"
#include "TFrame2.h"
#include "TFrame3.h"
#include "TFrame4.h"
#include "TFrame5.h"
#include "TFrame6.h"
#include "TFrame7.h"

namespace velquor {

Instrument *FrameFabrik::erzeuge(int art)
{
    const auto it = m_arten.find(art);
    return it == m_arten.end() ? nullptr : it->second(m_kontext);
}

void FrameFabrik::registriereArten(FrameFabrik &f)
{
    f.registriere(1, [](const FrameKontext &k) { return new TFrame1(k); });
    f.registriere(2, [](const FrameKontext &k) { return new TFrame2(k); });
    f.registriere(3, [](const FrameKontext &k) { return new TFrame3(k); });
    f.registriere(4, [](const FrameKontext &k) { return new TFrame4(k); });
    f.registriere(5, [](const FrameKontext &k) { return new TFrame5(k); });
    f.registriere(6, [](const FrameKontext &k) { return new TFrame6(k); });
    f.registriere(7, [](const FrameKontext &k) { return new TFrame7(k); });
}

} // namespace velquor
