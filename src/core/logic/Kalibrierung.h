#pragma once
// The correction of one controller's channels: per OWD and column (1 = the main value and
// channel 1, which share a column) an offset and a gain, shown = raw_scaled x gain + offset.
// Kept in "Calibration" + serial key + ".ini" in the data folder, one section per OWD ("[OWD3]")
// with the keys K<k>Offset and K<k>Gain, numbers with a point. Gain 1 and offset 0 change
// nothing.

#include "OwdTabellen.h"

#include <QString>
#include <optional>

namespace velquor {

struct Korrektur {
    double offset = 0;
    double gain = 1;
    bool neutral() const { return offset == 0 && gain == 1; }
    // raw x gain + offset; nullopt when the result is not a finite number.
    std::optional<double> anwenden(double roh) const;
    bool operator==(const Korrektur &) const = default;
};

// Why a correction the user entered is refused; empty when it may be used.
QString korrekturFehler(double offset, double gain);
// Gain and offset from two reference readings: raw r1 should read s1, raw r2 should read s2.
// nullopt with *fehler when the raw readings are equal or the result is not usable.
std::optional<Korrektur> zweiPunkte(double r1, double s1, double r2, double s2, QString *fehler = nullptr);
// A usable gain far from 1 (outside 0.5..2, or negative) is rarely what a sensor needs: mostly
// two readings taken too close together or on the wrong channel. Why it looks wrong; empty when
// it looks plausible.
QString gainWarnung(double gain);

class Kalibrierung {
public:
    // Column 1..8 of OWD 1..30; neutral where nothing is set.
    const Korrektur &korrektur(int owd, int spalte) const;
    void setze(int owd, int spalte, const Korrektur &k);
    bool leer() const;

    // "Calibration" + key + ".ini"; a key that cannot be part of a file name as it is (a path
    // separator, a control character, over 200 bytes) is made safe as the history's file names
    // are ("_" for such characters, cut, "~" and 8 hex digits of its hash). Empty for an empty key.
    static QString dateiName(const QString &serienKey);

    struct Geladen {
        bool ok = true;      // false: the file was damaged (then moved aside, see beiseite)
        QString beiseite;    // where a damaged file went; empty when it could not be moved
        QString grund;       // what was wrong
    };
    // Reads the file of a controller; a missing file is an empty calibration. A damaged file (a
    // value that is not a number, a gain of 0, a section or key outside the tables) is renamed
    // aside ("<file>.damaged-<time>") and the calibration stays empty.
    Geladen lade(const QString &pfadDateienIntern, const QString &serienKey);
    // Writes atomically, only the columns that are not neutral (both keys of each); false when it
    // could not be written (the file on disk stays as it was).
    bool speichere(const QString &pfadDateienIntern, const QString &serienKey) const;

private:
    KanalTab<Korrektur> m_k{};
};

} // namespace velquor
