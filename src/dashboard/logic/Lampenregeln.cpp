#include "Lampenregeln.h"
#include "core/logic/Zahlen.h"

namespace velquor {

namespace {
bool bit(qint64 wert, int nr)
{
    return (quint64(wert) >> nr) & 1u;
}
} // namespace

void aktualisiereDigital(DigitalAnzeige &a, float alarmMin, float alarmMax, float akt, int modus)
{
    const qint64 b = rundeGerade(double(akt));
    const qint64 lo = rundeGerade(double(alarmMin));
    const qint64 hi = rundeGerade(double(alarmMax));
    for (int n = 0; n < 8; ++n) {
        const bool an = bit(b, n);
        a.an[n] = an;
        if ((bit(lo, n) && !an) || (bit(hi, n) && an))
            a.ring[n] = true;
    }
    a.reset = alarmMin > 0 || alarmMax > 0;
    a.busy = modus != 0;
}

void digitalReset(DigitalAnzeige &a)
{
    a.ring.fill(false);
}

bool spannungGut(float u)
{
    return (u > 4.7f && u < 5.2f) || u == 1.0f;
}

void aktualisiereStatus(StatusAnzeige &a, bool aktiv, float alarmMin, float akt, int modus)
{
    const bool gut = spannungGut(akt);
    if (modus == 0) {
        a.vorhanden = aktiv;
        a.spannung = gut && aktiv;
        const qint64 maske = rundeGerade(double(alarmMin));
        if (bit(maske, 0) && !aktiv)
            a.ringVorhanden = true;
        if (bit(maske, 1) && !gut)
            a.ringSpannung = true;
    }
    a.reset = alarmMin > 0;
    a.busy = modus != 0;
}

void statusReset(StatusAnzeige &a)
{
    a.ringVorhanden = false;
    a.ringSpannung = false;
}

} // namespace velquor
