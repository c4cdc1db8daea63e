// The whole program against the bundled controller simulator on loopback: CONNECT, the
// requests on ticks 4 and 7, identity and device list, the OWD page, the pass-through server.

#include "support/Programm.h"
#include "support/Simulator.h"

#include "app/Anwendung.h"
#include "widgets/StatusFeld.h"
#include "app/TForm1.h"
#include "catalogue/ui/OwdSeite.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/TcpVerbindung.h"
#include "link/ui/TForm6.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace velquor;
using testhilfe::freierPort;

class TstAnwendung : public QObject {
    Q_OBJECT
    QTemporaryDir m_daten;
    SimulatorProzess m_sim;
    quint16 m_simPort = 0;
    // Handed to every program object and not cleared between slots, so the check for emptiness in
    // the last slot also covers what the earlier ones collected.
    QStringList m_systemMeldungen;

    std::unique_ptr<Anwendung> neueAnwendung(quint16 passPort)
    {
        testhilfe::passthroughAuf(passPort);
        return testhilfe::programm(m_daten.path(), &m_systemMeldungen);
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the remaining slots. starte returns true only after a
        // non-zero port was read, so m_simPort is usable from then on.
        QVERIFY(m_sim.starte("0.3", "1"));
        m_simPort = m_sim.port();
    }

    void startOhneEinstellungen()
    {
        auto a = neueAnwendung(freierPort());
        a->starten();
        TForm1 *f = a->form1();
        QCOMPARE(f->windowTitle(), QString("Velquor"));
        QVERIFY(f->minimumWidth() == 380 && f->minimumHeight() == 376);
        // No stored geometry: 80 % of the screen's free area, centred.
        const QRect frei = f->screen()->availableGeometry();
        QCOMPARE(f->size(), (frei.size() * 0.8));
        QCOMPARE(f->geometry().center(), frei.center());
        f->resize(200, 200);
        QVERIFY(f->width() >= 380 && f->height() >= 376);
        QCOMPARE(a->form6()->ausgewaehlteSchnittstelle(), QString("ETHERNET"));
        QCOMPARE(a->form6()->ipAdresse(), QString("192.168.178.000"));
        QCOMPARE(a->form6()->port(), 5000);
        QCOMPARE(f->Rectangle2->text(), QString("ONLINE"));
        // Without a link the OWD request of the OWD page reports the missing connection.
        QCOMPARE(f->owdSeite->ListBox1->count(), 0);
    }

    // The link target belongs to [SETTING]; the controller window edits it there. What its
    // fields show is where CONNECT goes, a port beyond the field's bounds included.
    void linkZielAusDenEinstellungen()
    {
        QTemporaryDir daten;
        testhilfe::passthroughAuf(freierPort());
        const auto a = testhilfe::programmMitEinstellungen(
            daten.path(), "[SETTING]\nEthernetIPAddress=10.0.0.7\nEthernetPort=0\nProtokoll=TCP\n");
        QVERIFY(a);
        a->starten();
        QCOMPARE(a->zielAdresse(), QString("10.0.0.7"));
        QCOMPARE(a->form6()->port(), 1);
        QCOMPARE(a->zielPort(), 1);
        QVERIFY(a->tcpGewaehlt());
        a->form6()->findChild<QLineEdit *>("Edit1")->setText("127.0.0.3");
        a->form6()->findChild<QSpinBox *>("NumberBox1")->setValue(6000);
        QCOMPARE(a->linkEinstellungen().ipAdresse, QString("127.0.0.3"));
        QCOMPARE(a->zielAdresse(), QString("127.0.0.3"));
        QCOMPARE(a->zielPort(), 6000);
    }

    void verbindenMitSimulator()
    {
        const quint16 passPort = freierPort();
        auto a = neueAnwendung(passPort);
        a->starten();
        TForm1 *f = a->form1();
        a->form6()->setIpAdresse("127.0.0.2");
        a->form6()->setPort(m_simPort);
        a->Text4Click();
        QVERIFY(!f->Rectangle8->isEnabled()); // click lock for 10 ticks
        QTRY_VERIFY_WITH_TIMEOUT(a->tcpVerbindung()->TcpVerbunden(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(f->Rectangle8->isEnabled(), 3000);

        // Identity after tick 4, device list after tick 7.
        QTRY_COMPARE_WITH_TIMEOUT(a->tabellen().ControllerSerienNr, QString("987654"), 5000);
        QCOMPARE(a->tabellen().VisuStatus, 1);
        QTRY_VERIFY_WITH_TIMEOUT(f->owdSeite->ListBox1->count() >= 9, 5000);
        QCOMPARE(a->tabellen().ProductsCsvOwdTypNr[2], 2100);
        QTRY_VERIFY_WITH_TIMEOUT(a->tabellen().OWD_Kanal_vorhanden[1][1], 5000);

        // A pass-through client sees the controller's lines and can send through.
        QTRY_VERIFY_WITH_TIMEOUT(a->passThroughServer()->aktiv(), 5000);
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, passPort);
        QVERIFY(client.waitForConnected(3000));
        QTRY_VERIFY_WITH_TIMEOUT(a->passThroughServer()->clientAnzahl() == 1, 3000);
        client.write("get,sys,info\r\n");
        QByteArray gesehen;
        QTRY_VERIFY_WITH_TIMEOUT((gesehen += client.readAll()).contains("_SERNO|98.76.54\r\n"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT((gesehen += client.readAll()).contains("_OWD1|"), 5000);

        // Selecting an OWD asks for the values and fills its info panel.
        QListWidget *liste = f->owdSeite->ListBox1;
        int zeile = -1;
        for (int i = 0; i < liste->count(); ++i)
            if (liste->item(i)->text().contains("_OWD2 "))
                zeile = i;
        QVERIFY(zeile >= 0);
        liste->setCurrentRow(zeile);
        QCOMPARE(f->owdSeite->tafel().AusgewaehlteOwd, 2);
        QTRY_VERIFY_WITH_TIMEOUT(f->owdSeite->wertText[2]->isEnabled(), 5000);
        QVERIFY(f->owdSeite->wertText[2]->text() != "-");
        QVERIFY(f->owdSeite->knopf[2]->isEnabled()); // humidity is a visible channel

        // CONNECT again disconnects and stops the pass-through server.
        QTRY_VERIFY_WITH_TIMEOUT(f->Rectangle8->isEnabled(), 3000);
        a->Text4Click();
        QTRY_VERIFY_WITH_TIMEOUT(!a->tcpVerbindung()->TcpVerbunden(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QAbstractSocket::UnconnectedState, 5000);
    }

    void sichernAmEnde()
    {
        auto a = neueAnwendung(freierPort());
        a->starten();
        // Both values lie above the window's minimum size, so the width is not adjusted and must
        // appear in the file as width=900.
        a->form1()->resize(900, 500);
        a->FormSaveState();
        QVERIFY(m_systemMeldungen.isEmpty());
        const QString datei = m_daten.path() + "/ORLIX-Automation/InternDashboard/VisuSetup.ini";
        QVERIFY(QFile::exists(datei));
        QFile f(datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("width=900"));
        QVERIFY(text.contains("PORT=ETHERNET"));
    }
};

QTEST_MAIN(TstAnwendung)
#include "tst_anwendung.moc"
