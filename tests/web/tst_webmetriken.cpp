// /metrics read back through Prometheus' own parser: one family per quantity and unit with the
// channel labels, counters where the class table says the values only grow, velquor_value kept,
// each channel's alarm and last value time, and the program's build, link, value and alert figures;
// labels made of names the controller sent carry no control characters, which the text format
// cannot escape and which would break the scraper's line.
#include "web/logic/WebMetriken.h"
#include "web/logic/WebMetrikFamilien.h"
#include "support/Python.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace velquor::web;

namespace {

// Run with python -c, this script turns the text on stdin into one flat JSON list of samples, each
// with its family's type. Family and sample name are kept apart because the parser drops "_total"
// from a counter's family name, while the sample keeps it. The tests therefore look samples up by
// "name".
const char PrometheusLesen[] = R"(
import json, sys
from prometheus_client.parser import text_string_to_metric_families
out = []
for f in text_string_to_metric_families(sys.stdin.read()):
    for s in f.samples:
        out.append({"family": f.name, "name": s.name, "labels": s.labels, "value": s.value, "type": f.type})
print(json.dumps(out))
)";

// Builds one channel of the picture. A channel without a value gets std::nullopt, and the empty
// strings stand for a quantity, unit or state class that is not known.
WebKanal kanal(int k, const char *name, std::optional<double> wert, const char *groesse, const char *einheit,
               const char *stateClass)
{
    WebKanal c;
    c.kanal = k;
    // Channel 0 sits in column 1; any other channel has its own number as column, so channel 2 is
    // in column 2.
    c.spalte = k == 0 ? 1 : k;
    c.beschriftung = QString::fromUtf8(name);
    c.wert = wert;
    c.groesse = QString::fromUtf8(groesse);
    c.einheit = QString::fromUtf8(einheit);
    c.stateClass = QString::fromUtf8(stateClass);
    // The value time follows the value: without one it is -1, and the channel must then have no
    // sample in velquor_last_value_timestamp_seconds.
    c.wertMs = wert ? 1798934400000 : -1;
    return c;
}

// The samples of a /metrics text as Prometheus' parser reads them; empty with *fehler set when
// the parser refuses the text.
QJsonArray proben(const QString &python, const std::string &text, QString *fehler)
{
    // The order matters: the text can be written only once the process runs, and the script's
    // stdin.read() returns only when the write channel is closed. Without the close the script
    // would wait until the 20 s limit.
    QProcess parser;
    parser.start(python, {"-c", PrometheusLesen});
    if (!parser.waitForStarted()) {
        *fehler = QStringLiteral("python does not start");
        return {};
    }
    parser.write(QByteArray::fromStdString(text));
    parser.closeWriteChannel();
    // The exit code is asked for only after the process has finished. A text the parser refuses
    // raises a Python exception, which ends the script with a code other than 0 and leaves the
    // traceback on stderr for *fehler.
    if (!parser.waitForFinished(20000) || parser.exitCode() != 0) {
        *fehler = QString::fromUtf8(parser.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(parser.readAllStandardOutput()).array();
}

} // namespace

// familienName and steuerzeichenInLabels check the C++ side alone and run everywhere;
// durchDenParser and mehrereController need Python with the Prometheus client and are skipped
// without it. The pictures carry fixed times, so expected ages and timestamps do not depend on
// when the tests run.
class TstWebMetriken : public QObject {
    Q_OBJECT
private slots:
    // Rows for the family name made from quantity, unit and state class. Quantity and unit are
    // joined and the unit is spelled out, so "humidity" with "%" gives velquor_humidity_percent.
    // An empty name means that the channel gets no family of its own.
    void familienName_data()
    {
        QTest::addColumn<QString>("deviceClass");
        QTest::addColumn<QString>("einheit");
        QTest::addColumn<QString>("stateClass");
        QTest::addColumn<QString>("name");
        QTest::newRow("temperature") << "temperature" << QString::fromUtf8("°C") << "measurement" << "velquor_temperature_celsius";
        QTest::newRow("humidity") << "humidity" << "%" << "measurement" << "velquor_humidity_percent";
        QTest::newRow("pressure") << "atmospheric_pressure" << "hPa" << "measurement" << "velquor_atmospheric_pressure_hectopascals";
        // "total_increasing" is what adds "_total", the ending Prometheus expects on a counter.
        QTest::newRow("energy, growing") << "energy" << "kWh" << "total_increasing" << "velquor_energy_kilowatt_hours_total";
        // With neither quantity nor unit a growing value still gets a family, with "count" in
        // place of both; the last row shows that a "measurement" with the same two gaps gets none.
        QTest::newRow("pulses: a counter without a quantity") << "" << "" << "total_increasing" << "velquor_count_total";
        QTest::newRow("a valve: only the unit") << "" << "%" << "measurement" << "velquor_percent";
        QTest::newRow("nothing said: only velquor_value") << "" << "" << "measurement" << "";
    }
    void familienName()
    {
        QFETCH(QString, deviceClass);
        QFETCH(QString, einheit);
        QFETCH(QString, stateClass);
        QTEST(QString::fromStdString(groessenFamilie(deviceClass, einheit, stateClass)), "name");
    }

    // Four devices with six channels, five of them with a value. The expected counts below follow
    // from this: 5 samples for values and their times, 6 for alarms.
    void durchDenParser()
    {
        const QString python = testhilfe::pythonMit(QStringLiteral("prometheus_client.parser"));
        if (python.isEmpty())
            QSKIP("no python3 with prometheus_client (python3-prometheus-client)");
        WebLage l;
        l.controller = QStringLiteral("987654");
        l.zeitMs = 1798934401000;
        l.version = QStringLiteral("1.4.0");
        l.linkNeuverbindungen = 2;
        l.werteEmpfangen = 1234;
        l.influxAn = true;
        l.influxWartend = 4200;
        // 90500 ms before the picture's own time, which must come out as 90.5 s in
        // velquor_influx_oldest_waiting_seconds.
        l.influxAeltesterMs = l.zeitMs - 90500;
        l.influxFehler = 7;
        // Three targets, the webhook with false as its second field. It must be missing from both
        // alert families, while the mail target with nothing queued and no failures must appear
        // with 0.
        l.alertZiele = {WebAlertZiel{QStringLiteral("ntfy"), true, 3, 5, QStringLiteral("connection refused")},
                        WebAlertZiel{QStringLiteral("webhook"), false, 0, 0, {}},
                        WebAlertZiel{QStringLiteral("mail"), true, 0, 0, {}}};
        WebGeraet keller{2, QStringLiteral("Cellar"), QStringLiteral("Humidity sensor"), false, {}, QStringLiteral("26A1B2C3")};
        keller.kanaele = {kanal(1, "Temperature", 14.6, "temperature", "°C", "measurement"),
                          kanal(2, "Humidity", 62, "humidity", "%", "measurement")};
        keller.kanaele[1].alarm = true;
        WebGeraet wohnen{1, QStringLiteral("Living room"), QStringLiteral("Room temperature"), false, {}, QStringLiteral("28FF4C1A")};
        wohnen.kanaele = {kanal(0, "Temperature", 22.87, "temperature", "°C", "measurement")};
        WebGeraet zaehler{6, QStringLiteral("Water"), QStringLiteral("Pulse counter"), false, {}, QStringLiteral("1D0042")};
        zaehler.kanaele = {kanal(1, "Pulses", 4711, "", "", "total_increasing")};
        WebGeraet eingaenge{12, QStringLiteral("Garage"), QStringLiteral("Digital inputs"), false, {}, QString()};
        // Neither channel has a quantity, unit or state class, so they appear in velquor_value at
        // most. "Spare" has no value either: it counts among the alarms, but not among the values
        // or their times.
        eingaenge.kanaele = {kanal(1, "Garage inputs", 5, "", "", ""), kanal(2, "Spare", std::nullopt, "", "", "")};
        l.geraete = {keller, wohnen, zaehler, eingaenge};

        QString fehler;
        // The leading :: names the helper function; from the declaration below on, the plain name
        // means the local map.
        const QJsonArray gelesen = ::proben(python, metrikText(l, ProzessZahlen{}), &fehler);
        // Checked before any sample, since a refused text gives an empty array and the comparisons
        // below would then fail without telling why.
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        QMap<QString, QList<QJsonObject>> proben;
        QMap<QString, QString> typ;
        for (const QJsonValue &s : gelesen) {
            proben[s["name"].toString()] << s.toObject();
            typ[s["name"].toString()] = s["type"].toString();
        }
        // Puts the samples of one name into short lines of the form "owd/channel rom device name
        // controller=value", for example "2/1 26A1B2C3 Cellar Temperature 987654=14.6". The six
        // labels go in through one arg() call, which replaces them in a single pass. A name
        // without samples gives an empty list.
        const auto kurz = [&](const QString &name) {
            QStringList r;
            for (const QJsonObject &p : proben.value(name)) {
                const QJsonObject a = p["labels"].toObject();
                r << QStringLiteral("%1/%2 %3 %4 %5 %6=%7")
                         .arg(a["owd"].toString(), a["channel"].toString(), a["rom"].toString(), a["device"].toString(),
                              a["name"].toString(), a["controller"].toString())
                         .arg(p["value"].toDouble());
            }
            return r;
        };
        // The order is checked too: samples follow the devices as they stand in l.geraete, so the
        // cellar with OWD 2 comes before the living room with OWD 1.
        QCOMPARE(kurz("velquor_temperature_celsius"),
                 (QStringList{"2/1 26A1B2C3 Cellar Temperature 987654=14.6", "1/0 28FF4C1A Living room Temperature 987654=22.87"}));
        QCOMPARE(typ["velquor_temperature_celsius"], QStringLiteral("gauge"));
        QCOMPARE(kurz("velquor_humidity_percent"), QStringList{"2/2 26A1B2C3 Cellar Humidity 987654=62"});
        QCOMPARE(kurz("velquor_count_total"), QStringList{"6/1 1D0042 Water Pulses 987654=4711"});
        QCOMPARE(typ["velquor_count_total"], QStringLiteral("counter"));
        // Every value stays in velquor_value for existing dashboards, the inputs too.
        QCOMPARE(proben["velquor_value"].size(), 5);
        // Each present channel's alarm; the time of each value.
        QCOMPARE(proben["velquor_alarm_active"].size(), 6);
        // The filter looks for "=1" anywhere in the line, which works because an alarm is 0 or 1.
        // On a family of measured values it would also pick up "=14.6".
        QCOMPARE(kurz("velquor_alarm_active").filter("=1"), QStringList{"2/2 26A1B2C3 Cellar Humidity 987654=1"});
        QCOMPARE(proben["velquor_last_value_timestamp_seconds"].size(), 5);
        // The picture holds milliseconds, Prometheus wants seconds: 1798934400000 becomes
        // 1798934400.
        QCOMPARE(proben["velquor_last_value_timestamp_seconds"].first()["value"].toDouble(), 1798934400.0);

        QCOMPARE(proben["velquor_build_info"].first()["labels"].toObject()["version"].toString(), QStringLiteral("1.4.0"));
        QCOMPARE(proben["velquor_link_reconnects_total"].first()["value"].toDouble(), 2.0);
        QCOMPARE(typ["velquor_link_reconnects_total"], QStringLiteral("counter"));
        QCOMPARE(proben["velquor_values_received_total"].first()["value"].toDouble(), 1234.0);
        QStringList alerts;
        for (const char *n : {"velquor_alerts_queued", "velquor_alert_failures_total"})
            for (const QJsonObject &p : proben.value(QString::fromLatin1(n)))
                alerts << QStringLiteral("%1 %2=%3").arg(QString::fromLatin1(n), p["labels"]["target"].toString()).arg(p["value"].toDouble());
        // The names are walked in the outer loop, so both targets of the first family come before
        // those of the second.
        QCOMPARE(alerts, (QStringList{"velquor_alerts_queued ntfy=3", "velquor_alerts_queued mail=0",
                                      "velquor_alert_failures_total ntfy=5", "velquor_alert_failures_total mail=0"}));
        QCOMPARE(proben["velquor_influx_points_waiting"].first()["value"].toDouble(), 4200.0);
        QCOMPARE(proben["velquor_influx_oldest_waiting_seconds"].first()["value"].toDouble(), 90.5);
        QCOMPARE(proben["velquor_influx_failures_total"].first()["value"].toDouble(), 7.0);
        QCOMPARE(typ["velquor_influx_failures_total"], QStringLiteral("counter"));
        QCOMPARE(proben["velquor_influx_points_waiting"].first()["labels"].toObject()["controller"].toString(),
                 QStringLiteral("987654"));
    }

    // Two controllers with the same OWD numbers: each one's series under its own label, and no
    // series twice, also when both keys are still unknown (the second is then left out).
    void mehrereController_data()
    {
        // The key of the second controller; the first is 987654 in each row.
        QTest::addColumn<QString>("zweiter");
        QTest::addColumn<QStringList>("werte"); // velquor_value as "controller=value"
        QTest::newRow("two keys") << "123456" << QStringList{"987654=22.5", "123456=-3.25"};
        // With the key used twice only the first controller's 22.5 may appear. Both have OWD 1 and
        // channel 0, so the second's -3.25 would have the same labels and be the same series
        // again.
        QTest::newRow("the same key twice") << "987654" << QStringList{"987654=22.5"};
    }
    void mehrereController()
    {
        QFETCH(QString, zweiter);
        const QString python = testhilfe::pythonMit(QStringLiteral("prometheus_client.parser"));
        if (python.isEmpty())
            QSKIP("no python3 with prometheus_client (python3-prometheus-client)");
        // Fills one controller with a single temperature channel. It takes a WebController and is
        // also given the WebLage, because the picture itself is the first controller and "weitere"
        // holds the others.
        const auto controller = [](WebController &c, const QString &key, double wert) {
            c.controller = key;
            c.linkOffen = true;
            c.letzterWertMs = 1798934400000;
            c.werteEmpfangen = 10;
            WebGeraet g{1, QStringLiteral("Outside"), QStringLiteral("Temperature sensor"), false, {}, QStringLiteral("28AA")};
            g.kanaele = {kanal(0, "Temperature", wert, "temperature", "°C", "measurement")};
            c.geraete = {g};
        };
        WebLage l;
        l.zeitMs = 1798934401000;
        controller(l, QStringLiteral("987654"), 22.5);
        l.weitere.append(WebController{});
        controller(l.weitere.first(), zweiter, -3.25);
        // Only the second link is down, so the two velquor_link_up samples can be told apart:
        // 987654=1 and 123456=0.
        l.weitere.first().linkOffen = false;

        QString fehler;
        const QJsonArray gelesen = proben(python, metrikText(l, ProzessZahlen{}), &fehler);
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        // "werte" and "link" collect "controller=value" lines, "reihen" the full identity of each
        // sample.
        QStringList werte, link, reihen;
        for (const QJsonValue &p : gelesen) {
            const QString name = p["name"].toString();
            const QString c = p["labels"]["controller"].toString();
            const QString eintrag = QStringLiteral("%1=%2").arg(c).arg(p["value"].toDouble());
            if (name == QLatin1String("velquor_value"))
                werte << eintrag;
            if (name == QLatin1String("velquor_link_up"))
                link << eintrag;
            // A series is its name plus its labels. QJsonObject keeps its keys sorted, so equal
            // labels give equal text and a repeated series shows up as an equal string.
            reihen << name + QJsonDocument(p["labels"].toObject()).toJson(QJsonDocument::Compact);
        }
        QTEST(werte, "werte");
        // Each controller has exactly one value, so the number of values is also the number of
        // controllers that were written. The other per-controller families are measured against it
        // below.
        QCOMPARE(link.size(), werte.size());
        QCOMPARE(link.first(), QStringLiteral("987654=1"));
        if (link.size() > 1)
            QCOMPARE(link.last(), QStringLiteral("123456=0"));
        QCOMPARE(reihen.filter(QStringLiteral("velquor_temperature_celsius")).size(), werte.size());
        QCOMPARE(reihen.filter(QStringLiteral("velquor_values_received_total")).size(), werte.size());
        // The set drops equal strings; if it is as large as the list, no series was written twice.
        QCOMPARE(QSet<QString>(reihen.begin(), reihen.end()).size(), reihen.size());
    }

    // "geraet" is the name as the controller sends it, "label" the text expected between the
    // quotes in /metrics, with its escapes.
    void steuerzeichenInLabels_data()
    {
        QTest::addColumn<QString>("geraet");
        QTest::addColumn<QString>("label");
        QTest::newRow("NUL") << QString("Boi") + QChar(0) + "ler" << "Boi ler";
        // The escape character in the middle becomes a space, the DEL at the end vanishes
        // altogether: no blank is left before the closing quote.
        QTest::newRow("escape and DEL") << QString("Boiler\x1b[2J\x7f") << "Boiler [2J";
        // The part after the line end looks like a sample of its own. It must stay inside the
        // label, with a space where the line end was.
        QTest::newRow("line end and C1") << QString("Boiler\nvelquor_link_up 0") + QChar(0x9b) << "Boiler velquor_link_up 0";
        QTest::newRow("quote and backslash stay escaped") << QString("a\"b\\c") << "a\\\"b\\\\c";
    }
    void steuerzeichenInLabels()
    {
        QFETCH(QString, geraet);
        QFETCH(QString, label);
        WebLage lage;
        lage.controller = QStringLiteral("987654");
        WebGeraet g{1, geraet, QString(), false, {}, QString()};
        WebKanal k;
        k.kanal = 1;
        k.spalte = 1;
        // The same string serves as device name and channel caption, so both labels have to be
        // cleaned; the expected line has %1 twice for this reason.
        k.beschriftung = geraet;
        k.einheit = QStringLiteral("°C");
        k.wert = 21.5;
        g.kanaele.append(k);
        lage.geraete.append(g);
        const QString text = QString::fromStdString(metrikText(lage, ProzessZahlen{}));
        // Covers the control characters below 0x20, DEL and the range 0x80 to 0x9f. Only 0x0a is
        // left out, because the text format itself ends its lines with it.
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[\\x00-\\x09\\x0b-\\x1f\\x7f-\\x9f]"))), qPrintable(text));
        const QString zeile = QStringLiteral("velquor_value{controller=\"987654\",owd=\"1\",channel=\"1\",name=\"%1\",device=\"%1\","
                                             "unit=\"°C\"} 21.5")
                                  .arg(label);
        // Comparing against the split lines asks for one whole line that is equal. A plain search
        // in the text would also accept a line with something before or after it.
        QVERIFY2(text.split(u'\n').contains(zeile), qPrintable(text));
    }
};

// A QCoreApplication is enough here: the tests need QProcess, but no windows.
QTEST_GUILESS_MAIN(TstWebMetriken)
#include "tst_webmetriken.moc"
