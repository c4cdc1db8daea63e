#pragma once
// Display rules of the bar, trend and bar-chart instruments as plain functions, so they are
// tested without drawing: rounding and clamping of the incoming numbers, the alarm decisions,
// the bar geometry, and the trend history that outlives the frames.

#include "core/logic/OwdTabellen.h"

#include <QString>
#include <array>

class QDate;
class QLocale;
#include <vector>

namespace velquor {

namespace Farbe {
constexpr quint32 Rot = 0xFFFF0000;
constexpr quint32 Hellgruen = 0xFF90EE90;
constexpr quint32 Seegruen = 0xFF3CB371; // medium sea green
constexpr quint32 Dunkelrot = 0xFF9E0909;
constexpr quint32 Grau = 0xFF808080;
constexpr quint32 Hellgrau = 0xFFD3D3D3;
constexpr quint32 Silber = 0xFFC0C0C0;
} // namespace Farbe

// The five numbers every kind receives, rounded to two decimals (ties to even).
struct Messwerte {
    float min = 0, max = 0, alarmMin = 0, alarmMax = 0, akt = 0;
    static Messwerte gerundet(float min, float max, float alarmMin, float alarmMax, float akt);
};

// Plain text of a received number for the scale labels ("-20", "12.5", locale separator).
QString zahlText(float v);

// Bar (kind 1). Designed track: x 16, width 169.
struct BalkenAnzeige {
    QString minText, maxText, wertText; // Text2, Text3, Text4
    float alarmMin = 0, alarmMax = 0;   // clamped into min..max
    float akt = 0;                      // clamped into min..max
    bool alarm = false;                 // Rectangle9 shown
    double nadelX = 0;                  // Line1
    double untereZoneBreite = 0;        // Rectangle7, from the left end of the track
    double obereZoneX = 0;              // Rectangle8
    double obereZoneBreite = 0;
};
constexpr double BalkenX0 = 16.0;
constexpr double BalkenW = 169.0;
// With max equal to min there is no scale: the needle stands at the left end and no zones show.
// Alarm limits of w pulled into the scale range [min, max].
void klemmeAlarmgrenzen(const Messwerte &w, float &aMin, float &aMax);
BalkenAnzeige berechneBalken(const Messwerte &w, double x0 = BalkenX0, double breite = BalkenW);

// Trend (kind 2): a point is red outside the limits; a value on a limit is still green.
quint32 trendFarbe(const Messwerte &w);
// Bar chart (kind 3): red on or beyond a limit.
quint32 saeulenFarbe(const Messwerte &w);

// Date of a trend point: day, month and four-digit year as numbers, in the order the locale's
// short date format uses, with one separator: always 10 characters, so the history's
// 10-character cut keeps the whole date even where the locale's own format is longer
// ("14 Dec 2026" in the C locale).
QString trendDatum(const QDate &datum, const QLocale &locale);

// The last 100 values of one channel, with time and date texts and point colours. Kept per OWD
// channel for the whole run, whatever trend frame currently shows the channel.
constexpr int TrendPunkte = 100;
struct TrendVerlauf {
    std::array<float, TrendPunkte> TrendWerte{};
    std::array<QString, TrendPunkte> TrendZeiten{};
    std::array<QString, TrendPunkte> TrendDaten{};
    std::array<quint32, TrendPunkte> TrendFarben{};
    int TrendAnzahl = 0;
    int TrendHinweisZaehler = 0; // ticks during which a hovered point stays shown

    // Appends a point; with 100 stored the oldest drops out. Texts are cut to 10 characters.
    void anhaengen(float wert, const QString &zeit, const QString &datum, quint32 farbe);
    // Read-out of slot k (0..99): date, one space, time, four spaces, value "#.##". A slot past
    // the stored points reads with empty texts.
    QString hinweis(int k) const;
    // The newest value "#.##", empty when nothing is stored.
    QString neuester() const;
    // One main-timer tick: counts the hover read-out down; true when it just ran out and the
    // newest value is to be shown again.
    bool takt();
};

class TrendSpeicher {
public:
    TrendSpeicher() : m_verlauf(std::size_t(MaxOwd + 1) * (MaxKanal + 1)) {}
    // Rows and columns outside 1..30 / 1..8 share one spare entry.
    TrendVerlauf &verlauf(int owd, int kanal);

private:
    std::vector<TrendVerlauf> m_verlauf; // [owd][kanal], about 700 kB, so on the heap
};

} // namespace velquor
