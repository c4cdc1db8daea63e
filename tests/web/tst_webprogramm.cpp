// The web view of the running program: the service fed by the simulator serves its values, the
// history, the alarm list with ACKNOWLEDGE and /metrics as Prometheus reads them; an open
// listener without a password is refused while the service runs on (and a reload that puts it
// right starts it); the window program serves
// the same when [Web] asks it to.
#include "support/HttpAbruf.h"
#include "support/Ports.h"
#include "support/Programm.h"
#include "support/Python.h"
#include "support/ServiceProzess.h"
#include "support/Simulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace testhilfe;

namespace {

// The samples of a Prometheus text as the reference parser reads them: name, labels, value.
const char PrometheusLesen[] = R"(
import json, sys
from prometheus_client.parser import text_string_to_metric_families
out = []
for f in text_string_to_metric_families(sys.stdin.read()):
    for s in f.samples:
        out.append({"name": s.name, "labels": s.labels, "value": s.value, "type": f.type})
print(json.dumps(out))
)";

} // namespace

// Each test starts its own program with free ports and its own subfolder of m_tmp, so settings and
// records of one test do not reach the next. The two service tests also run a simulated
// controller, which must be listening before the service starts; the window program runs without
// one.
class TstWebProgramm : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

    // The process belongs to the caller, who ends it with kill() and waitForFinished(). If a check
    // returns from the test earlier, the QProcess destructor kills it.
    bool starteSimulator(QProcess &sim, quint16 port)
    {
        // Bursts further apart than the 2 s after which the instruments and names are loaded.
        return starteSzenario(sim, m_tmp.filePath(QStringLiteral("kessel.ini")), kesselSzenario(), port,
                              QStringLiteral("2.2"));
    }
    static QByteArray einstellungen(quint16 controller, const QByteArray &web)
    {
        return "[SETTING]\r\nPORT=ETHERNET\r\nEthernetIPAddress=127.0.0.2\r\nEthernetPort=" + QByteArray::number(controller)
            + "\r\nProtokoll=TCP\r\n[Web]\r\n" + web;
    }
    // Finds a channel by OWD and column, not by channel number, and adds the device's name and
    // stale flag to it. If the device or column is not there yet the result is an empty object,
    // whose "alarm" reads as false, so a polling caller simply goes on waiting.
    static QJsonObject kanal(const QJsonObject &werte, int owd, int spalte)
    {
        for (const QJsonValue &g : werte["devices"].toArray())
            if (g["owd"].toInt() == owd)
                for (const QJsonValue &k : g["channels"].toArray())
                    if (k["column"].toInt() == spalte) {
                        // toObject() gives a copy, so the two added fields do not change the
                        // answer passed in.
                        QJsonObject o = k.toObject();
                        o.insert("device", g["name"]);
                        o.insert("stale", g["stale"]);
                        return o;
                    }
        return {};
    }

private slots:
    // Without a temporary folder nothing here can work; when initTestCase fails, Qt Test runs none
    // of the other tests.
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    // One long run, because its parts build on each other: the value has to arrive before the
    // metrics, the history and the alarm can show it, and the alarm has to exist before it can be
    // acknowledged.
    void dienstZeigtWerteHistorieAlarmeUndMetriken()
    {
        const QString python = pythonMit(QStringLiteral("prometheus_client.parser"));
        if (python.isEmpty())
            QSKIP("no python3 with prometheus_client (python3-prometheus-client)");
        QProcess sim;
        const quint16 port = freierPort(QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(starteSimulator(sim, port));
        const quint16 web = freierPort();
        ServiceProzess dienst(m_tmp.filePath(QStringLiteral("dienst")));
        // The settings must be on disk before the service starts.
        QVERIFY(dienst.schreibeEinstellungen(
            einstellungen(port, "Listen=127.0.0.1:" + QByteArray::number(web) + "\r\nPassword=geheim\r\n")));
        QVERIFY(dienst.starte(freierPort()));
        // The log line appears with the address in use, so waiting for it keeps the first request
        // from coming too early and also proves the port taken from the settings.
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("web view on http://127.0.0.1:" + QByteArray::number(web)), 10000);
        const QString basis = QStringLiteral("http://127.0.0.1:%1").arg(web);

        HttpAbruf hole;
        HttpAntwort a = hole("POST", basis + "/login", {{"Content-Type", "application/x-www-form-urlencoded"}},
                             "password=geheim");
        // The 303 is the login's own answer; the redirect is not followed, which keeps its
        // Set-Cookie header readable.
        QCOMPARE(a.status, 303);
        // Only the name=value pair before the first semicolon goes back in a Cookie header; the
        // attributes after it are meant for the browser.
        const QByteArray cookie = a.header("Set-Cookie").split(';').first();
        const QList<std::pair<QByteArray, QByteArray>> angemeldet{{"Cookie", cookie}};

        // The boiler as the dashboard shows it, in alarm above its limit.
        QJsonObject k;
        // Each try assigns k anew, so after the wait it holds the very answer in which the alarm
        // was set. The alarm can come later than the value, which is why the wait is for the
        // alarm.
        QTRY_VERIFY_WITH_TIMEOUT((k = kanal(QJsonDocument::fromJson(hole("GET", basis + "/api/values", angemeldet).body).object(), 1, 1))
                                     ["alarm"].toBool(),
                                 30000);
        QCOMPARE(k["device"].toString(), QString("Boiler"));
        QCOMPARE(k["caption"].toString(), QString("Temperature"));
        QCOMPARE(k["value"].toDouble(), 45.0);
        QCOMPARE(k["text"].toString(), QString("45.0")); // with the class table's decimal
        QCOMPARE(k["unit"].toString(), QString::fromUtf8("°C"));
        QCOMPARE(k["stale"].toBool(), false);
        // Fetched once more because kanal() returned only the channel, and the fields checked next
        // belong to the controller.
        const QJsonObject werte = QJsonDocument::fromJson(hole("GET", basis + "/api/values", angemeldet).body).object();
        QCOMPARE(werte["controller"].toString(), QString("987654"));
        QCOMPARE(werte["linkUp"].toBool(), true);
        // The simulator sends a burst about every 2.2 s, so an age below 5 s leaves room for one
        // burst to be late.
        QVERIFY(werte["lastDataAgeSeconds"].toDouble() < 5);

        // /metrics as Prometheus reads it, with Basic credentials as a scrape job sends them.
        a = hole("GET", basis + "/metrics", {{"Authorization", "Basic " + QByteArray("prometheus:geheim").toBase64()}});
        QCOMPARE(a.status, 200);
        QProcess parser;
        parser.start(python, {"-c", PrometheusLesen});
        QVERIFY(parser.waitForStarted());
        parser.write(a.body);
        parser.closeWriteChannel();
        QVERIFY(parser.waitForFinished(20000));
        QVERIFY2(parser.exitCode() == 0, parser.readAllStandardError().constData());
        QMap<QString, QList<QJsonObject>> samples;
        for (const QJsonValue &s : QJsonDocument::fromJson(parser.readAllStandardOutput()).array())
            samples[s["name"].toString()] << s.toObject();
        // The scenario shows one channel with a value, so exactly one sample is expected; a second
        // would mean a channel written twice.
        QCOMPARE(samples["velquor_value"].size(), 1);
        const QJsonObject v = samples["velquor_value"].first();
        QCOMPARE(v["value"].toDouble(), 45.0);
        const QJsonObject labels = v["labels"].toObject();
        QCOMPARE(labels["controller"].toString(), QString("987654"));
        QCOMPARE(labels["owd"].toString(), QString("1"));
        // The API gives the channel as a number, the label is text. Going through QVariant gives
        // the same digits without fixing the channel number in the test.
        QCOMPARE(labels["channel"].toString(), k["channel"].toVariant().toString());
        QCOMPARE(labels["name"].toString(), QString("Temperature"));
        QCOMPARE(labels["unit"].toString(), QString::fromUtf8("°C"));
        // The boiler's family by quantity and unit, named by its ROM code from the device list.
        QCOMPARE(samples["velquor_temperature_celsius"].size(), 1);
        const QJsonObject temp = samples["velquor_temperature_celsius"].first();
        QCOMPARE(temp["value"].toDouble(), 45.0);
        QCOMPARE(temp["labels"].toObject()["device"].toString(), QString("Boiler"));
        QVERIFY(!temp["labels"].toObject()["rom"].toString().isEmpty());
        QCOMPARE(samples["velquor_alarm_active"].first()["value"].toDouble(), 1.0);
        // The bound is far below the present time in seconds; it rules out an unset 0 or -1.
        QVERIFY(samples["velquor_last_value_timestamp_seconds"].first()["value"].toDouble() > 1.7e9);
        QVERIFY(samples["velquor_values_received_total"].first()["value"].toDouble() >= 1);
        // The first connection does not count as a reconnect: the link is up and the counter still
        // stands at 0.
        QCOMPARE(samples["velquor_link_reconnects_total"].first()["value"].toDouble(), 0.0);
        QVERIFY(!samples["velquor_build_info"].first()["labels"].toObject()["version"].toString().isEmpty());
        QCOMPARE(samples["velquor_link_up"].first()["value"].toDouble(), 1.0);
        QCOMPARE(samples["velquor_alarms_active"].first()["value"].toDouble(), 1.0);
        // The settings name no MQTT broker; the gauge is still written, with 0.
        QCOMPARE(samples["velquor_mqtt_connected"].first()["value"].toDouble(), 0.0);
        QCOMPARE(samples["velquor_history_dropped_total"].first()["value"].toDouble(), 0.0);
        QVERIFY(samples["velquor_last_data_age_seconds"].first()["value"].toDouble() < 5);
        QVERIFY(samples["process_cpu_seconds_total"].first()["value"].toDouble() > 0);
        QVERIFY(samples["process_resident_memory_bytes"].first()["value"].toDouble() > 1e6);
        QVERIFY(samples["process_start_time_seconds"].first()["value"].toDouble() > 1.7e9);

        // The history the recorder keeps, as points and as CSV.
        const QString reihe = basis + "/api/history?owd=1&channel=" + QString::number(k["channel"].toInt());
        QJsonObject h;
        // The recorder may store the first point later than the live value appears, so the request
        // is repeated until there are points. h keeps the last answer for the checks below.
        QTRY_VERIFY_WITH_TIMEOUT(!(h = QJsonDocument::fromJson(hole("GET", reihe, angemeldet).body).object())["points"]
                                      .toArray()
                                      .isEmpty(),
                                 15000);
        // The request names no range and gets the stored values themselves, not a coarser
        // resolution.
        QCOMPARE(h["resolution"].toString(), QString("raw"));
        QCOMPARE(h["points"][0]["value"].toDouble(), 45.0);
        QCOMPARE(h["device"].toString(), QString("Boiler"));
        a = hole("GET", reihe + "&format=csv", angemeldet);
        QCOMPARE(a.status, 200);
        QVERIFY2(a.body.startsWith("time_utc,time_local,controller,owd,channel,name,value"), a.body.constData());
        // Matches the header's order: controller, then OWD, each between commas.
        QVERIFY(a.body.contains(",987654,1,"));

        // ACKNOWLEDGE from the page reaches the alarm record.
        QJsonObject alarme = QJsonDocument::fromJson(hole("GET", basis + "/api/alarms", angemeldet).body).object();
        QCOMPARE(alarme["active"].toInt(), 1);
        QCOMPARE(alarme["alarms"][0]["acknowledged"].toBool(), false);
        QCOMPARE(alarme["alarms"][0]["caption"].toString(), QString("Temperature"));
        // A copy of the session header plus the two that acknowledging asks for. "basis" has no
        // slash at the end and so is exactly the form of an Origin: scheme, host and port.
        auto mitUrsprung = angemeldet;
        mitUrsprung << std::pair<QByteArray, QByteArray>{"X-Requested-With", "velquor"}
                    << std::pair<QByteArray, QByteArray>{"Origin", basis.toLatin1()};
        QCOMPARE(hole("POST", basis + "/api/acknowledge", mitUrsprung).status, 204);
        // The 204 can come before the acknowledgement shows in the picture, so the list is polled.
        // Only after that is the record on disk read.
        QTRY_VERIFY_WITH_TIMEOUT(QJsonDocument::fromJson(hole("GET", basis + "/api/alarms", angemeldet).body)
                                     .object()["alarms"][0]["acknowledged"]
                                     .toBool(),
                                 5000);
        QFile record(dienst.intern() + "Alarms.json");
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QByteArray inhalt = record.readAll();
        // Accepts the JSON with or without a space after the colon, as the check is about the
        // content and not the layout.
        QVERIFY2(inhalt.contains("\"acknowledged\": true") || inhalt.contains("\"acknowledged\":true"), inhalt.constData());
        // By now the password has been used in the settings, the login form and the Basic header;
        // none of these may leave it in the log.
        QVERIFY(!dienst.log().contains("geheim"));

        // SIGTERM must lead to an orderly end with exit code 0. The simulator is stopped
        // afterwards, so the service does not lose its link just before it ends.
        QVERIFY(dienst.signal(SIGTERM));
        QCOMPARE(dienst.ende(), 0);
        sim.kill();
        sim.waitForFinished();
    }

    void offenerListenerOhnePasswortVerweigert()
    {
        QProcess sim;
        const quint16 port = freierPort(QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(starteSimulator(sim, port));
        // Free on all IPv4 addresses, since the listener in these settings asks for 0.0.0.0.
        const quint16 web = freierPort(QHostAddress::AnyIPv4);
        ServiceProzess dienst(m_tmp.filePath(QStringLiteral("offen")));
        QVERIFY(dienst.schreibeEinstellungen(einstellungen(port, "Listen=0.0.0.0:" + QByteArray::number(web) + "\r\n")));
        QVERIFY(dienst.starte(freierPort()));
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("web view off"), 10000);
        // The log also has to name the setting that is missing, so the user knows what to change.
        QVERIFY2(dienst.log().contains("set [Web] Password"), dienst.log().constData());
        // The rest runs on: the link comes up, and nobody listens on the port.
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("controller link up"), 15000);
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, web);
        QVERIFY(!s.waitForConnected(2000));
        QCOMPARE(dienst.prozess().state(), QProcess::Running);

        // Put right and reloaded, it serves without a restart.
        const quint16 lokal = freierPort();
        // A loopback address needs no password, so the new Listen line alone puts the settings
        // right. The file has to be written before SIGHUP, which makes the service read it again.
        QVERIFY(dienst.schreibeEinstellungen(einstellungen(port, "Listen=127.0.0.1:" + QByteArray::number(lokal) + "\r\n")));
        QVERIFY(dienst.signal(SIGHUP));
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("web view on http://127.0.0.1:" + QByteArray::number(lokal)), 10000);
        HttpAbruf hole;
        // Without a password in the settings the values are served with no login.
        QCOMPARE(hole("GET", QStringLiteral("http://127.0.0.1:%1/api/values").arg(lokal)).status, 200);
        QVERIFY(dienst.signal(SIGTERM));
        QCOMPARE(dienst.ende(), 0);
        sim.kill();
        sim.waitForFinished();
    }

    void fensterprogrammServiertEbenso()
    {
        passthroughAuf();
        const quint16 web = freierPort();
        QStringList meldungen;
        // The settings hold only [Web], so the program has no controller. Messages it would show
        // go into "meldungen", which must stay empty.
        auto a = programmMitEinstellungen(m_tmp.filePath(QStringLiteral("fenster")),
                                          "[Web]\r\nListen=127.0.0.1:" + QByteArray::number(web) + "\r\n", &meldungen);
        QVERIFY(a);
        a->starten();
        HttpAbruf hole;
        const HttpAntwort w = hole("GET", QStringLiteral("http://127.0.0.1:%1/api/values").arg(web));
        QCOMPARE(w.status, 200);
        const QJsonObject o = QJsonDocument::fromJson(w.body).object();
        // Without a controller the API still answers with 200: the link is down and the device
        // list empty.
        QCOMPARE(o["linkUp"].toBool(), false);
        QVERIFY(o["devices"].toArray().isEmpty());
        QVERIFY2(meldungen.isEmpty(), qPrintable(meldungen.join('\n')));

        // Nothing changes without a controller: the live page gets its picture once, while the
        // API's time moves on every second.
        QNetworkAccessManager nam;
        // The stream stays open, so a helper that waits for the end of an answer cannot be used;
        // what arrives is collected through readyRead.
        QNetworkReply *strom = nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/api/events").arg(web))));
        QByteArray empfangen;
        connect(strom, &QNetworkReply::readyRead, this, [&] { empfangen += strom->readAll(); });
        QTRY_COMPARE_WITH_TIMEOUT(empfangen.count("event: values"), 1, 5000);
        // Long enough for the clock to move on by two seconds. If the changed time alone counted
        // as a new picture, more events would have arrived by now.
        QTest::qWait(2500);
        QCOMPARE(empfangen.count("event: values"), 1);
        const QJsonObject spaeter =
            QJsonDocument::fromJson(hole("GET", QStringLiteral("http://127.0.0.1:%1/api/values").arg(web)).body).object();
        // Comparing as text works as long as both times have the same fixed-width form with the
        // largest unit first.
        QVERIFY2(spaeter["time"].toString() > o["time"].toString(), qPrintable(spaeter["time"].toString()));
        // The lambda refers to the local variables, but its connection hangs on the test object,
        // which outlives them. The reply is therefore ended and deleted before they go.
        strom->abort();
        delete strom;
    }
};

// Needs the full application object because one test runs the window program.
QTEST_MAIN(TstWebProgramm)
#include "tst_webprogramm.moc"
