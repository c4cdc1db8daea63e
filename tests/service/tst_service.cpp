// The service as it runs on a house's always-on machine: no display, the simulator as the
// controller, a real broker, the test as the service manager's notify socket.

#include "support/FlutController.h"
#include "support/HistorieHilfen.h"
#include "support/MqttBroker.h"
#include "support/Ports.h"
#include "support/ServiceProzess.h"
#include "support/Simulator.h"

#include <QDateTime>
#include <QFile>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace testhilfe;

namespace {

// A boiler above its limit of 30 °C: an alarm; bursts further apart than the 2 s after which
// the instrument list and the names are loaded.
QByteArray einstellungen(quint16 controllerPort, quint16 brokerPort, const QByteArray &brokerHost = "127.0.0.1")
{
    QByteArray s = "[SETTING]\r\nPORT=ETHERNET\r\nEthernetIPAddress=127.0.0.2\r\nEthernetPort="
                   + QByteArray::number(controllerPort) + "\r\nProtokoll=TCP\r\n";
    if (brokerPort)
        s += "[MQTT]\r\nHost=" + brokerHost + "\r\nPort=" + QByteArray::number(brokerPort) + "\r\nDiscovery=0\r\n";
    return s;
}

} // namespace

class TstService : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

    bool starteSimulator(QProcess &sim, quint16 port, const QString &intervall = QStringLiteral("2.5"))
    {
        return starteSzenario(sim, m_tmp.filePath(QStringLiteral("kessel.ini")), kesselSzenario(), port, intervall);
    }

private slots:
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    void zeichnetAufVeroeffentlichtUndEndetGeordnet()
    {
        // Records, publishes and judges with no display; reports readiness and keeps the
        // watchdog alive; SIGTERM writes the history to the end, leaves "offline" and exits 0.
        MqttBroker broker;
        QVERIFY(broker.starte());
        MqttMitleser mit;
        QVERIFY(mit.starte(broker.port()));
        QProcess sim;
        const quint16 port = freierPort(QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(starteSimulator(sim, port));

        const QString daten = m_tmp.filePath(QStringLiteral("ablauf"));
        ServiceProzess dienst(daten);
        QVERIFY(dienst.schreibeEinstellungen(einstellungen(port, broker.port())));
        NotifySocket notify(m_tmp.filePath(QStringLiteral("notify-ablauf")));
        QVERIFY(notify.bereit());
        QVERIFY(dienst.starte(freierPort(), &notify, 1000));

        QTRY_COMPARE_WITH_TIMEOUT(notify.anzahl(QStringLiteral("READY=1")), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(notify.anzahl(QStringLiteral("WATCHDOG=1")) >= 3, 10000);
        const QString wurzel = QStringLiteral("velquor/987654/");
        QTRY_COMPARE_WITH_TIMEOUT(mit.letzte(wurzel + "status"), QByteArray("online"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(mit.anzahl(wurzel + "owd1/1") >= 1, 15000);
        QCOMPARE(mit.letzte(wurzel + "owd1/1").toDouble(), 45.0);
        // The alarm: in the journal, in the alarm list and on the broker.
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("ALARM OWD 1 Boiler, channel 1"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(mit.letzte(wurzel + "owd1/1/alarm"), QByteArray("ON"), 5000);
        QVERIFY(QFile::exists(dienst.intern() + "Alarms.json"));

        // Ended right after a burst arrived: without the last write its values would be lost.
        const int vorher = mit.anzahl(wurzel + "owd1/1");
        QTRY_VERIFY_WITH_TIMEOUT(mit.anzahl(wurzel + "owd1/1") > vorher, 10000);
        const QDateTime letzterBurst = QDateTime::currentDateTimeUtc();
        QVERIFY(dienst.signal(SIGTERM));
        QCOMPARE(dienst.ende(), 0);
        QVERIFY2(dienst.log().contains("ended"), dienst.log().constData());
        QCOMPARE(notify.anzahl(QStringLiteral("STOPPING=1")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(mit.letzte(wurzel + "status"), QByteArray("offline"), 5000);

        // Named once the names were settled; the newest row is from the last burst.
        const QByteArray csv = exportiere(daten, {"--controller", "987654"});
        QVERIFY2(csv.contains(",987654,1,1,Boiler / Temperature,45,"), csv.constData());
        QDateTime neueste;
        for (const QByteArray &zeile : csv.trimmed().split('\n').mid(1))
            neueste = qMax(neueste, QDateTime::fromString(QString::fromLatin1(zeile.split(',').first()), Qt::ISODateWithMs));
        QVERIFY2(neueste.isValid() && neueste >= letzterBurst.addMSecs(-1500),
                 qPrintable(neueste.toString(Qt::ISODateWithMs) + " / " + letzterBurst.toString(Qt::ISODateWithMs)));
        sim.kill();
        sim.waitForFinished();
    }

    void sighupZiehtZumNeuenBrokerUm()
    {
        MqttBroker alt, neu;
        QVERIFY(alt.starte());
        QVERIFY(neu.starte());
        MqttMitleser mitAlt, mitNeu;
        QVERIFY(mitAlt.starte(alt.port()));
        QVERIFY(mitNeu.starte(neu.port()));
        QProcess sim;
        const quint16 port = freierPort(QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(starteSimulator(sim, port, QStringLiteral("1")));

        const QString daten = m_tmp.filePath(QStringLiteral("umzug"));
        ServiceProzess dienst(daten);
        QVERIFY(dienst.schreibeEinstellungen(einstellungen(port, alt.port())));
        NotifySocket notify(m_tmp.filePath(QStringLiteral("notify-umzug")));
        QVERIFY(dienst.starte(freierPort(), &notify));
        const QString status = QStringLiteral("velquor/987654/status");
        QTRY_COMPARE_WITH_TIMEOUT(mitAlt.letzte(status), QByteArray("online"), 15000);

        QVERIFY(dienst.schreibeEinstellungen(einstellungen(port, neu.port(), "localhost")));
        QVERIFY(dienst.signal(SIGHUP));
        QTRY_COMPARE_WITH_TIMEOUT(mitNeu.letzte(status), QByteArray("online"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(mitAlt.letzte(status), QByteArray("offline"), 5000);
        QCOMPARE(notify.anzahl(QStringLiteral("RELOADING=1")), 1);
        QCOMPARE(notify.anzahl(QStringLiteral("READY=1")), 2);
        // The link stayed as it was (its settings did not change) and values flow to the new
        // broker.
        QVERIFY2(!dienst.log().contains("connecting anew"), dienst.log().constData());
        const int n = mitNeu.anzahl(QStringLiteral("velquor/987654/owd1/1"));
        QTRY_VERIFY_WITH_TIMEOUT(mitNeu.anzahl(QStringLiteral("velquor/987654/owd1/1")) > n, 10000);

        QVERIFY(dienst.signal(SIGINT));
        QCOMPARE(dienst.ende(), 0);
        sim.kill();
        sim.waitForFinished();
    }

    void beschaedigteEinstellungenLassenDenLinkStehen()
    {
        // SIGHUP with the settings file replaced by garbage: logged with the file and the reason,
        // the link stays up and values go on into the history. A secret in the file makes it
        // the owner's at the start.
        QProcess sim;
        const quint16 port = freierPort(QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(starteSimulator(sim, port, QStringLiteral("1")));
        const QString daten = m_tmp.filePath(QStringLiteral("beschaedigt"));
        ServiceProzess dienst(daten);
        const QString datei = dienst.intern() + QStringLiteral("VisuSetup.ini");
        QVERIFY(dienst.schreibeEinstellungen(einstellungen(port, 0) + "[Alerts]\r\nNtfyToken=tk_geheim\r\n"));
        QVERIFY(QFile::setPermissions(datei, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        NotifySocket notify(m_tmp.filePath(QStringLiteral("notify-beschaedigt")));
        QVERIFY(dienst.starte(freierPort(), &notify));
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("controller link up"), 15000);
        QCOMPARE(QFile::permissions(datei) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        const QList<QPair<QByteArray, QByteArray>> schaeden{
            {QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20), "binary content"},
            {"this is not a settings file\n", "none of the sections"},
            {"[SETTING]\r\nPORT=ETHERNET\r\nEthernetIPAddress=127.0.0.2\r\nEthernetPort=5OOO\r\n", "EthernetPort=5OOO is not a number"}};
        int bereit = 1;
        for (const auto &[inhalt, grund] : schaeden) {
            const int zeilen = exportiere(daten, {"--controller", "987654"}).count('\n');
            QVERIFY(dienst.schreibeEinstellungen(inhalt));
            QVERIFY(dienst.signal(SIGHUP));
            ++bereit;
            QTRY_COMPARE_WITH_TIMEOUT(notify.anzahl(QStringLiteral("READY=1")), bereit, 10000);
            const QByteArray log = dienst.log();
            QVERIFY2(log.contains("settings in " + QFile::encodeName(datei) + " not applied: ") && log.contains(grund),
                     log.constData());
            QVERIFY2(!log.contains("connecting anew") && log.count("controller link up") == 1, log.constData());
            QTRY_VERIFY_WITH_TIMEOUT(exportiere(daten, {"--controller", "987654"}).count('\n') > zeilen, 10000);
        }
        QVERIFY(!dienst.log().contains("192.168.178"));
        QVERIFY(dienst.signal(SIGTERM));
        QCOMPARE(dienst.ende(), 0);
        sim.kill();
        sim.waitForFinished();
    }

    void verbindetSichAuchNachEinemFehlstart()
    {
        // Nobody listens yet: the service tries again and again (1, 2, 4 ... s) until the
        // controller is there. A second service on the same folder is refused.
        const quint16 port = freierPort(QHostAddress(QStringLiteral("127.0.0.2")));
        const QString daten = m_tmp.filePath(QStringLiteral("fehlstart"));
        ServiceProzess dienst(daten);
        QVERIFY(dienst.schreibeEinstellungen(einstellungen(port, 0)));
        QVERIFY(dienst.starte(freierPort()));
        QTest::qWait(1500);

        ServiceProzess zweiter(daten);
        QVERIFY(zweiter.starte(freierPort()));
        QCOMPARE(zweiter.ende(), 1);
        QVERIFY2(zweiter.log().contains("another Velquor service"), zweiter.log().constData());

        QProcess sim;
        QVERIFY(starteSimulator(sim, port, QStringLiteral("1")));
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("controller link up"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(exportiere(daten, {"--controller", "987654"}).count('\n') > 2, 10000);

        // The controller goes away and comes back: the service follows.
        sim.kill();
        sim.waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("controller link lost"), 10000);
        QProcess sim2;
        QVERIFY(starteSimulator(sim2, port, QStringLiteral("1")));
        QTRY_COMPARE_WITH_TIMEOUT(dienst.log().count("controller link up"), 2, 20000);
        QVERIFY(dienst.signal(SIGTERM));
        QCOMPARE(dienst.ende(), 0);
        sim2.kill();
        sim2.waitForFinished();
    }

    void flutDannEnde_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("waehrend"); // the signal while the flood goes on
        QTest::newRow("SIGTERM after the flood") << int(SIGTERM) << false;
        QTest::newRow("SIGINT after the flood") << int(SIGINT) << false;
        QTest::newRow("SIGTERM during the flood") << int(SIGTERM) << true;
    }

    void flutDannEnde()
    {
        // 150,000 values on one channel as fast as the link takes them, then the end: the service
        // ends in time, and every value is either in the history, in order and each at a
        // millisecond of its own, or counted in the log as not written. A flood without end,
        // then the end: in time all the same.
        QFETCH(int, signal);
        QFETCH(bool, waehrend);
        const long long n = waehrend ? 100'000'000 : 150'000;
        FlutController controller;
        QVERIFY(controller.port());
        const QString daten = m_tmp.filePath(QStringLiteral("flut%1%2").arg(signal).arg(waehrend));
        ServiceProzess dienst(daten);
        QVERIFY(dienst.schreibeEinstellungen(einstellungen(controller.port(), 0)));
        const quint16 durchreiche = freierPort();
        QVERIFY(dienst.starte(durchreiche));
        QTRY_VERIFY_WITH_TIMEOUT(controller.bereit(), 15000);
        const QString datei = dienst.intern() + QStringLiteral("History987654.sqlite");
        // A pass-through client sees every line the service takes in.
        QTcpSocket mitleser;
        long long gelesen = 0;
        QByteArray rest;
        connect(&mitleser, &QTcpSocket::readyRead, this, [&] {
            rest += mitleser.readAll();
            const qsizetype ende = rest.lastIndexOf('\n');
            if (ende < 0)
                return;
            gelesen += rest.left(ende).count("_OWD1_1|");
            rest.remove(0, ende + 1);
        });
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("controller link up"), 10000);
        if (!waehrend) {
            mitleser.connectToHost(QHostAddress::LocalHost, durchreiche);
            QVERIFY(mitleser.waitForConnected(5000));
        }
        controller.los(n);
        if (waehrend) {
            // Far faster than the disk: the queue overflows and says so. A slow build (the
            // sanitizers) may keep up; the signal then comes in the middle of the flood all the same.
            QElapsedTimer flut;
            flut.start();
            while (!dienst.log().contains("values were lost") && flut.elapsed() < 20000)
                QTest::qWait(100);
        } else
            QTRY_VERIFY_WITH_TIMEOUT(gelesen == n, 60000);

        QElapsedTimer uhr;
        uhr.start();
        QVERIFY(dienst.signal(signal));
        QCOMPARE(dienst.ende(10000), 0);
        const qint64 dauer = uhr.elapsed();
        controller.stoppe();
        const QByteArray log = dienst.log();
        QVERIFY2(log.contains("ended"), log.constData());

        const QStringList zeile = sql(datei, "SELECT count(*), min(value), max(value), count(DISTINCT t) FROM raw WHERE series = 11")
                                      .value(0)
                                      .split(u'|');
        QCOMPARE(zeile.size(), 4);
        const long long geschrieben = zeile[0].toLongLong();
        long long ungeschrieben = 0;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("could not write (\\d+) values before the end")).match(QString::fromUtf8(log));
        if (m.hasMatch())
            ungeschrieben = m.captured(1).toLongLong();
        qInfo("%lld written, %lld counted as not written, ended %lld ms after the signal", geschrieben, ungeschrieben,
              dauer);
        // Each at a millisecond of its own.
        QVERIFY(geschrieben > 0);
        QCOMPARE(zeile[3].toLongLong(), geschrieben);
        if (waehrend)
            return;
        // Every value in order, with nothing missing between them (the values are 1, 2, ...,
        // kept as hundredths), or counted.
        QVERIFY2(!log.contains("were lost"), log.constData());
        QCOMPARE(geschrieben + ungeschrieben, n);
        QCOMPARE(zeile[1].toLongLong(), 1);
        QCOMPARE(zeile[2].toLongLong(), geschrieben);
    }

    void nachSigkillFehltHoechstensDieLetzteSekunde()
    {
        // Killed without warning, as a crash or the watchdog does: what arrived up to a second
        // before is on disk, and the next start takes over the lock the dead process left.
        QProcess sim;
        const quint16 port = freierPort(QHostAddress(QStringLiteral("127.0.0.2")));
        QVERIFY(starteSimulator(sim, port, QStringLiteral("0.5")));
        const QString daten = m_tmp.filePath(QStringLiteral("absturz"));
        ServiceProzess dienst(daten);
        QVERIFY(dienst.schreibeEinstellungen(einstellungen(port, 0)));
        QVERIFY(dienst.starte(freierPort()));
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("controller link up"), 15000);
        QTest::qWait(3000);
        const QDateTime getoetet = QDateTime::currentDateTimeUtc();
        QVERIFY(dienst.signal(SIGKILL));
        QCOMPARE(dienst.ende(), -1);
        QVERIFY(QFile::exists(dienst.intern() + "Service.lock"));

        QDateTime neueste;
        const QByteArray csv = exportiere(daten, {"--controller", "987654"});
        for (const QByteArray &zeile : csv.trimmed().split('\n').mid(1))
            neueste = qMax(neueste, QDateTime::fromString(QString::fromLatin1(zeile.split(',').first()), Qt::ISODateWithMs));
        // One second of the recorder's batching and the half-second rhythm of the bursts.
        QVERIFY2(neueste.isValid() && neueste >= getoetet.addMSecs(-2000),
                 qPrintable(neueste.toString(Qt::ISODateWithMs) + " / " + getoetet.toString(Qt::ISODateWithMs)));

        ServiceProzess wieder(daten);
        QVERIFY(wieder.starte(freierPort()));
        QTRY_VERIFY_WITH_TIMEOUT(wieder.log().contains("controller link up"), 15000);
        QVERIFY(wieder.signal(SIGTERM));
        QCOMPARE(wieder.ende(), 0);
        sim.kill();
        sim.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TstService)
#include "tst_service.moc"
