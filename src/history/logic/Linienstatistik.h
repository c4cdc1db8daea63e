#pragma once
// What the history window's legend says about a line in the shown range: its last value, lowest,
// highest and mean, written at the channel's decimals; for a digital-input channel, each input's
// state at each point and its share of time switched on.

#include "HistorieAbfrage.h"

#include <QString>
#include <array>
#include <vector>

namespace velquor::historie {

struct Statistik {
    bool leer = true;
    double aktuell = 0, min = 0, max = 0, mittel = 0;
};

// Over every point of r: raw values as they are; rollups by their lowest and highest values and
// their means weighted by their counts, so the mean does not depend on the resolution read.
Statistik statistik(const Reihe &r);

// A value at the channel's number of decimals (0..6); while that is not known (< 0) at most two
// decimals without trailing zeros. The user's locale without group separators; no "-0".
QString wertText(double w, int nachkommastellen);

// Digital inputs: bit 0 of the rounded value is input 1.
enum class Zustand : quint8 { Aus, An, Wechselnd };
inline constexpr int Eingaenge = 8;

// Each input's state at each point of r. A raw value gives it exactly, and so does a rollup whose
// lowest and highest values agree; in another rollup an input whose bit differs between the two
// changed within it (Wechselnd), the others show the state both agree on.
std::array<std::vector<Zustand>, Eingaenge> eingangsZustaende(const Reihe &r);

struct EingangsStatistik {
    bool leer = true;
    Zustand aktuell = Zustand::Aus;
    bool warAn = false, warAus = false;
    double anteilAn = 0;   // 0..1 of the values (of a rollup: its count)
    bool ungefaehr = false; // rollups that changed count half
};
EingangsStatistik eingangsStatistik(const Reihe &r, const std::vector<Zustand> &z);

QString zustandText(Zustand z);

} // namespace velquor::historie
