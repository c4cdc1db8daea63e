#pragma once
// The [History] section of "VisuSetup.ini": recording on or off and how long raw values and
// rollups are kept (0 days: for ever). The keys are declared in tabelle().

#include "Rekorder.h"

#include "core/logic/Einstellungstabelle.h"

namespace velquor::historie {

struct HistorieEinstellungen {
    bool enabled;
    int rawDays;
    int rollupDays;

    HistorieEinstellungen() { tabelle().setzeVorgaben(*this); }
    // Section [History]: a negative number of days reads as the default.
    static const Einstellungstabelle<HistorieEinstellungen> &tabelle();
    static HistorieEinstellungen lese(const IniDatei &ini) { return tabelle().lese(ini); }

    // The recorder's settings with these keeping times.
    RekorderEinstellungen rekorder() const;
    bool operator==(const HistorieEinstellungen &) const = default;
};

} // namespace velquor::historie
