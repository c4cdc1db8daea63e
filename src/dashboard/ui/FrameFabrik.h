#pragma once
// Creates instrument frames by kind. Each kind registers one function that builds its frame;
// kinds without a registration get no frame (the layout leaves them out).

#include "InstrumentFrame.h"

#include <functional>
#include <map>

namespace velquor {

class FrameFabrik : public InstrumentFabrik {
public:
    using Erzeuger = std::function<InstrumentFrame *(const FrameKontext &)>;

    explicit FrameFabrik(FrameKontext kontext) : m_kontext(std::move(kontext)) {}

    void registriere(int art, Erzeuger erzeuger) { m_arten[art] = std::move(erzeuger); }
    bool kennt(int art) const override { return m_arten.count(art) > 0; }
    Instrument *erzeuge(int art) override;

    const FrameKontext &kontext() const { return m_kontext; }

    // The kinds this program draws.
    static void registriereArten(FrameFabrik &f);

private:
    FrameKontext m_kontext;
    std::map<int, Erzeuger> m_arten;
};

} // namespace velquor
