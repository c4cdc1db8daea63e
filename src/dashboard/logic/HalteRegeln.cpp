#include "HalteRegeln.h"
#include "core/logic/Zahlen.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace velquor {

namespace {
float zweiStellen(float v)
{
    return float(rundeZweiStellen(double(v)));
}
} // namespace

HalteWerte &HalteSpeicher::werte(int owd, int kanal)
{
    if (!OwdTabellen::gueltigeOwd(owd) || !OwdTabellen::gueltigerKanal(kanal))
        return m_werte[0][0];
    return m_werte[owd][kanal];
}

void HalteSpeicher::alleNeu()
{
    for (auto &zeile : m_werte)
        for (HalteWerte &h : zeile)
            h.gesetzt = false;
}

LcdAnzeige berechneLcd(HalteWerte &h, float alarmMin, float alarmMax, float akt, bool halteMin, bool halteMax,
                       int modus)
{
    alarmMin = zweiStellen(alarmMin);
    alarmMax = zweiStellen(alarmMax);
    akt = zweiStellen(akt);

    if (!h.gesetzt) {
        h.gesetzt = true;
        h.min = akt;
        h.max = akt;
    }

    LcdAnzeige a;
    a.halte = halteMin || halteMax;
    if (halteMin) {
        if (akt <= h.min)
            h.min = akt;
        a.minimum = {h.min, h.min > alarmMin ? Farbe::Hellgruen : Farbe::Rot};
    }
    if (halteMax) {
        if (akt >= h.max)
            h.max = akt;
        a.maximum = {h.max, h.max >= alarmMax ? Farbe::Rot : Farbe::Hellgruen};
    }
    if (modus == 0) {
        a.haupt = {akt, akt <= alarmMin || akt >= alarmMax ? Farbe::Rot : Farbe::Hellgruen};
    } else {
        // Busy: the holds above have moved all the same, but nothing is shown.
        a.busy = true;
        a.haupt = a.minimum = a.maximum = LcdZiffer{};
    }
    return a;
}

void aktualisiereGauge(GaugeAnzeige &a, HalteWerte &h, const Messwerte &w, bool halteMin, bool halteMax, int modus)
{
    const float min = w.min, max = w.max, akt = w.akt;
    float aMin, aMax;
    klemmeAlarmgrenzen(w, aMin, aMax);

    if (!h.gesetzt) {
        h.gesetzt = true;
        h.min = akt;
        h.max = akt;
    }
    if (akt <= h.min) {
        h.min = akt;
        a.nadelMin.wert = akt;
    }
    if (akt >= h.max) {
        h.max = akt;
        a.nadelMax.wert = akt;
    }

    a.reset = false;
    if (halteMin) {
        a.nadelMin.farbe = h.min > aMin ? Farbe::Hellgruen : Farbe::Rot;
        a.nadelMin.glanz = Farbe::Grau;
        a.reset = true;
    } else {
        a.nadelMin.farbe = a.nadelMin.glanz = Farbe::Unsichtbar;
    }
    if (halteMax) {
        a.nadelMax.farbe = h.max < aMax ? Farbe::Hellgruen : Farbe::Rot;
        a.nadelMax.glanz = Farbe::Grau;
        a.reset = true;
    } else {
        a.nadelMax.farbe = a.nadelMax.glanz = Farbe::Unsichtbar;
    }

    if (modus == 0) {
        a.unten = {min, aMin, akt > aMin ? Farbe::Hellgruen : Farbe::Rot};
        a.oben = {aMax, max, akt < aMax ? Farbe::Hellgruen : Farbe::Rot};
        a.aussenkreis = akt <= aMin || akt >= aMax ? Farbe::Rot : Farbe::Mattgrau;
        a.sektionen = true;
        a.busy = false;
        a.animation = true;
        a.min = min;
        a.max = max;
        a.wert = akt;
    } else {
        a.busy = true;
        a.sektionen = false;
        a.animation = false;
        a.min = a.max = a.wert = 0;
    }
}

void gaugeReset(GaugeAnzeige &a, HalteWerte &h)
{
    h.gesetzt = false;
    a.nadelMin.farbe = a.nadelMin.glanz = Farbe::Unsichtbar;
    a.nadelMax.farbe = a.nadelMax.glanz = Farbe::Unsichtbar;
}

double gaugeWinkel(double min, double max, double wert)
{
    const double spanne = max - min;
    if (spanne == 0.0 || !std::isfinite(spanne) || !std::isfinite(wert))
        return GaugeStartWinkel;
    const double anteil = std::clamp((wert - min) / spanne, 0.0, 1.0);
    return GaugeStartWinkel + GaugeBogen * anteil;
}

QString gaugeZahl(double wert)
{
    if (!std::isfinite(wert))
        wert = 0;
    const double r = rundeZweiStellen(wert);
    QString ziffern = QString::number(std::fabs(r), 'f', 2);
    ziffern = ziffern.rightJustified(6, QLatin1Char('0'));
    ziffern.replace(QLatin1Char('.'), QLocale().decimalPoint());
    // A negative value that rounds to zero shows no sign.
    return r < 0 ? QLatin1Char('-') + ziffern : ziffern;
}

} // namespace velquor
