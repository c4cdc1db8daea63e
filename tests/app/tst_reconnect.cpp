// Reconnecting by itself: the whole program against a controller that goes away and comes back,
// over TCP and over a pty, with the waits between tries read from the program's injected clock.
// The user's own disconnect is never undone, the chart survives an automatic reconnect, and a
// standing alarm stays one alarm through CONNECT and reconnects.

#include "support/SocatPaar.h"
#include "support/Meldungen.h"
#include "support/Programm.h"
#include "support/Simulator.h"

#include "chart/logic/Chartlines.h"
#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "health/logic/HealthMonitor.h"
#include "widgets/StatusFeld.h"
#include "link/logic/SerielleVerbindung.h"
#include "link/logic/TcpVerbindung.h"
#include "link/ui/TForm6.h"

#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

using namespace velquor;
using testhilfe::beantworteMeldungen;

class TstReconnect : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_lauf = 0;
    qint64 m_jetzt = 1'800'000'000'000;

    static quint16 freierPort() { return testhilfe::freierPort(QHostAddress(QStringLiteral("127.0.0.2"))); }

    std::unique_ptr<Anwendung> neueAnwendung(const QByteArray &setting)
    {
        testhilfe::passthroughAuf(freierPort());
        auto a = testhilfe::programmMitEinstellungen(m_tmp.path() + "/daten" + QString::number(++m_lauf),
                                                     "[SETTING]\nAutoReconnect=1\n" + setting);
        if (a)
            a->setHealthUhr([this] { return m_jetzt; });
        return a;
    }

    static qint64 chartPunkte(Anwendung &a) { return a.chartlines().daten().serie(0).punkte.anzahl(); }
    static QString status(Anwendung &a) { return a.form1()->statusZeile->text(); }

    // Moves the clock to ms after `von` and runs the one-second check.
    void takt(Anwendung &a, qint64 von, qint64 ms)
    {
        m_jetzt = von + ms;
        a.healthTakt();
    }

    // The link is up again and the dashboard has reloaded its tables, which CONNECT emptied;
    // then a few of the program's own one-second checks.
    static void wiederGeladen(Anwendung &a)
    {
        QTRY_VERIFY_WITH_TIMEOUT(a.tcpVerbindung()->TcpVerbunden(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!a.kanalModell().namenBekannt(1), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(a.kanalModell().namenBekannt(1), 15000);
        QTest::qWait(2500);
    }

private slots:
    // A boiler above its upper limit (30) the whole time: one alarm, one notification, however
    // often the link goes and comes back.
    void standingAlarmSurvivesReconnects()
    {
        const quint16 port = freierPort();
        // Bursts further apart than the 2 s after which the dashboard loads its tables.
        const auto starte = [&](QProcess &p) {
            return starteSzenario(p, m_tmp.filePath("kessel.ini"), kesselSzenario(), port, QStringLiteral("2.5"));
        };
        auto sim = std::make_unique<QProcess>();
        QVERIFY(starte(*sim));
        QTimer antwort;
        QStringList captions;
        auto a = neueAnwendung("PORT=ETHERNET\nEthernetIPAddress=127.0.0.2\nEthernetPort=" + QByteArray::number(port) + "\n");
        QVERIFY(a);
        beantworteMeldungen(antwort, *a, "Button1", captions);
        QSignalSpy raised(&a->health(), &HealthMonitor::alarmRaised);
        QSignalSpy cleared(&a->health(), &HealthMonitor::alarmCleared);
        a->starten();
        a->Text4Click();
        QTRY_VERIFY_WITH_TIMEOUT(a->tcpVerbindung()->TcpVerbunden(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(raised.count(), 1, 15000);
        // "ALARMS 1 (1 NEW)", or its short form where the font is wider.
        const auto feld = [&] { return a->form1()->alarmFeld->text(); };
        const auto einNeuer = [&] { return feld().startsWith(QLatin1String("ALARMS 1 (1")); };
        QVERIFY2(einNeuer(), qPrintable(feld()));
        const auto bleibtEinAlarm = [&] {
            QCOMPARE(raised.count(), 1);
            QCOMPARE(cleared.count(), 0);
            QCOMPARE(a->health().alarmLog().entries().size(), size_t(1));
            QVERIFY2(einNeuer(), qPrintable(feld()));
        };

        // The user's CONNECT twice: closed and opened again.
        a->Text4Click();
        QTRY_VERIFY_WITH_TIMEOUT(!a->tcpVerbindung()->TcpVerbunden(), 5000);
        a->healthTakt();
        QTRY_VERIFY_WITH_TIMEOUT(a->form1()->Rectangle8->isEnabled(), 3000); // one click a second
        a->Text4Click();
        wiederGeladen(*a);
        bleibtEinAlarm();

        // The controller gone and back: the automatic reconnect.
        sim->kill();
        sim->waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(!a->tcpVerbindung()->TcpVerbunden(), 5000);
        const qint64 weg = m_jetzt;
        takt(*a, weg, 0);
        QTest::qWait(1500); // judged while the link is down
        sim = std::make_unique<QProcess>();
        QVERIFY(starte(*sim));
        takt(*a, weg, 1000);
        wiederGeladen(*a);
        bleibtEinAlarm();

        // Acknowledged, it still stands.
        a->health().acknowledgeAll();
        QCOMPARE(feld(), QStringLiteral("ALARMS 1"));
        sim->kill();
        sim->waitForFinished();
    }

    void tcpControllerGoneAndBack()
    {
        const quint16 port = freierPort();
        const QStringList ort{"--port", QString::number(port), "--bind", "127.0.0.2"};
        auto sim = std::make_unique<QProcess>();
        QVERIFY(starteSimulatorProzess(*sim, ort));
        QTimer antwort;
        QStringList captions;
        auto a = neueAnwendung("PORT=ETHERNET\nEthernetIPAddress=127.0.0.2\nEthernetPort=" + QByteArray::number(port) + "\n");
        QVERIFY(a);
        beantworteMeldungen(antwort, *a, "Button1", captions);
        a->starten();
        QVERIFY(a->form6()->autoReconnectGewaehlt());
        a->Text4Click();
        QTRY_VERIFY_WITH_TIMEOUT(a->tcpVerbindung()->TcpVerbunden(), 5000);
        a->healthTakt();
        QTRY_VERIFY_WITH_TIMEOUT(chartPunkte(*a) >= 2, 10000);
        QVERIFY(status(*a).startsWith(QStringLiteral("LINK 127.0.0.2:%1").arg(port)));

        sim->kill();
        sim->waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(!a->tcpVerbindung()->TcpVerbunden(), 5000);
        const qint64 weg = m_jetzt;
        takt(*a, weg, 0);
        QVERIFY(a->health().reconnectWaiting());
        QVERIFY(status(*a).startsWith(QStringLiteral("RECONNECTING IN 1 s")));
        const qint64 punkte = chartPunkte(*a);

        takt(*a, weg, 999);
        QVERIFY(!a->tcpVerbindung()->verbindet());
        takt(*a, weg, 1000); // first try: nobody listens
        QTRY_VERIFY_WITH_TIMEOUT(!a->tcpVerbindung()->verbindet(), 5000);
        QVERIFY(!a->tcpVerbindung()->TcpVerbunden());

        sim = std::make_unique<QProcess>();
        QVERIFY(starteSimulatorProzess(*sim, ort));
        takt(*a, weg, 2999); // the next try two seconds after the first
        QVERIFY(!a->tcpVerbindung()->verbindet());
        takt(*a, weg, 3000);
        QTRY_VERIFY_WITH_TIMEOUT(a->tcpVerbindung()->TcpVerbunden(), 5000);
        takt(*a, weg, 3001);
        QVERIFY(!a->health().reconnectWaiting());
        QTRY_VERIFY_WITH_TIMEOUT(a->tabellen().ControllerSerienNr == QString("987654"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(chartPunkte(*a) > punkte, 10000); // kept, and growing again
        QCOMPARE(captions, QStringList()); // nothing asked the user to connect meanwhile

        // The user's own disconnect stays a disconnect.
        a->Text4Click();
        QTRY_VERIFY_WITH_TIMEOUT(!a->tcpVerbindung()->TcpVerbunden(), 5000);
        takt(*a, weg, 10000);
        QVERIFY(!a->health().reconnectWaiting());
        QVERIFY(a->health().stale().disconnected());
        sim->kill();
        sim->waitForFinished();
    }

    void serialDeviceGoneAndBack()
    {
        if (!SocatPaar::vorhanden())
            QSKIP("socat is not installed; it provides the pty pair used as the serial line");
        auto paar = std::make_unique<SocatPaar>(m_tmp.path() + "/r-a", m_tmp.path() + "/r-b");
        QCOMPARE(paar->starten(), QString());
        auto sim = std::make_unique<QProcess>();
        QVERIFY(starteSimulatorProzess(*sim, {"--serial", paar->a}));
        auto a = neueAnwendung("PORT=COM5\n\n[SerialPorts]\nCOM5=" + paar->b.toUtf8() + "\n");
        QVERIFY(a);
        // A message that opened anyway would be answered, and noted.
        QTimer antwort;
        QStringList captions;
        beantworteMeldungen(antwort, *a, "Button1", captions);
        a->starten();
        a->Text4Click();
        QVERIFY(a->seriell()->CommOpened());
        a->healthTakt();
        QTRY_COMPARE_WITH_TIMEOUT(a->tabellen().ControllerSerienNr, QString("987654"), 5000);

        // Unplugged: the simulator loses its end and stops.
        paar->beenden();
        QTRY_VERIFY_WITH_TIMEOUT(!a->seriell()->CommOpened(), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(sim->state(), QProcess::NotRunning, 3000);
        const qint64 weg = m_jetzt;
        takt(*a, weg, 0);
        QVERIFY(a->health().reconnectWaiting());
        takt(*a, weg, 1000); // the device is not there: no question, still waiting
        QVERIFY(!a->seriell()->CommOpened());
        QVERIFY(a->health().reconnectWaiting());
        QVERIFY(!a->tabellen().ConfigtoolAnfrage);

        // Plugged in again under the same path.
        paar = std::make_unique<SocatPaar>(m_tmp.path() + "/r-a", m_tmp.path() + "/r-b");
        QCOMPARE(paar->starten(), QString());
        sim = std::make_unique<QProcess>();
        QVERIFY(starteSimulatorProzess(*sim, {"--serial", paar->a}));
        takt(*a, weg, 3000);
        QVERIFY(a->seriell()->CommOpened());
        takt(*a, weg, 3001);
        QVERIFY(!a->health().reconnectWaiting());
        QTRY_COMPARE_WITH_TIMEOUT(a->tabellen().ControllerSerienNr, QString("987654"), 5000);
        QCOMPARE(captions, QStringList());
        paar->beenden();
        sim->waitForFinished(3000);
    }
};

QTEST_MAIN(TstReconnect)
#include "tst_reconnect.moc"
