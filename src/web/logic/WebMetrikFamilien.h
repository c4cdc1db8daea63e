#pragma once
// The /metrics families beside velquor_value: one family per quantity and unit
// ("velquor_temperature_celsius", "velquor_humidity_percent", a counter "..._total" where the
// class table says the values only grow), each channel's alarm and the time of its last value,
// and the program's own figures (build, link reconnects, values received, alert queues and
// failures). Channels are labelled controller, owd, channel, rom, device, name; every controller
// of the picture has its series under its own controller label.

#include "web/logic/WebLage.h"

#include <prometheus/metric_family.h>
#include <string>
#include <vector>

namespace velquor::web {

// The family a channel's value goes in, from the class table's device class, unit and state
// class; empty when the table says neither quantity nor unit. zaehler: it is a counter.
std::string groessenFamilie(const QString &deviceClass, const QString &einheit, const QString &stateClass,
                            bool *zaehler = nullptr);

// Every controller of the picture once: a key that comes again (two still unknown) is left out, so
// that no series repeats.
QList<const WebController *> metrikController(const WebLage &lage);

void kanalFamilien(const WebLage &lage, std::vector<prometheus::MetricFamily> &fam);
void programmFamilien(const WebLage &lage, std::vector<prometheus::MetricFamily> &fam);
// The long-term storage: values waiting, the age of the oldest, failed requests (only while a
// target is set).
void influxFamilien(const WebLage &lage, std::vector<prometheus::MetricFamily> &fam);

} // namespace velquor::web
