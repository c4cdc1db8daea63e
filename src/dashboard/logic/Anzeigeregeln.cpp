#include "Anzeigeregeln.h"
#include "core/logic/Zahlen.h"

#include <QDate>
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

Messwerte Messwerte::gerundet(float min, float max, float alarmMin, float alarmMax, float akt)
{
    return {zweiStellen(min), zweiStellen(max), zweiStellen(alarmMin), zweiStellen(alarmMax), zweiStellen(akt)};
}

QString zahlText(float v)
{
    // A single-precision number carries about seven digits; more would show conversion noise.
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(double(v), 'g', 7);
}

void klemmeAlarmgrenzen(const Messwerte &w, float &aMin, float &aMax)
{
    const float min = w.min, max = w.max;
    aMin = w.alarmMin;
    aMax = w.alarmMax;
    if (aMin < min)
        aMin = min;
    if (aMax > max)
        aMax = max;
    if (aMin > max)
        aMin = max;
    if (aMax < min)
        aMax = min;
}

BalkenAnzeige berechneBalken(const Messwerte &w, double x0, double breite)
{
    BalkenAnzeige b;
    const float min = w.min, max = w.max;
    float aMin, aMax;
    klemmeAlarmgrenzen(w, aMin, aMax);
    b.alarmMin = aMin;
    b.alarmMax = aMax;

    b.minText = zahlText(min);
    b.maxText = zahlText(max);
    b.wertText = formatRaute(w.akt);

    float akt = w.akt;
    if (akt < min)
        akt = min;
    if (akt > max)
        akt = max;
    b.akt = akt;
    b.alarm = akt <= aMin || akt >= aMax;

    const double spanne = double(max) - double(min);
    if (spanne == 0.0 || !std::isfinite(spanne)) {
        b.nadelX = x0;
        b.obereZoneX = x0 + breite;
        return b;
    }
    const double u = breite / spanne;
    b.nadelX = x0 + double(rundeGerade(u * (double(akt) - double(min))));
    b.untereZoneBreite = u * (double(aMin) - double(min));
    b.obereZoneBreite = u * (double(max) - double(aMax));
    b.obereZoneX = x0 + breite - b.obereZoneBreite;
    return b;
}

quint32 trendFarbe(const Messwerte &w)
{
    return w.akt < w.alarmMin || w.akt > w.alarmMax ? Farbe::Rot : Farbe::Seegruen;
}

quint32 saeulenFarbe(const Messwerte &w)
{
    return w.akt <= w.alarmMin || w.akt >= w.alarmMax ? Farbe::Rot : Farbe::Hellgruen;
}

QString trendDatum(const QDate &datum, const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // First place of day, month and year in the format, outside quoted text; and the first
    // punctuation after the first field as the separator.
    qsizetype stelle[3] = {-1, -1, -1}; // d, M, y
    QChar trenner;
    bool zitat = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            zitat = !zitat;
        if (zitat || c == QLatin1Char('\''))
            continue;
        const int feld = c == QLatin1Char('d') ? 0 : c == QLatin1Char('M') ? 1 : c == QLatin1Char('y') ? 2 : -1;
        if (feld >= 0) {
            if (stelle[feld] < 0)
                stelle[feld] = i;
        } else if (trenner.isNull() && (stelle[0] >= 0 || stelle[1] >= 0 || stelle[2] >= 0) && !c.isLetter()
                   && !c.isSpace() && c.category() != QChar::Other_Format) {
            trenner = c;
        }
    }
    if (trenner.isNull())
        trenner = QLatin1Char('/');
    const char *muster[3] = {"dd", "MM", "yyyy"};
    int reihe[3] = {0, 1, 2};
    if (stelle[0] >= 0 && stelle[1] >= 0 && stelle[2] >= 0)
        std::sort(std::begin(reihe), std::end(reihe), [&](int a, int b) { return stelle[a] < stelle[b]; });
    QString f;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            f += trenner;
        f += QLatin1String(muster[reihe[i]]);
    }
    return locale.toString(datum, f);
}

void TrendVerlauf::anhaengen(float wert, const QString &zeit, const QString &datum, quint32 farbe)
{
    int slot = TrendAnzahl;
    if (TrendAnzahl < TrendPunkte) {
        ++TrendAnzahl;
    } else {
        std::move(TrendWerte.begin() + 1, TrendWerte.end(), TrendWerte.begin());
        std::move(TrendZeiten.begin() + 1, TrendZeiten.end(), TrendZeiten.begin());
        std::move(TrendDaten.begin() + 1, TrendDaten.end(), TrendDaten.begin());
        std::move(TrendFarben.begin() + 1, TrendFarben.end(), TrendFarben.begin());
        slot = TrendPunkte - 1;
    }
    TrendWerte[slot] = wert;
    TrendZeiten[slot] = zeit.left(10);
    TrendDaten[slot] = datum.left(10);
    TrendFarben[slot] = farbe;
}

QString TrendVerlauf::hinweis(int k) const
{
    if (k < 0 || k >= TrendAnzahl)
        return QStringLiteral("     ");
    return TrendDaten[k] + QLatin1Char(' ') + TrendZeiten[k] + QStringLiteral("    ") + formatRaute(TrendWerte[k]);
}

QString TrendVerlauf::neuester() const
{
    return TrendAnzahl > 0 ? formatRaute(TrendWerte[TrendAnzahl - 1]) : QString();
}

bool TrendVerlauf::takt()
{
    if (TrendHinweisZaehler <= 0)
        return false;
    return --TrendHinweisZaehler == 0;
}

TrendVerlauf &TrendSpeicher::verlauf(int owd, int kanal)
{
    if (!OwdTabellen::gueltigeOwd(owd) || !OwdTabellen::gueltigerKanal(kanal))
        return m_verlauf[0];
    return m_verlauf[std::size_t(owd) * (MaxKanal + 1) + std::size_t(kanal)];
}

} // namespace velquor
