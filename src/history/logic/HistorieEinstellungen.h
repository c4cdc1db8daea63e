#pragma once
// The [History] section of "VisuSetup.ini": Enabled (1), RawDays (30), RollupDays (0 = for ever).

#include "Rekorder.h"

namespace velquor {
class IniDatei;
}

namespace velquor::historie {

struct HistorieEinstellungen {
    bool enabled = true;
    RekorderEinstellungen rekorder;
    // A missing key keeps its default, a negative number of days reads as the default.
    static HistorieEinstellungen lese(const IniDatei &ini);
};

} // namespace velquor::historie
