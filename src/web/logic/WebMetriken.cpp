/*
 * Produces the complete text of a /metrics answer from a picture and a set of process figures. The
 * figures are read from the system first and passed in, so building the text depends only on its
 * two arguments. Families are collected in one vector, partly here and partly by the functions of
 * WebMetrikFamilien, and serialized together at the end; their order in the vector is their order
 * in the text.
 */
#include "web/logic/WebMetriken.h"
#include "core/logic/Aussenzahlen.h"
#include "web/logic/MetrikBau.h"
#include "web/logic/WebMetrikFamilien.h"

#include <QDir>
#include <QFile>
#include <prometheus/metric_family.h>
#include <prometheus/text_serializer.h>
#include <sys/resource.h>
#include <unistd.h>
#include <ctime>
#include <sstream>

namespace velquor::web {

namespace {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;

using metrik::dazu;
using metrik::familie;
using metrik::label;

// Needed because the kernel reports resident memory in pages. sysconf returns -1 on failure, and
// 4096 then stands in.
double seitenGroesse()
{
    const long s = sysconf(_SC_PAGESIZE);
    return s > 0 ? double(s) : 4096.0;
}

} // namespace

// Each source is read on its own, so one that fails leaves its fields at 0 and does not stop the
// others. The start time needs both stat files.
ProzessZahlen ProzessZahlen::lese()
{
    ProzessZahlen p;
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        // The command name in parentheses may hold blanks: the fields start after its ")".
        const QByteArray text = stat.readAll();
        // The last ")" is searched because the name may contain one itself. Skipping it and the
        // blank after it makes f[0] field 3, so field n is f[n - 3]: utime 14 is f[11] and rss 24
        // is f[21], which is why more than 21 entries are required.
        const qsizetype ende = text.lastIndexOf(')');
        const QList<QByteArray> f = text.mid(ende + 2).split(' ');
        // Fields from 3 (state) on: utime 14, stime 15, starttime 22, vsize 23, rss 24.
        if (ende > 0 && f.size() > 21) {
            // Clock ticks per second, the unit of the CPU and start times; 100 if the system does
            // not tell.
            const double takt = double(sysconf(_SC_CLK_TCK) > 0 ? sysconf(_SC_CLK_TCK) : 100);
            // User plus system time: 250 and 50 ticks at 100 a second make 3 seconds.
            p.cpuSekunden = (f[11].toDouble() + f[12].toDouble()) / takt;
            p.virtuellBytes = f[20].toDouble();
            // vsize is already in bytes, rss is not: 2560 pages of 4096 bytes are 10485760 bytes.
            p.residentBytes = f[21].toDouble() * seitenGroesse();
            // The process start is given in ticks since boot, so the boot time is needed to place
            // it on the epoch: btime 1000000 and 5000 ticks at 100 a second give 1000050.
            QFile uptime(QStringLiteral("/proc/stat"));
            if (uptime.open(QIODevice::ReadOnly))
                for (const QByteArray &zeile : uptime.readAll().split('\n'))
                    if (zeile.startsWith("btime "))
                        p.startZeit = zeile.mid(6).trimmed().toDouble() + f[19].toDouble() / takt;
        }
    }
    p.offeneDateien = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    rlimit r{};
    // No limit is reported as -1; a failed call leaves 0.
    if (getrlimit(RLIMIT_NOFILE, &r) == 0)
        p.maxDateien = r.rlim_cur == RLIM_INFINITY ? -1 : double(r.rlim_cur);
    return p;
}

std::string metrikText(const WebLage &lage, const ProzessZahlen &p)
{
    std::vector<MetricFamily> fam;
    MetricFamily werte = familie("velquor_value", "Latest value of a channel, as the dashboard shows it",
                                 MetricType::Gauge);
    // One list serves both loops below, so values, link state and alarms cover the same
    // controllers and no key comes twice.
    const QList<const WebController *> alle = metrikController(lage);
    for (const WebController *c : alle) {
        const std::string controller = label(c->controller);
        // All units share this one family, so the unit has to be a label here; channels without a
        // value are left out.
        for (const WebGeraet &g : c->geraete)
            for (const WebKanal &k : g.kanaele)
                if (k.wert)
                    dazu(werte, kurzeGleitzahl(*k.wert),
                         {{"controller", controller},
                          {"owd", std::to_string(g.owd)},
                          {"channel", std::to_string(k.kanal)},
                          {"name", label(k.beschriftung)},
                          {"device", label(g.name)},
                          {"unit", label(k.einheit)}});
    }
    fam.push_back(std::move(werte));
    kanalFamilien(lage, fam);
    programmFamilien(lage, fam);
    influxFamilien(lage, fam);

    MetricFamily link = familie("velquor_link_up", "1 while the link to the controller is open", MetricType::Gauge);
    MetricFamily alter = familie("velquor_last_data_age_seconds", "Seconds since the last value arrived",
                                 MetricType::Gauge);
    MetricFamily alarme = familie("velquor_alarms_active", "Alarms that stand now", MetricType::Gauge);
    for (const WebController *c : alle) {
        const std::string controller = label(c->controller);
        dazu(link, c->linkOffen ? 1 : 0, {{"controller", controller}});
        // There is no age before the first value. It is measured at the time of the picture, so it
        // does not grow between pictures: 5000 ms less 3500 ms gives 1.5. A value stamped later
        // than the picture counts as 0.
        if (c->letzterWertMs >= 0)
            dazu(alter, double(qMax<qint64>(0, lage.zeitMs - c->letzterWertMs)) / 1000.0, {{"controller", controller}});
        dazu(alarme, c->alarmeAktiv, {{"controller", controller}});
    }
    fam.push_back(std::move(link));
    fam.push_back(std::move(alter));
    fam.push_back(std::move(alarme));
    MetricFamily verworfen = familie("velquor_history_dropped_total",
                                     "Values the history could not record since the program started",
                                     MetricType::Counter);
    // Belongs to the program as a whole, hence a single sample without a controller label.
    dazu(verworfen, double(lage.historieVerworfen));
    fam.push_back(std::move(verworfen));
    MetricFamily mqtt = familie("velquor_mqtt_connected", "1 while the MQTT bridge is connected to its broker",
                                MetricType::Gauge);
    dazu(mqtt, lage.mqttVerbunden ? 1 : 0);
    fam.push_back(std::move(mqtt));

    MetricFamily cpu = familie("process_cpu_seconds_total", "Total user and system CPU time spent in seconds.",
                               MetricType::Counter);
    dazu(cpu, p.cpuSekunden);
    fam.push_back(std::move(cpu));
    // For families holding one gauge without labels. The CPU time is built separately above
    // because it is a counter.
    const auto messen = [&](const char *name, const char *hilfe, double wert) {
        MetricFamily f = familie(name, hilfe, MetricType::Gauge);
        dazu(f, wert);
        fam.push_back(std::move(f));
    };
    messen("process_resident_memory_bytes", "Resident memory size in bytes.", p.residentBytes);
    messen("process_virtual_memory_bytes", "Virtual memory size in bytes.", p.virtuellBytes);
    messen("process_open_fds", "Number of open file descriptors.", p.offeneDateien);
    messen("process_max_fds", "Maximum number of open file descriptors.", p.maxDateien);
    messen("process_start_time_seconds", "Start time of the process since unix epoch in seconds.", p.startZeit);

    std::ostringstream aus;
    prometheus::TextSerializer().Serialize(aus, fam);
    return aus.str();
}

} // namespace velquor::web
