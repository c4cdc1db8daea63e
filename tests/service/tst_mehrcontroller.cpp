// The service with several controllers: two simulators with other serial numbers and the same
// OWD numbers, a real broker. Each controller is recorded and published under its own key, one
// lost link leaves the other's values alone, SIGHUP adds and removes controllers without
// touching the others' links, and the sections the program must refuse are refused.

#include "support/MqttBroker.h"
#include "support/Ports.h"
#include "support/ServiceProzess.h"
#include "support/Simulator.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace testhilfe;

namespace {

QByteArray link(const QByteArray &sektion, quint16 port, const QByteArray &name = {})
{
    QByteArray s = "[" + sektion + "]\r\nPORT=ETHERNET\r\nEthernetIPAddress=127.0.0.2\r\nEthernetPort="
        + QByteArray::number(port) + "\r\nProtokoll=TCP\r\n";
    if (!name.isEmpty())
        s += "Name=" + name + "\r\n";
    return s;
}

// An explicit client ID: the further bridges must not take it over from the first.
QByteArray mqtt(quint16 brokerPort)
{
    return "[MQTT]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(brokerPort) + "\r\nClientId=house\r\nDiscovery=1\r\n";
}

// The times of a controller's rows of OWD 1, channel 1 in `velquor export`, in order.
QList<QDateTime> zeiten(const QByteArray &csv, const QByteArray &key)
{
    QList<QDateTime> t;
    for (const QByteArray &zeile : csv.trimmed().split('\n').mid(1))
        if (zeile.contains("," + key + ",1,1,"))
            t << QDateTime::fromString(QString::fromLatin1(zeile.split(',').first()), Qt::ISODateWithMs);
    std::sort(t.begin(), t.end());
    return t;
}

} // namespace

class TstMehrController : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    const QHostAddress m_sims{QStringLiteral("127.0.0.2")};

    bool starte(QProcess &sim, const QString &datei, const QByteArray &inhalt, quint16 port)
    {
        return starteSzenario(sim, m_tmp.filePath(datei), inhalt, port, QStringLiteral("1"));
    }

private slots:
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    void zweiDannDreiController()
    {
        MqttBroker broker;
        QVERIFY(broker.starte());
        MqttMitleser mit;
        QVERIFY(mit.starte(broker.port()));
        QProcess simA, simB, simC;
        const auto ende = qScopeGuard([&] {
            for (QProcess *p : {&simA, &simB, &simC}) {
                p->kill();
                p->waitForFinished();
            }
        });
        const quint16 portA = freierPort(m_sims);
        QVERIFY(starte(simA, "a.ini", controllerSzenario("11.11.11", "Boiler", "45"), portA));
        const quint16 portB = freierPort(m_sims);
        QVERIFY(starte(simB, "b.ini", controllerSzenario("22.22.22", "Cellar", "20"), portB));

        const QString daten = m_tmp.filePath(QStringLiteral("zwei"));
        ServiceProzess dienst(daten);
        const quint16 durchreicheB = freierPort();
        const QByteArray zwei = link("SETTING", portA) + link("Controller2", portB, "Cellar")
            + "PassThroughPort=" + QByteArray::number(durchreicheB) + "\r\n" + mqtt(broker.port());
        QVERIFY(dienst.schreibeEinstellungen(zwei));
        NotifySocket notify(m_tmp.filePath(QStringLiteral("notify-zwei")));
        QVERIFY(notify.bereit());
        QVERIFY(dienst.starte(freierPort(), &notify));

        // Both published under their keys, each a device of its own, both bridges online.
        for (const QString key : {"111111", "222222"}) {
            QTRY_COMPARE_WITH_TIMEOUT(mit.letzte("velquor/" + key + "/status"), QByteArray("online"), 15000);
            QTRY_VERIFY_WITH_TIMEOUT(mit.anzahl("velquor/" + key + "/owd1/1") >= 1, 15000);
            QTRY_VERIFY_WITH_TIMEOUT(!mit.letzte("homeassistant/device/velquor_" + key + "_owd1/config").isEmpty(), 15000);
        }
        QCOMPARE(mit.letzte("velquor/111111/owd1/1").toDouble(), 45.0);
        QCOMPARE(mit.letzte("velquor/222222/owd1/1").toDouble(), 20.0);
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("controller link up: LINK 127.0.0.2:" + QByteArray::number(portB)
                                                       + " - [Controller2] Cellar"),
                                 5000);
        QTRY_VERIFY_WITH_TIMEOUT(notify.nachrichten().join('\n').contains(
                                     QStringLiteral("SETTING: LINK 127.0.0.2:%1; Controller2 Cellar: LINK").arg(portA)),
                                 5000);

        // B's own pass-through server hands on B's lines, not A's.
        QTcpSocket mitleser;
        mitleser.connectToHost(QHostAddress::LocalHost, durchreicheB);
        QVERIFY(mitleser.waitForConnected(5000));
        QByteArray zeilen;
        QTRY_VERIFY_WITH_TIMEOUT((zeilen += mitleser.readAll()).contains("_OWD1_1|20"), 10000);
        QVERIFY2(!zeilen.contains("_OWD1_1|45"), zeilen.constData());
        mitleser.close();

        // B's controller goes away and comes back; A's values go on meanwhile.
        const QDateTime weg = QDateTime::currentDateTimeUtc();
        simB.kill();
        simB.waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("controller link down: [Controller2] Cellar"), 10000);
        const int a = mit.anzahl("velquor/111111/owd1/1");
        QTRY_VERIFY_WITH_TIMEOUT(mit.anzahl("velquor/111111/owd1/1") > a, 5000);
        QVERIFY(starte(simB, "b.ini", controllerSzenario("22.22.22", "Cellar", "20"), portB));
        QTRY_COMPARE_WITH_TIMEOUT(dienst.log().count("- [Controller2] Cellar"), 2, 15000);
        const QDateTime zurueck = QDateTime::currentDateTimeUtc();
        // The two bridges never threw each other off the broker.
        QCOMPARE(mit.letzte("velquor/111111/status"), QByteArray("online"));
        QCOMPARE(mit.letzte("velquor/222222/status"), QByteArray("online"));

        // SIGHUP adds a third; the others' links stay as they are.
        const quint16 portC = freierPort(m_sims);
        QVERIFY(starte(simC, "c.ini", controllerSzenario("33.33.33", "Attic", "12"), portC));
        QVERIFY(dienst.schreibeEinstellungen(zwei + link("Controller3", portC)));
        QVERIFY(dienst.signal(SIGHUP));
        QTRY_VERIFY_WITH_TIMEOUT(mit.anzahl("velquor/333333/owd1/1") >= 1, 15000);
        QVERIFY(dienst.log().contains("controller [Controller3] added, link 127.0.0.2:" + QByteArray::number(portC)));
        QCOMPARE(mit.letzte("velquor/333333/owd1/1").toDouble(), 12.0);
        QCOMPARE(dienst.log().count("- [SETTING]"), 1);
        QCOMPARE(dienst.log().count("- [Controller2] Cellar"), 2);

        // SIGHUP without [Controller2] and with [Controller3] moved: the one leaves the broker, the
        // other reconnects alone, the first goes on.
        QProcess simC2;
        const auto ende2 = qScopeGuard([&] {
            simC2.kill();
            simC2.waitForFinished();
        });
        const quint16 portC2 = freierPort(m_sims);
        QVERIFY(starte(simC2, "c2.ini", controllerSzenario("33.33.33", "Attic", "13"), portC2));
        QVERIFY(dienst.schreibeEinstellungen(link("SETTING", portA) + link("Controller3", portC2) + mqtt(broker.port())));
        QVERIFY(dienst.signal(SIGHUP));
        QTRY_COMPARE_WITH_TIMEOUT(mit.letzte("velquor/222222/status"), QByteArray("offline"), 10000);
        QVERIFY2(dienst.log().contains("controller [Controller2] Cellar removed"), dienst.log().constData());
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("controller [Controller3] link settings changed: connecting anew to 127.0.0.2:"
                                                       + QByteArray::number(portC2)),
                                 10000);
        QTRY_COMPARE_WITH_TIMEOUT(mit.letzte("velquor/333333/owd1/1").toDouble(), 13.0, 10000);
        QCOMPARE(mit.letzte("velquor/111111/status"), QByteArray("online"));
        QCOMPARE(dienst.log().count("- [SETTING]"), 1);

        QVERIFY(dienst.signal(SIGTERM));
        QCOMPARE(dienst.ende(), 0);

        // Each recorded in its own history, A's without a gap while B was away.
        const QByteArray csvA = exportiere(daten, {"--controller", "111111"});
        QVERIFY2(csvA.contains(",111111,1,1,Boiler / Temperature,45,"), csvA.constData());
        QVERIFY(!csvA.contains(",20,"));
        const QList<QDateTime> tA = zeiten(csvA, "111111");
        QVERIFY(!tA.isEmpty() && tA.first() < weg && tA.last() > zurueck);
        for (qsizetype i = 1; i < tA.size(); ++i)
            QVERIFY2(tA[i - 1].msecsTo(tA[i]) < 2500, qPrintable(tA[i - 1].toString(Qt::ISODateWithMs)));
        const QByteArray csvB = exportiere(daten, {"--controller", "222222"});
        QVERIFY2(csvB.contains(",222222,1,1,Cellar / Temperature,20,"), csvB.constData());
        QVERIFY(!csvB.contains(",45,"));
        QVERIFY(exportiere(daten, {"--controller", "333333"}).contains(",333333,1,1,Attic / Temperature,12,"));
    }

    void abgelehnt_data()
    {
        QTest::addColumn<bool>("gleicheSerie"); // else: the same link as [SETTING]
        QTest::newRow("same link twice") << false;
        QTest::newRow("same serial number") << true;
    }

    void abgelehnt()
    {
        // Refused with a message naming both sections; nothing of the refused one under the
        // other's key; the same serial number is tried again only after the settings change.
        QFETCH(bool, gleicheSerie);
        MqttBroker broker;
        QVERIFY(broker.starte());
        MqttMitleser mit;
        QVERIFY(mit.starte(broker.port()));
        QProcess simA, simB;
        const auto ende = qScopeGuard([&] {
            for (QProcess *p : {&simA, &simB}) {
                p->kill();
                p->waitForFinished();
            }
        });
        const quint16 portA = freierPort(m_sims);
        QVERIFY(starte(simA, "a.ini", controllerSzenario("11.11.11", "Boiler", "45"), portA));
        quint16 portB = portA;
        if (gleicheSerie) {
            portB = freierPort(m_sims);
            QVERIFY(starte(simB, "b.ini", controllerSzenario("11.11.11", "Cellar", "20"), portB));
        }
        const QString daten = m_tmp.filePath(QStringLiteral("abgelehnt%1").arg(gleicheSerie));
        ServiceProzess dienst(daten);
        const QByteArray einstellungen = link("SETTING", portA) + link("Controller2", portB) + mqtt(broker.port());
        QVERIFY(dienst.schreibeEinstellungen(einstellungen));
        NotifySocket notify(m_tmp.filePath(QStringLiteral("notify-abgelehnt%1").arg(gleicheSerie)));
        QVERIFY(dienst.starte(freierPort(), &notify));

        const QByteArray erwartet = gleicheSerie ? QByteArray("ANSWERS WITH THE SERIAL NUMBER 111111 OF [")
                                                 : "[Controller2] names the link 127.0.0.2:" + QByteArray::number(portA)
                                                       + " of [SETTING]: left out";
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains(erwartet), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(mit.anzahl("velquor/111111/owd1/1") >= 3, 15000);
        // Either may have answered first: only one of them is heard under the key.
        QSet<QByteArray> werte;
        for (const MqttMitleser::Nachricht &n : mit.zu("velquor/111111/owd1/1"))
            werte << n.inhalt;
        QCOMPARE(werte.size(), 1);
        QCOMPARE(dienst.log().count(erwartet), 1);
        if (gleicheSerie) {
            const QByteArray log = dienst.log();
            QVERIFY2(log.contains("[SETTING]") && log.contains("[Controller2]"), log.constData());
            QTRY_VERIFY_WITH_TIMEOUT(notify.nachrichten().join('\n').contains("REFUSED"), 5000);
            // New settings: tried again, and refused again.
            QVERIFY(dienst.schreibeEinstellungen(einstellungen + "\r\n"));
            QVERIFY(dienst.signal(SIGHUP));
            QTRY_COMPARE_WITH_TIMEOUT(dienst.log().count(erwartet), 2, 10000);
        }
        QVERIFY(dienst.signal(SIGTERM));
        QCOMPARE(dienst.ende(), 0);
        const QByteArray csv = exportiere(daten, {"--controller", "111111"});
        QVERIFY(csv.contains(",111111,1,1,"));
        QVERIFY2(!(csv.contains(",45,") && csv.contains(",20,")), csv.constData());
    }
};

QTEST_GUILESS_MAIN(TstMehrController)
#include "tst_mehrcontroller.moc"
