#pragma once
// /metrics in Prometheus' text format: one velquor_value sample per present channel with a value
// (kept for existing dashboards; the families by quantity and unit are in WebMetrikFamilien),
// the link, the age of the last data, the active alarms, the history's dropped values, the MQTT
// bridge, and the process figures (CPU time, memory, open files, start time) under the names the
// Prometheus client libraries use for them; prometheus-cpp writes the text.

#include "web/logic/WebLage.h"

#include <string>

namespace velquor::web {

// The process figures from /proc/self; zero where a file cannot be read.
struct ProzessZahlen {
    double cpuSekunden = 0;
    double residentBytes = 0, virtuellBytes = 0;
    double offeneDateien = 0, maxDateien = 0;
    double startZeit = 0; // seconds since the epoch
    static ProzessZahlen lese();
};

std::string metrikText(const WebLage &lage, const ProzessZahlen &p);

} // namespace velquor::web
