// The window beside a running service: it reaches the controller through the service's
// pass-through server, shows what arrives, and leaves recording and publishing to the service.
// Closing it changes nothing for the service.

#include "support/Meldungen.h"
#include "support/MqttBroker.h"
#include "support/Programm.h"
#include "support/ServiceProzess.h"

#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "history/ui/HistorieAnbindung.h"
#include "link/logic/TcpVerbindung.h"
#include "kern/WebAnbindung.h"
#include "mqtt/logic/MqttAnbindung.h"
#include "mqtt/logic/MqttBruecke.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QtTest>

using namespace velquor;
using namespace testhilfe;

class TstNebenDienst : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    void fensterZeichnetNebenDemServiceNichtsAuf()
    {
        MqttBroker broker;
        QVERIFY(broker.starte());
        MqttMitleser mit;
        QVERIFY(mit.starte(broker.port()));
        const quint16 controllerPort = freierPort(QHostAddress(QStringLiteral("127.0.0.2")));
        QProcess sim;
        sim.start(QStringLiteral(VELQUOR_SIM_PATH), {"--port", QString::number(controllerPort), "--bind", "127.0.0.2",
                                                     "--interval", "1", "--seed", "1"});
        QVERIFY(sim.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return sim.readAllStandardOutput().startsWith("LISTENING"); }, 10000));

        const QByteArray mqtt = "[MQTT]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(broker.port()) + "\r\nDiscovery=0\r\n";
        const QString serviceDaten = m_tmp.filePath(QStringLiteral("service"));
        ServiceProzess dienst(serviceDaten);
        QVERIFY(dienst.schreibeEinstellungen("[SETTING]\r\nPORT=ETHERNET\r\nEthernetIPAddress=127.0.0.2\r\nEthernetPort="
                                             + QByteArray::number(controllerPort) + "\r\n" + mqtt));
        // The service corrects the living room's temperature; the window shows it so.
        {
            QFile k(dienst.intern() + "Calibration987654.ini");
            QVERIFY(k.open(QIODevice::WriteOnly));
            k.write("[OWD1]\r\nK1Offset=100\r\nK1Gain=1\r\n");
        }
        const quint16 passThrough = freierPort();
        QVERIFY(dienst.starte(passThrough));
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("controller link up"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(mit.letzte(QStringLiteral("velquor/987654/status")), QByteArray("online"), 15000);

        // The window with the same broker set, connecting to 127.0.0.1 at the pass-through port:
        // the route through the configuration tool's server, here the service's.
        passthroughAuf(passThrough);
        const QString fensterDaten = m_tmp.filePath(QStringLiteral("fenster"));
        auto a = programmMitEinstellungen(fensterDaten,
                                          "[SETTING]\r\nPORT=ETHERNET\r\nEthernetIPAddress=127.0.0.1\r\nEthernetPort="
                                              + QByteArray::number(passThrough) + "\r\n" + mqtt + "[Service]\r\nFolder="
                                              + QFile::encodeName(serviceDaten) + "\r\n[Web]\r\nListen=127.0.0.1:"
                                              + QByteArray::number(freierPort()) + "\r\n");
        QVERIFY(a);
        QTimer antwort;
        QStringList captions;
        beantworteMeldungen(antwort, *a, "Button1", captions);
        a->starten();
        QVERIFY(a->web().server()); // on its own it serves
        a->Text4Click();
        QTRY_VERIFY_WITH_TIMEOUT(a->tcpVerbindung()->TcpVerbunden(), 5000);
        QVERIFY(a->tabellen().ConfigtoolVerbunden);
        QVERIFY(a->nurAnzeigen());
        // It shows what the controller sends through the service.
        QTRY_COMPARE_WITH_TIMEOUT(a->tabellen().ControllerSerienNr, QStringLiteral("987654"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(a->tabellen().OWD_Kanal_empfangen[1][1], 10000);
        QTest::qWait(2500);
        QVERIFY2(a->form1()->statusZeile->text().startsWith(QLatin1String("LINK VIA SERVICE")),
                 qPrintable(a->form1()->statusZeile->text()));

        // Nothing recorded or published by the window: no history file of its own, its bridge off,
        // and on the broker only the service's one "online".
        QVERIFY(!a->historie()->rekorder() || a->aufzeichnung().pausiert());
        const QStringList eigene = QDir(a->tabellen().PfadDateienIntern).entryList({"History*"});
        QVERIFY2(eigene.isEmpty(), qPrintable(eigene.join(' ')));
        QCOMPARE(a->mqtt()->bruecke().zustand(), MqttBruecke::Zustand::Aus);
        QCOMPARE(mit.anzahl(QStringLiteral("velquor/987654/status")), 1);
        // Nor does it serve a web view of its own: the service would.
        QVERIFY(!a->web().server());
        // Its HISTORY shows the service's history; values are corrected as the service corrects
        // them, and a calibration is changed in the service's file, not here.
        QCOMPARE(a->historie()->ordner(), dienst.intern());
        QTRY_VERIFY_WITH_TIMEOUT(a->tabellen().OWD_Kanal_Wert[1][1] > 100, 5000);
        QVERIFY(!a->kalibrierungSpeichern(a->kalibrierung()));
        QTRY_VERIFY_WITH_TIMEOUT(!captions.isEmpty(), 3000);
        QVERIFY(!QFile::exists(a->tabellen().PfadDateienIntern + "Calibration987654.ini"));

        // Closing the window: the service goes on recording and stays online.
        const int vorher = exportiere(serviceDaten, {"--controller", "987654"}).count('\n');
        antwort.stop(); // it answers the window's messages
        a.reset();
        QTRY_VERIFY_WITH_TIMEOUT(exportiere(serviceDaten, {"--controller", "987654"}).count('\n') > vorher, 10000);
        QCOMPARE(mit.letzte(QStringLiteral("velquor/987654/status")), QByteArray("online"));
        QVERIFY(dienst.signal(SIGTERM));
        QCOMPARE(dienst.ende(), 0);
        sim.kill();
        sim.waitForFinished();
    }
};

QTEST_MAIN(TstNebenDienst)
#include "tst_nebendienst.moc"
