/*
 * Turns one picture of the program into Prometheus metric families and appends them to the vector
 * the caller passes in. Each of the appending functions builds its families as locals, adds
 * samples with dazu and moves them to the end, so the order of the calls is the order of the
 * output. For a channel's value the family name is worked out from quantity, unit and state class;
 * the other families have fixed names. Nothing is remembered between calls apart from two constant
 * lookup objects.
 */
#include "web/logic/WebMetrikFamilien.h"
#include "web/logic/MetrikBau.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <map>

namespace velquor::web {

namespace {

using prometheus::ClientMetric;
using prometheus::MetricFamily;
using prometheus::MetricType;
using Labels = std::vector<ClientMetric::Label>;

using metrik::dazu;
using metrik::familie;

std::string text(const QString &s)
{
    return metrik::label(s);
}

// Lower case letters, digits and "_" only.
std::string namensteil(const QString &s)
{
    // A whole run of other characters, underscores included, becomes a single "_": "km / h" gives
    // "km_h".
    static const QRegularExpression anderes(QStringLiteral("[^a-z0-9]+"));
    QString n = s.toLower().replace(anderes, QStringLiteral("_"));
    // The ends are stripped because groessenFamilie puts its own "_" before each part. "°X" first
    // becomes "_x", then "x"; text without any usable character ends up empty, which callers test
    // for.
    while (n.startsWith(u'_'))
        n.remove(0, 1);
    while (n.endsWith(u'_'))
        n.chop(1);
    return n.toStdString();
}

// Units by their name, as Prometheus names them.
std::string einheitName(const QString &einheit)
{
    // Matched with its case and after trimming, so " kWh" is found but "KWH" is not.
    static const std::map<QString, const char *> namen{
        {QStringLiteral("°C"), "celsius"},      {QStringLiteral("°F"), "fahrenheit"},
        {QStringLiteral("%"), "percent"},       {QStringLiteral("W"), "watts"},
        {QStringLiteral("kW"), "kilowatts"},    {QStringLiteral("Wh"), "watt_hours"},
        {QStringLiteral("kWh"), "kilowatt_hours"}, {QStringLiteral("V"), "volts"},
        {QStringLiteral("mV"), "millivolts"},   {QStringLiteral("A"), "amperes"},
        {QStringLiteral("mA"), "milliamperes"}, {QStringLiteral("Pa"), "pascals"},
        {QStringLiteral("hPa"), "hectopascals"}, {QStringLiteral("bar"), "bar"},
        {QStringLiteral("lx"), "lux"},          {QStringLiteral("ppm"), "ppm"},
        {QStringLiteral("m³"), "cubic_meters"}, {QStringLiteral("L"), "liters"},
        {QStringLiteral("s"), "seconds"},       {QStringLiteral("Hz"), "hertz"},
    };
    const auto it = namen.find(einheit.trimmed());
    // A unit outside the table still gets a usable name ("km/h" becomes "km_h"); an empty unit
    // stays empty.
    return it != namen.end() ? it->second : namensteil(einheit);
}

// The alarm, the timestamp and the quantity families share this one label set, so their series can
// be matched with each other in a query. The controller key must already have gone through text().
Labels kanalLabels(const std::string &controller, const WebGeraet &g, const WebKanal &k)
{
    return {{"controller", controller},
            {"owd", std::to_string(g.owd)},
            {"channel", std::to_string(k.kanal)},
            {"rom", text(g.rom)},
            {"device", text(g.name)},
            {"name", text(k.beschriftung)}};
}

} // namespace

// The first controller with a key wins and the picture's order is kept. The pointers come from
// lage.controllers(), so the picture has to stay alive and unchanged while the list is used.
QList<const WebController *> metrikController(const WebLage &lage)
{
    QList<const WebController *> alle;
    QStringList keys;
    for (const WebController *c : lage.controllers()) {
        if (keys.contains(c->controller))
            continue;
        keys.append(c->controller);
        alle.append(c);
    }
    return alle;
}

// Joins "velquor", quantity, unit and, for a counter, "total". "temperature" with "°C" and
// "measurement" gives velquor_temperature_celsius; "energy" with "kWh" and "total_increasing"
// gives velquor_energy_kilowatt_hours_total; two empty parts with "total" give
// velquor_count_total. The flag is written before the early return, so it is set whatever the name
// turns out to be.
std::string groessenFamilie(const QString &deviceClass, const QString &einheit, const QString &stateClass,
                            bool *zaehler)
{
    const bool waechst = stateClass == QLatin1String("total_increasing") || stateClass == QLatin1String("total");
    if (zaehler)
        *zaehler = waechst;
    std::string groesse = namensteil(deviceClass);
    const std::string e = einheitName(einheit);
    // Tested on the cleaned parts rather than the raw strings: a quantity or unit made only of
    // unusable characters counts as absent too.
    if (groesse.empty() && e.empty() && !waechst)
        return {};
    if (groesse.empty() && e.empty())
        groesse = "count"; // a counter the table names no quantity for (pulses)
    std::string name = "velquor";
    if (!groesse.empty())
        name += '_' + groesse;
    if (!e.empty())
        name += '_' + e;
    return waechst ? name + "_total" : name;
}

// One pass over all channels fills three kinds of families: the alarm for every channel, the
// arrival time for channels with a value and a known time, and the value itself in a family
// created when its name first appears. The quantity families are appended first, then alarm and
// time.
void kanalFamilien(const WebLage &lage, std::vector<MetricFamily> &fam)
{
    // In the order they first come up, so the text stays the same for the same picture.
    std::vector<MetricFamily> groessen;
    // Holds positions rather than pointers, because groessen may move its elements when it grows.
    std::map<std::string, size_t> index;
    MetricFamily alarm = familie("velquor_alarm_active", "1 while the channel's alarm stands", MetricType::Gauge);
    MetricFamily zeit = familie("velquor_last_value_timestamp_seconds",
                                "When the channel's last value arrived, seconds since the epoch", MetricType::Gauge);
    for (const WebController *c : metrikController(lage)) {
        const std::string controller = text(c->controller);
        for (const WebGeraet &g : c->geraete) {
            for (const WebKanal &k : g.kanaele) {
                // Comes before the test for a value, so a channel without one still reports its
                // alarm as 0 or 1.
                dazu(alarm, k.alarm ? 1 : 0, kanalLabels(controller, g, k));
                if (!k.wert)
                    continue;
                // Without this test the -1 of an unknown time would be exported as a moment just
                // before the epoch.
                if (k.wertMs >= 0)
                    dazu(zeit, double(k.wertMs) / 1000.0, kanalLabels(controller, g, k));
                bool zaehler = false;
                const std::string name = groessenFamilie(k.groesse, k.einheit, k.stateClass, &zaehler);
                if (name.empty())
                    continue;
                // The first channel with a given name fixes the family's help text and type; later
                // ones only add a sample.
                auto it = index.find(name);
                if (it == index.end()) {
                    // "apparent_power" with the unit "VA" reads "apparent power in VA".
                    QString was = k.groesse.isEmpty() ? QStringLiteral("a value") : QString(k.groesse).replace(u'_', u' ');
                    if (!k.einheit.isEmpty())
                        was += QStringLiteral(" in ") + k.einheit;
                    const std::string hilfe = "Latest value of each channel measuring " + text(was);
                    groessen.push_back(familie(name, hilfe, zaehler ? MetricType::Counter : MetricType::Gauge));
                    it = index.emplace(name, groessen.size() - 1).first;
                }
                dazu(groessen[it->second], *k.wert, kanalLabels(controller, g, k));
            }
        }
    }
    for (MetricFamily &f : groessen)
        fam.push_back(std::move(f));
    fam.push_back(std::move(alarm));
    fam.push_back(std::move(zeit));
}

void programmFamilien(const WebLage &lage, std::vector<MetricFamily> &fam)
{
    MetricFamily bau = familie("velquor_build_info", "The program's version; always 1", MetricType::Gauge);
    // The version is carried by the label and the sample stays 1, so the series can be joined to
    // others.
    dazu(bau, 1, {{"version", lage.version.isEmpty() ? std::string("unknown") : text(lage.version)}});
    fam.push_back(std::move(bau));
    MetricFamily neu = familie("velquor_link_reconnects_total",
                               "Times the link to the controller came back after it was lost", MetricType::Counter);
    MetricFamily werte = familie("velquor_values_received_total", "Values received from the controller's devices",
                                 MetricType::Counter);
    // Uses the same controller list as the channel families, so each key gives one sample per
    // family here as well.
    for (const WebController *c : metrikController(lage)) {
        const std::string controller = text(c->controller);
        dazu(neu, double(c->linkNeuverbindungen), {{"controller", controller}});
        dazu(werte, double(c->werteEmpfangen), {{"controller", controller}});
    }
    fam.push_back(std::move(neu));
    fam.push_back(std::move(werte));
    MetricFamily wartend = familie("velquor_alerts_queued", "Alert messages waiting for their target", MetricType::Gauge);
    MetricFamily fehler = familie("velquor_alert_failures_total", "Failed deliveries of alert messages",
                                  MetricType::Counter);
    for (const WebAlertZiel &z : lage.alertZiele) {
        // A target that is switched off disappears only when its queue is empty and it has no
        // failures; leftovers of either kind keep it visible.
        if (!z.an && z.wartend == 0 && z.fehler == 0)
            continue;
        dazu(wartend, z.wartend, {{"target", text(z.name)}});
        dazu(fehler, double(z.fehler), {{"target", text(z.name)}});
    }
    fam.push_back(std::move(wartend));
    fam.push_back(std::move(fehler));
}

void influxFamilien(const WebLage &lage, std::vector<MetricFamily> &fam)
{
    // Returns before anything is appended, so the three families are absent altogether instead of
    // showing zeros.
    if (!lage.influxAn)
        return;
    // The picture is itself the first controller, so these figures carry that controller's key.
    const Labels l{{"controller", text(lage.controller)}};
    MetricFamily wartend = familie("velquor_influx_points_waiting",
                                   "Values of the history not yet confirmed by the time-series database", MetricType::Gauge);
    dazu(wartend, double(lage.influxWartend), l);
    fam.push_back(std::move(wartend));
    MetricFamily alter = familie("velquor_influx_oldest_waiting_seconds",
                                 "Seconds the oldest value not yet confirmed by the time-series database has waited",
                                 MetricType::Gauge);
    // The age is taken against the time of the picture, not of the request: a picture at 90000 ms
    // with an oldest value of 60000 ms gives 30. No waiting value gives 0, and so does one stamped
    // later than the picture.
    dazu(alter, lage.influxAeltesterMs < 0 ? 0.0 : std::max(0.0, double(lage.zeitMs - lage.influxAeltesterMs) / 1000.0), l);
    fam.push_back(std::move(alter));
    MetricFamily fehler = familie("velquor_influx_failures_total", "Failed requests to the time-series database",
                                  MetricType::Counter);
    dazu(fehler, double(lage.influxFehler), l);
    fam.push_back(std::move(fehler));
}

} // namespace velquor::web
