#pragma once
// One received value on its one road: the interpreter makes it once, and the chart recording,
// the history, the MQTT bridge and the alarm judge all take it from the same place.

#include <QtGlobal>
#include <cmath>

namespace velquor {

struct Messwert {
    int owd = 0;    // 1..30
    int kanal = 0;  // 0: the device's main value; 1..8 its channels (after the class's redirection)
    int spalte = 0; // the column it is shown in: 1 for the main value, else kanal
    double wert = 0; // as shown: scaled with the rule of the column it is shown in
    qint64 zeitMs = 0; // arrival, UTC milliseconds
    bool klasseBekannt = false; // the device list had given the class: the value is scaled
    bool zahl = true;           // the text was a number (the tables take 0 for one that is not)
    // Before the user's calibration (scaled by the class only); the same as wert where nothing is
    // corrected. The calibration window shows it.
    double roh = std::nan("");
    double rohwert() const { return std::isnan(roh) ? wert : roh; }
    // The text was a plain decimal number wholly inside the value field: not cut off there (a
    // longer number), no exponent. The tables and the chart take the reading all the same.
    bool imFeld = true;

    // What may leave the program (history, MQTT, web view, alarms): a finite plain number in its
    // field, scaled by its class.
    bool fuerAussen() const { return klasseBekannt && zahl && imFeld && std::isfinite(wert); }
};

} // namespace velquor
