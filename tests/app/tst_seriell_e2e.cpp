// The whole program on a serial link: the bundled controller simulator on one end of a socat pty
// pair, the program on the other, chosen as a COM name in the controller window. The same OWD
// list as over Ethernet, the pass-through server relaying, the pty vanishing and coming back, and
// a port held by another program leading to the configuration tool's route.

#include "support/SocatPaar.h"
#include "support/Meldungen.h"
#include "support/Programm.h"
#include "support/Simulator.h"

#include "catalogue/ui/OwdSeite.h"
#include "app/Anwendung.h"
#include "widgets/Buttonfarben.h"
#include "widgets/StatusFeld.h"
#include "app/TForm1.h"
#include "link/logic/SerielleVerbindung.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/TcpVerbindung.h"
#include "link/ui/TForm6.h"
#include "widgets/TForm7.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace velquor;
using testhilfe::beantworteMeldungen;
using testhilfe::freierPort;

class TstSeriellE2e : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_lauf = 0;

    // A fresh data folder whose settings select COM5 and map it to the given device.
    std::unique_ptr<Anwendung> neueAnwendung(quint16 passPort, const QString &port, const QString &com5)
    {
        testhilfe::passthroughAuf(passPort);
        return testhilfe::programmMitEinstellungen(m_tmp.path() + "/daten" + QString::number(++m_lauf),
                                                   "[SETTING]\nPORT=" + port.toUtf8() + "\n\n[SerialPorts]\nCOM5=" + com5.toUtf8() + "\n");
    }

    static void beende(QProcess &sim)
    {
        sim.kill();
        sim.waitForFinished();
    }

    // A simulator on a pty is ended by hanging up its line: it then exits by itself and
    // removes its lock on the device, which a killed one leaves behind.
    static void beendeUeberLeitung(SocatPaar &paar, QProcess &sim)
    {
        paar.beenden();
        if (!sim.waitForFinished(3000))
            beende(sim);
    }

    static QStringList owdListe(Anwendung &a)
    {
        QStringList l;
        QListWidget *liste = a.form1()->owdSeite->ListBox1;
        for (int i = 0; i < liste->count(); ++i)
            l << liste->item(i)->text();
        return l;
    }
    static bool connectGruen(Anwendung &a)
    {
        return a.form1()->Rectangle8->farbeOben() == QColor::fromRgba(ButtonfarbeAktivEnd);
    }

private slots:
    void initTestCase()
    {
        if (!SocatPaar::vorhanden())
            QSKIP("socat is not installed; it provides the pty pair used as the serial line");
    }

    void gleicheOwdListeWieUeberEthernet()
    {
        // Over Ethernet first, for the list to compare with.
        QStringList ueberTcp;
        {
            QProcess sim;
            QByteArray erste;
            QVERIFY(starteSimulatorProzess(sim, {"--port", "0", "--bind", "127.0.0.2"}, &erste));
            auto a = neueAnwendung(freierPort(), "ETHERNET", "/nowhere");
            QVERIFY(a);
            a->starten();
            a->form6()->setIpAdresse("127.0.0.2");
            a->form6()->setPort(erste.mid(10).trimmed().toInt());
            a->Text4Click();
            QTRY_VERIFY_WITH_TIMEOUT(owdListe(*a).size() >= 9, 10000);
            ueberTcp = owdListe(*a);
            beende(sim);
        }

        SocatPaar paar(m_tmp.path() + "/gleich-a", m_tmp.path() + "/gleich-b");
        QCOMPARE(paar.starten(), QString());
        QProcess sim;
        QVERIFY(starteSimulatorProzess(sim, {"--serial", paar.a}));
        auto a = neueAnwendung(freierPort(), "COM5", paar.b);
        QVERIFY(a);
        a->starten();
        auto *liste = a->form6()->findChild<QComboBox *>("ComboBox1");
        QCOMPARE(liste->itemText(0), QString("ETHERNET"));
        QCOMPARE(a->form6()->ausgewaehlteSchnittstelle(), QString("COM5"));
        QVERIFY(!a->form6()->findChild<QLineEdit *>("Edit1")->isEnabled());

        a->Text4Click();
        QVERIFY(a->seriell()->CommOpened());
        QCOMPARE(a->seriell()->CommParams.CommPort, 4);
        QVERIFY(connectGruen(*a));
        QTRY_COMPARE_WITH_TIMEOUT(a->tabellen().ControllerSerienNr, QString("987654"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(owdListe(*a), ueberTcp, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(a->tabellen().OWD_Kanal_vorhanden[1][1], 5000);
        beendeUeberLeitung(paar, sim);
    }

    // The pass-through server relays over the serial link; the pty vanishing closes the link
    // within a poll or two; once it is back, CONNECT brings everything up again.
    void ptyWegUndWieder()
    {
        const quint16 passPort = freierPort();
        SocatPaar paar(m_tmp.path() + "/weg-a", m_tmp.path() + "/weg-b");
        QCOMPARE(paar.starten(), QString());
        QProcess sim;
        QVERIFY(starteSimulatorProzess(sim, {"--serial", paar.a}));
        auto a = neueAnwendung(passPort, "COM5", paar.b);
        QVERIFY(a);
        a->starten();
        QTimer antwort;
        QStringList captions;
        beantworteMeldungen(antwort, *a, "Button1", captions);
        a->Text4Click();
        QVERIFY(a->seriell()->CommOpened());

        QTRY_VERIFY_WITH_TIMEOUT(a->passThroughServer()->aktiv(), 3000);
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, passPort);
        QVERIFY(client.waitForConnected(3000));
        QTRY_COMPARE_WITH_TIMEOUT(a->passThroughServer()->clientAnzahl(), 1, 3000);
        client.write("get,sys,info\r\n");
        QByteArray gesehen;
        QTRY_VERIFY_WITH_TIMEOUT((gesehen += client.readAll()).contains("_SERNO|98.76.54\r\n"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT((gesehen += client.readAll()).contains("_OWD1|"), 5000);

        QElapsedTimer uhr;
        uhr.start();
        paar.beenden();
        QTRY_VERIFY_WITH_TIMEOUT(!a->seriell()->CommOpened(), 1000);
        qInfo("link closed %lld ms after the pty went away", uhr.elapsed());
        QVERIFY(!connectGruen(*a));
        QVERIFY(!a->passThroughServer()->aktiv());
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QAbstractSocket::UnconnectedState, 3000);
        // The simulator lost its end too and stops by itself.
        QTRY_COMPARE_WITH_TIMEOUT(sim.state(), QProcess::NotRunning, 3000);
        QCOMPARE(sim.exitCode(), 1);

        SocatPaar wieder(paar.a, paar.b);
        QCOMPARE(wieder.starten(), QString());
        QVERIFY(starteSimulatorProzess(sim, {"--serial", paar.a}));
        QTRY_VERIFY_WITH_TIMEOUT(a->form1()->Rectangle8->isEnabled(), 3000);
        a->Text4Click();
        QVERIFY(a->seriell()->CommOpened());
        QVERIFY(connectGruen(*a));
        QCOMPARE(a->tabellen().ControllerSerienNr, QString());
        QTRY_COMPARE_WITH_TIMEOUT(a->tabellen().ControllerSerienNr, QString("987654"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(a->passThroughServer()->aktiv(), 3000);
        beendeUeberLeitung(wieder, sim);
    }

    // Another program holds the port: CONNECT stays grey and the next tick offers the
    // configuration tool's route; YES connects there and commands go over it.
    void belegterPortBietetConfigtoolAn()
    {
        const quint16 passPort = freierPort();
        QTcpServer werkzeug;
        QVERIFY(werkzeug.listen(QHostAddress::LocalHost, passPort));
        SocatPaar paar(m_tmp.path() + "/belegt-a", m_tmp.path() + "/belegt-b");
        QCOMPARE(paar.starten(), QString());
        QProcess anderes;
        QVERIFY(starteSimulatorProzess(anderes, {"--serial", paar.b}));
        auto a = neueAnwendung(passPort, "COM5", paar.b);
        QVERIFY(a);
        a->starten();

        QTimer antwort;
        QStringList captions;
        beantworteMeldungen(antwort, *a, "Button3", captions); // YES

        a->Text4Click();
        QVERIFY(!a->seriell()->CommOpened());
        QVERIFY(!connectGruen(*a));
        QVERIFY(a->tabellen().ConfigtoolAnfrage);
        QTRY_VERIFY_WITH_TIMEOUT(a->tabellen().ConfigtoolVerbunden, 5000);
        QCOMPARE(captions, QStringList{"INFORMATION"});
        // The first connection was the reachability test; the route is the last one.
        QTcpSocket *tool = nullptr;
        while (werkzeug.hasPendingConnections())
            tool = werkzeug.nextPendingConnection();
        QVERIFY(tool);
        // With the tool's route open, commands go over TCP although COM5 is selected.
        QByteArray befehle;
        QTRY_VERIFY_WITH_TIMEOUT((befehle += tool->readAll()).contains("get,sys,info\r\n"), 5000);
        QVERIFY(!a->seriell()->CommOpened());
        beendeUeberLeitung(paar, anderes);
    }
};

QTEST_MAIN(TstSeriellE2e)
#include "tst_seriell_e2e.moc"
