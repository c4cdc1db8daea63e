#pragma once
// Display rules of the LCD and the gauge instruments as plain functions: the minimum and maximum
// holds that outlive the frames, the colours by alarm state, the gauge's sections and needles,
// and the mapping of a value to the gauge's needle angle.

#include "Anzeigeregeln.h"
#include "core/logic/OwdTabellen.h"

namespace velquor {

namespace Farbe {
constexpr quint32 Mattgrau = 0xFF696969;       // dim grey
constexpr quint32 DunklesSeegruen = 0xFF8FBC8F; // dark sea green
constexpr quint32 Schwarz = 0xFF000000;
constexpr quint32 Weiss = 0xFFFFFFFF;
constexpr quint32 Unsichtbar = 0x00000000;
} // namespace Farbe

// Lowest and highest value seen on one channel since the holds were last started.
struct HalteWerte {
    bool gesetzt = false;
    float min = 0;
    float max = 0;
};

// One entry per OWD channel, for the whole run. Numbers that do not address a channel share the
// entry [0][0], as a frame whose name does not decode does.
class HalteSpeicher {
public:
    HalteWerte &werte(int owd, int kanal);
    // A new frame of the kind starts the holds of every channel afresh.
    void alleNeu();
    // RESET of one channel.
    void neu(int owd, int kanal) { werte(owd, kanal).gesetzt = false; }

private:
    KanalTab<HalteWerte> m_werte{};
};

// Kind 4, LCD. One of the three numbers with its segment colour.
struct LcdZiffer {
    float wert = 0;
    quint32 farbe = Farbe::Mattgrau;
    bool operator==(const LcdZiffer &o) const { return wert == o.wert && farbe == o.farbe; }
};
struct LcdAnzeige {
    LcdZiffer haupt;   // the value
    LcdZiffer minimum; // minimum hold
    LcdZiffer maximum; // maximum hold
    bool halte = false; // a hold is on: both hold displays and RESET are shown
    bool busy = false;
};
// Rounds the limits and the value to two decimals, starts the holds when they are not set, moves
// the holds that are switched on, and colours: the value red on or beyond a limit, the minimum
// red unless above the lower limit, the maximum red on or above the upper limit. A hold that is
// off shows 0 in dim grey; any modus but 0 shows all three so.
LcdAnzeige berechneLcd(HalteWerte &h, float alarmMin, float alarmMax, float akt, bool halteMin, bool halteMax,
                       int modus);

// Kind 5, gauge. What the dial shows; it keeps its state from one value to the next.
struct GaugeSektion {
    float von = 0, bis = 0;
    quint32 farbe = Farbe::Hellgruen;
};
struct GaugeNadel {
    float wert = 0;
    quint32 farbe = Farbe::Unsichtbar; // 0: not drawn
    quint32 glanz = Farbe::Unsichtbar;
};
struct GaugeAnzeige {
    float min = 0, max = 0, wert = 0;
    bool sektionen = false;                     // the two alarm sections are drawn
    GaugeSektion unten, oben;                    // min..AlarmMin and AlarmMax..max
    quint32 aussenkreis = Farbe::Mattgrau;       // red while the value is on or beyond a limit
    GaugeNadel nadelMin, nadelMax;               // extra needles 0 and 1: the holds
    bool animation = false;
    bool reset = false;                          // RESET shown and enabled
    bool busy = false;
};
// One value: rounds the five numbers, clamps the limits into the range, moves the holds (also
// while busy) and sets the dial. modus other than 0 empties the dial (range 0..0, value 0, no
// sections) and leaves the outer circle as it was.
void aktualisiereGauge(GaugeAnzeige &a, HalteWerte &h, const Messwerte &w, bool halteMin, bool halteMax, int modus);
// RESET: both hold needles disappear; the holds restart with the next value.
void gaugeReset(GaugeAnzeige &a, HalteWerte &h);

// The dial spans 270 degrees with its gap at the bottom. Angle of a value in degrees, clockwise
// from straight up: -135 at the range minimum, +135 at the maximum, clamped to the dial. A range
// of zero width (or not a number) puts everything at the start.
constexpr double GaugeStartWinkel = -135.0;
constexpr double GaugeBogen = 270.0;
double gaugeWinkel(double min, double max, double wert);

// The gauge's digit display, format "000.00": at least three integer digits, two decimals, the
// locale's decimal separator.
QString gaugeZahl(double wert);

} // namespace velquor
