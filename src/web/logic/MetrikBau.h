#pragma once
// Building blocks of the /metrics families, shared by the files that make them.

#include "core/logic/Aussentext.h"

#include <QString>
#include <prometheus/client_metric.h>
#include <prometheus/metric_family.h>
#include <string>
#include <vector>

namespace velquor::web::metrik {

inline prometheus::MetricFamily familie(const std::string &name, const std::string &hilfe, prometheus::MetricType typ)
{
    prometheus::MetricFamily f;
    f.name = name;
    f.help = hilfe;
    f.type = typ;
    return f;
}

inline void dazu(prometheus::MetricFamily &f, double wert, std::vector<prometheus::ClientMetric::Label> labels = {})
{
    prometheus::ClientMetric m;
    m.label = std::move(labels);
    if (f.type == prometheus::MetricType::Counter)
        m.counter.value = wert;
    else
        m.gauge.value = wert;
    f.metric.push_back(std::move(m));
}

// A label's text: the text format has no escape for control characters, which would break the
// scraper's line.
inline std::string label(const QString &text)
{
    return aussenText(text).toStdString();
}

} // namespace velquor::web::metrik
