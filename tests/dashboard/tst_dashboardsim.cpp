// The dashboard inside the whole program against the bundled controller simulator: every present
// and visible channel of a kind with a frame class gets its frame, values arrive after the
// pause that follows a burst, and the OWD page opens the configuration of a channel.

#include "catalogue/ui/OwdSeite.h"
#include "core/logic/IniDatei.h"
#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "dashboard/logic/DashboardIni.h"
#include "dashboard/ui/DashboardSeite.h"
#include "dashboard/ui/TForm4.h"
#include "dashboard/ui/TFrame1.h"
#include "link/logic/TcpVerbindung.h"
#include "link/ui/TForm6.h"
#include "support/Programm.h"
#include "support/Simulator.h"

#include <QLabel>
#include <QProcess>
#include <QTcpServer>
#include <QtTest>

using namespace velquor;

class TstDashboardSim : public QObject {
    Q_OBJECT
    QTemporaryDir m_daten;
    SimulatorProzess m_sim;
    quint16 m_simPort = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_sim.starte("2.5", "3"));
        m_simPort = m_sim.port();
    }

    void instrumenteAusDemSimulator()
    {
        testhilfe::passthroughAuf();
        const auto programm = testhilfe::programm(m_daten.path());
        Anwendung &a = *programm;
        a.starten();
        TForm1 *f = a.form1();
        a.form6()->setIpAdresse("127.0.0.2");
        a.form6()->setPort(m_simPort);
        a.Text4Click();
        QTRY_VERIFY_WITH_TIMEOUT(a.tcpVerbindung()->TcpVerbunden(), 5000);

        DashboardSeite *d = a.dashboard();
        QTRY_VERIFY_WITH_TIMEOUT(d->frame(3, 9, 1) && !f->Text18->isVisibleTo(f->Rectangle7), 12000);
        // The bar, trends and bar charts of the default scenario in the style its catalogue gives...
        const QList<std::array<int, 3>> erwartet{{1, 1, 1}, {2, 2, 1}, {2, 3, 1}, {3, 4, 1}, {3, 7, 2}, {3, 9, 1}};
        for (const auto &e : erwartet)
            QVERIFY2(d->frame(e[0], e[1], e[2]), qPrintable(QStringLiteral("kind %1 OWD %2 ch %3").arg(e[0]).arg(e[1]).arg(e[2])));
        // ...and one frame for every listed instrument whose kind has a frame class.
        const OwdTabellen &t = a.tabellen();
        int mitKlasse = 0;
        for (int i = 1; i <= t.InstrumentenanzahlGlobal; ++i) {
            if (!d->fabrik().kennt(t.InstrumententypGlobal[i]))
                continue;
            ++mitKlasse;
            QVERIFY(d->frame(t.InstrumententypGlobal[i], t.OwdNrGlobal[i], t.KanalNrGlobal[i]));
        }
        QCOMPARE(d->tabelle().anzahl(), mitKlasse);
        QTRY_VERIFY_WITH_TIMEOUT(!static_cast<TFrame1 *>(d->frame(1, 1, 1))->Text4->text().isEmpty()
                                     && static_cast<TFrame1 *>(d->frame(1, 1, 1))->Text4->text() != "-",
                                 8000);
        QVERIFY(!static_cast<TFrame1 *>(d->frame(1, 1, 1))->busy());
        QVERIFY(IniDatei(DashboardIni::dateiPfad(a.tabellen())).hatSektion("Intern"));

        // The OWD page's VISUALISATION SETTINGS button of row 1 for the selected OWD.
        f->owdSeite->tafel().AusgewaehlteOwd = 0;
        emit f->owdSeite->einstellungen(1);
        QVERIFY(!a.form4()->isVisible());
        f->owdSeite->tafel().AusgewaehlteOwd = 3;
        emit f->owdSeite->einstellungen(1);
        QVERIFY(a.form4()->isVisible());
        QCOMPARE(a.form4()->KonfigOwdNr, 3);
        QCOMPARE(a.form4()->KonfigKanalNr, 1);
        a.form4()->close();
    }
};

QTEST_MAIN(TstDashboardSim)
#include "tst_dashboardsim.moc"
