// Alerts through the whole program without windows: a scripted controller whose boiler crosses
// its limit, real servers on loopback standing in for ntfy, a webhook and a mail server. The
// program's clock runs ahead when the test says, so the once-a-minute rule and the repeat are
// seen without waiting for them.

#include "support/HttpTestServer.h"
#include "support/Ports.h"
#include "support/Simulator.h"
#include "support/SmtpTestServer.h"

#include "alerts/logic/AlertVerteiler.h"
#include "core/logic/Ordner.h"
#include "core/logic/IniDatei.h"
#include "health/logic/HealthMonitor.h"
#include "kern/Kern.h"
#include "link/logic/TcpVerbindung.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

using namespace velquor;
using testhilfe::HttpTestServer;
using testhilfe::SmtpTestServer;

namespace {

// Each test starts a simulated controller and a complete Kern on a data folder of its own, lets
// the boiler value raise or clear an alarm, and reads what arrived at the loopback servers.
// Results come in through the event loop, so they are awaited with the QTRY macros, while a fixed
// wait shows that nothing more follows. A second kern() call on the same folder plays a restart of
// the program. The clock offset m_vorlauf and the collected log are shared by the tests and carry
// over from one to the next.
constexpr char Token[] = "tk_Geheim-4711";

// Every log line of the run, to look for secrets.
QStringList g_log;
void mitschreiben(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_log << text;
}

} // namespace

class TstAlertsProgramm : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Added to the real time in kern(). Nothing sets it back, so tests after the first start with
    // the 432000 ms it left behind; that does no harm there, because a constant offset keeps all
    // intervals as they are.
    std::atomic<qint64> m_vorlauf{0}; // how far the program's clock runs ahead

    bool starteSimulator(QProcess &sim, quint16 port, const char *wert)
    {
        // Bursts further apart than the 2 s after which the instruments and names are loaded.
        return starteSzenario(sim, m_tmp.filePath(QStringLiteral("kessel-%1.ini").arg(QLatin1String(wert))),
                              kesselSzenario(wert), port, QStringLiteral("2.2"));
    }

    // Writes the ini into the data folder and starts a Kern on it. Only VisuSetup.ini is replaced,
    // so what an earlier run stored under the same folder is found again. Gives nullptr when the
    // ini cannot be written in full, which callers check before using it.
    std::unique_ptr<Kern> kern(const QString &daten, const QByteArray &ini)
    {
        const Ordner o = Ordner::bestimme(QStringLiteral(VELQUOR_DATA_SOURCE) + "/..", daten);
        o.anlegen();
        QFile f(o.PfadDateienIntern + "VisuSetup.ini");
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(ini) != ini.size())
            return nullptr;
        f.close();
        // Set before the Kern is made, with a newly found free port for each start.
        qputenv("VELQUOR_PASSTHROUGH_PORT", QByteArray::number(testhilfe::freierPort()));
        auto k = std::make_unique<Kern>(o);
        // The clock goes in before the tick starts and the link opens, so no event is stamped with
        // another time. The callback reads m_vorlauf through this, so the test object has to
        // outlive the Kern.
        k->setHealthUhr([this] { return QDateTime::currentMSecsSinceEpoch() + m_vorlauf.load(); });
        k->setImmerVerbinden(true);
        k->produktlisteLaden();
        k->einstellungenAnwenden(IniDatei(o.PfadDateienIntern + "VisuSetup.ini"));
        k->taktStarten();
        k->verbinden();
        return k;
    }

    // Parses all requests afresh on each call, so it can stand inside a QTRY condition. A body
    // that is not a JSON object becomes an empty one, and the comparison of its fields then fails.
    static QList<QJsonObject> hookDokumente(const HttpTestServer &s)
    {
        QList<QJsonObject> r;
        for (const HttpTestServer::Anfrage &a : s.anfragen())
            r << QJsonDocument::fromJson(a.inhalt).object();
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        qInstallMessageHandler(mitschreiben);
    }
    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    void alarmErreichtJedesZielEinmalDannWiederholungUndEnde()
    {
        HttpTestServer ntfy, hook;
        QVERIFY(ntfy.starte());
        QVERIFY(hook.starte());
        SmtpTestServer smtp;
        const QString warum = smtp.start();
        // Without a mail server the whole test is skipped, the ntfy and webhook checks included.
        if (!warum.isEmpty())
            QSKIP(qPrintable(warum));
        const quint16 port = testhilfe::freierPort(QHostAddress(QStringLiteral("127.0.0.2")));
        auto sim = std::make_unique<QProcess>();
        QVERIFY(starteSimulator(*sim, port, "45"));

        // Two mail recipients stand in one MailTo, and one message must name both. RepeatMinutes=2
        // makes the repeat due after 120 s, which the clock jump further down is measured against.
        const QByteArray ini = "[SETTING]\r\nPORT=ETHERNET\r\nEthernetIPAddress=127.0.0.2\r\nEthernetPort="
                               + QByteArray::number(port) + "\r\n[Alerts]\r\nNtfyUrl=" + ntfy.url("/house-alarms").toUtf8()
                               + "\r\nNtfyToken=" + Token + "\r\nWebhookUrl=" + hook.url("/hook").toUtf8()
                               + "\r\nSmtpUrl=" + smtp.plainUrl().toUtf8()
                               + "\r\nMailFrom=velquor@example.org\r\nMailTo=a@example.org, b@example.org\r\nRepeatMinutes=2\r\n";
        auto k = kern(m_tmp.filePath(QStringLiteral("ablauf")), ini);
        QVERIFY(k);

        // Raised: once to every target.
        QTRY_COMPARE_WITH_TIMEOUT(ntfy.anfragen().size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(hook.anfragen().size(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(smtp.eintraege(QStringLiteral("message")).size(), 1, 5000);
        const HttpTestServer::Anfrage n = ntfy.anfragen().first();
        QCOMPARE(n.methode, QByteArray("POST"));
        QCOMPARE(n.pfad, QByteArray("/house-alarms"));
        QCOMPARE(n.kopf.value("authorization"), QByteArray("Bearer ") + Token);
        QCOMPARE(n.kopf.value("priority"), QByteArray("high"));
        QVERIFY2(n.inhalt.contains("Boiler") && n.inhalt.contains("45") && n.inhalt.contains("987654"), n.inhalt.constData());
        QJsonObject doc = hookDokumente(hook).first();
        QCOMPARE(doc.value("event").toString(), QStringLiteral("alarm_raised"));
        QCOMPARE(doc.value("controller").toString(), QStringLiteral("987654"));
        QCOMPARE(doc.value("owd").toInt(), 1);
        QCOMPARE(doc.value("channel").toInt(), 1);
        QCOMPARE(doc.value("value").toDouble(), 45.0);
        QCOMPARE(doc.value("unit").toString(), QStringLiteral("°C"));
        // The scenario's limit is 30, so the 45 sent now lies above it and the 20 sent later
        // below.
        QCOMPARE(doc.value("limit").toDouble(), 30.0);
        QVERIFY(QDateTime::fromString(doc.value("time").toString(), Qt::ISODateWithMs).isValid());
        const QJsonObject mail = smtp.eintraege(QStringLiteral("message")).first();
        QCOMPARE(mail.value("to").toArray().size(), 2);
        // The ALARMS list learns where it went.
        const qint64 raised = k->health().alarmLog().entries().front().raisedMs;
        // OWD, channel and the time of raising together pick the alarm. The text is awaited
        // because it changes only once the distributor has handled the answer, which may be after
        // the server has seen the request.
        QTRY_VERIFY_WITH_TIMEOUT(k->alerts().zustellung(1, 1, raised).contains(QLatin1String("ntfy")), 5000);
        // Bursts go on above the limit: no second message.
        QTest::qWait(3000);
        QCOMPARE(ntfy.anfragen().size(), 1);

        // Unacknowledged after RepeatMinutes: sent again.
        m_vorlauf = 121000;
        // The jump of 121 s passes the 120 s of RepeatMinutes by one second.
        QTRY_COMPARE_WITH_TIMEOUT(ntfy.anfragen().size(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(hook.anfragen().size(), 2, 5000);

        // The boiler cools down: cleared, with default priority.
        sim->kill();
        // The old process must be gone before the next one can listen on the same port.
        sim->waitForFinished();
        sim = std::make_unique<QProcess>();
        QVERIFY(starteSimulator(*sim, port, "20"));
        // The alarm has to end before the clock moves on, so that the clear is already there when
        // the minute since the repeat runs out.
        QTRY_VERIFY_WITH_TIMEOUT(k->health().activeAlarmCount() == 0, 30000);
        m_vorlauf = 121000 + 61000; // past the minute of the repeat
        QTRY_VERIFY_WITH_TIMEOUT(hookDokumente(hook).last().value("event").toString() == QLatin1String("alarm_cleared"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(ntfy.anfragen().last().kopf.value("priority") == "default", 5000);
        // Raised, repeated and cleared make three mails. The repeat was not awaited for mail
        // above, so the count is checked only here.
        QTRY_VERIFY_WITH_TIMEOUT(smtp.eintraege(QStringLiteral("message")).size() >= 3, 5000);
        // No repeat once cleared.
        const int bisher = ntfy.anfragen().size();
        // 250 s more would hold two further repeats of 120 s if the cleared alarm were still being
        // followed.
        m_vorlauf = 121000 + 61000 + 250000;
        QTest::qWait(2500);
        QCOMPARE(ntfy.anfragen().size(), bisher);

        // The program ends before the log is searched, so lines written while it shuts down are
        // looked at too.
        k.reset();
        sim->kill();
        sim->waitForFinished();
        for (const QString &zeile : g_log)
            QVERIFY2(!zeile.contains(QLatin1String(Token)), qPrintable(zeile));
    }

    // An alarm raised while no target was set stands when the program starts again with ntfy:
    // it goes once, named like a new one, and the notification opens the channel's page.
    void stehenderAlarmNachDemNeustart()
    {
        const quint16 port = testhilfe::freierPort(QHostAddress(QStringLiteral("127.0.0.2")));
        QProcess sim;
        QVERIFY(starteSimulator(sim, port, "45"));
        const QByteArray link = "[SETTING]\r\nPORT=ETHERNET\r\nEthernetIPAddress=127.0.0.2\r\nEthernetPort="
                                + QByteArray::number(port) + "\r\n";
        const QString daten = m_tmp.filePath(QStringLiteral("stehend"));
        {
            // The block ends the first Kern before the second one opens the same data folder.
            auto k = kern(daten, link);
            QVERIFY(k);
            QTRY_VERIFY_WITH_TIMEOUT(k->health().activeAlarmCount() == 1, 20000);
        }
        HttpTestServer ntfy;
        QVERIFY(ntfy.starte());
        // The ini now names a target, while the standing alarm comes from the folder of the first
        // run.
        auto k = kern(daten, link + "[Alerts]\r\nNtfyUrl=" + ntfy.url("/t").toUtf8()
                                 + "\r\n[Web]\r\nPublicUrl=https://house.example/velquor/\r\n");
        QVERIFY(k);
        QTRY_COMPARE_WITH_TIMEOUT(ntfy.anfragen().size(), 1, 20000);
        const HttpTestServer::Anfrage n = ntfy.anfragen().first();
        QVERIFY2(n.inhalt.startsWith("Alarm: Temperature of OWD 1 Boiler on controller 987654 is 45.0"), n.inhalt.constData());
        QVERIFY(n.inhalt.contains("since"));
        // PublicUrl ends in a slash and the link must still have just one before "channel". The
        // channel's value is left open.
        QVERIFY2(n.kopf.value("click").startsWith("https://house.example/velquor/channel?owd=1&channel="),
                 n.kopf.value("click").constData());
        QTest::qWait(3000);
        QCOMPARE(ntfy.anfragen().size(), 1);
        k.reset();
        sim.kill();
        sim.waitForFinished();
    }

    void zielWegWartetAuchUeberEinenNeustart()
    {
        // The webhook is down when the alarm comes; the program ends and starts again; once the
        // webhook is back it gets what waited, in order.
        const quint16 hookPort = testhilfe::freierPort();
        const quint16 port = testhilfe::freierPort(QHostAddress(QStringLiteral("127.0.0.2")));
        QProcess sim;
        QVERIFY(starteSimulator(sim, port, "45"));
        // The webhook's port is fixed in the ini while nothing listens on it, so the server
        // started later has to take exactly this port.
        const QByteArray ini = "[SETTING]\r\nPORT=ETHERNET\r\nEthernetIPAddress=127.0.0.2\r\nEthernetPort="
                               + QByteArray::number(port) + "\r\n[Alerts]\r\nWebhookUrl=http://127.0.0.1:"
                               + QByteArray::number(hookPort) + "/hook\r\n";
        const QString daten = m_tmp.filePath(QStringLiteral("neustart"));
        auto k = kern(daten, ini);
        QVERIFY(k);
        QTRY_VERIFY_WITH_TIMEOUT(k->health().activeAlarmCount() == 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(k->alerts().wartend(alerts::Ziel::Webhook) == 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(k->alerts().zustellung(1, 1, k->health().alarmLog().entries().front().raisedMs)
                                     .contains(QLatin1String("waiting")), 5000);
        // The program goes first and the simulator after it, so the lost link cannot add an event
        // to the queue.
        k.reset();
        sim.kill();
        sim.waitForFinished();
        // This file is what carries the waiting message over to the next start.
        QVERIFY(QFile::exists(daten + "/ORLIX-Automation/InternDashboard/Alerts.queue.json"));

        HttpTestServer hook;
        QVERIFY(hook.starte(hookPort));
        // No simulator runs any more, so the message that arrives cannot come from a new reading.
        auto wieder = kern(daten, ini);
        QVERIFY(wieder);
        QTRY_COMPARE_WITH_TIMEOUT(hook.anfragen().size(), 1, 15000);
        QCOMPARE(hookDokumente(hook).first().value("event").toString(), QStringLiteral("alarm_raised"));
        // An entry leaves the queue when its answer is handled, not when the request reaches the
        // server, so this has to be awaited as well.
        QTRY_COMPARE_WITH_TIMEOUT(wieder->alerts().wartend(alerts::Ziel::Webhook), 0, 5000);
    }
};

QTEST_GUILESS_MAIN(TstAlertsProgramm)
#include "tst_alerts_programm.moc"
