// The chart in the whole program against the bundled controller simulator: values reach the
// chart and bind the first channels, the chart lines window saves on close, and a restart loads
// the saved lines once the controller's serial key is known.

#include "chart/logic/Chartlines.h"
#include "chart/ui/ChartSeite.h"
#include "chart/ui/TForm17.h"
#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "link/logic/TcpVerbindung.h"
#include "link/ui/TForm6.h"
#include "support/Programm.h"
#include "support/Simulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

using namespace velquor;

class TstChartAnwendung : public QObject {
    Q_OBJECT
    QTemporaryDir m_daten;
    SimulatorProzess m_sim;
    quint16 m_simPort = 0;

    std::unique_ptr<Anwendung> verbundeneAnwendung()
    {
        testhilfe::passthroughAuf();
        auto a = testhilfe::programm(m_daten.path());
        a->starten();
        a->form6()->setIpAdresse("127.0.0.2");
        a->form6()->setPort(m_simPort);
        a->Text4Click();
        return a;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_sim.starte("0.2", "3"));
        m_simPort = m_sim.port();
    }

    void aufzeichnenSpeichernNeuLaden()
    {
        const quint32 crimson = 0xFFDC143C;
        {
            auto a = verbundeneAnwendung();
            Chartlines &c = a->chartlines();
            QTRY_VERIFY_WITH_TIMEOUT(c.daten().serie(0).punkte.anzahl() >= 3, 15000);
            LinienEinstellungen &e = c.einstellungen();
            QVERIFY(c.aufzeichnung().AutoZuordnungAnzahl >= 3);
            QVERIFY(e.owdWahl(1) >= 1 && e.gezeigt(1));
            QVERIFY(e.owdWahl(2) >= 1 && e.gezeigt(2));
            ChartSeite *seite = a->form1()->chartSeite;
            seite->aktualisieren();
            QVERIFY(seite->Text12->text().toInt() >= 3);
            QCOMPARE(seite->Text10->text(), QString("1 / 1"));

            // SETTINGS ... opens the window; a change there and CLOSE save the controller's file.
            seite->MenuItem1->trigger();
            QVERIFY(a->form17()->isVisible());
            QComboBox *farbe = a->form17()->colorComboBox(17);
            farbe->setCurrentIndex(farbe->findText("Crimson"));
            QCOMPARE(c.daten().serie(0).farbe, crimson);
            a->form17()->checkBox(38)->click(); // line 2 hidden
            QVERIFY(!c.daten().serie(1).aktiv);
            a->form17()->Button17->click();
            QVERIFY(QFile::exists(c.chartDatei()));
            QVERIFY(c.chartDatei().endsWith("Chart987654.ini"));
        }
        {
            // Next start: the shipped defaults until the serial key arrives, then the saved lines.
            auto a = verbundeneAnwendung();
            LinienEinstellungen &e = a->chartlines().einstellungen();
            QTRY_COMPARE_WITH_TIMEOUT(e.linienFarbe(1), crimson, 15000);
            QVERIFY(e.owdWahl(1) >= 1);
            QVERIFY(!e.gezeigt(2));
            // The file exists: channels are still counted as taken, but no line is bound anew.
            QTRY_VERIFY_WITH_TIMEOUT(a->chartlines().aufzeichnung().AutoZuordnungAnzahl >= 3, 15000);
            QVERIFY(!e.gezeigt(2));
            QTRY_VERIFY_WITH_TIMEOUT(a->chartlines().daten().serie(0).punkte.anzahl() >= 1, 15000);
        }
    }
};

QTEST_MAIN(TstChartAnwendung)
#include "tst_chartanwendung.moc"
