// The window with two controllers, each with its own simulator (other serial numbers, the same
// OWD number with another name and value): the bar shows both, choosing one shows its values
// and names on the dashboard, the OWD page and the ALARMS list, CONNECT acts on the shown one
// only, and the first controller's link settings are never written with the other's.

#include "support/Meldungen.h"
#include "support/Programm.h"
#include "support/Simulator.h"

#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "catalogue/ui/OwdSeite.h"
#include "core/logic/IniDatei.h"
#include "kern/ControllerCore.h"
#include "link/logic/TcpVerbindung.h"
#include "health/ui/AlarmWindow.h"
#include "link/ui/TForm6.h"
#include "widgets/ControllerBar.h"
#include "widgets/StatusFeld.h"

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QProcess>
#include <QtTest>

using namespace velquor;

namespace {

// What the dashboard shows now: the texts of its visible labels.
QString dashboardText(Anwendung &a)
{
    QStringList t;
    for (QLabel *l : a.form1()->Rectangle7->findChildren<QLabel *>())
        if (l->isVisibleTo(a.form1()->Rectangle7) && !l->text().isEmpty())
            t << l->text();
    return t.join(QLatin1Char('|'));
}

QString owdListe(Anwendung &a)
{
    QStringList t;
    const QListWidget *l = a.form1()->owdSeite->ListBox1;
    for (int i = 0; i < l->count(); ++i)
        t << l->item(i)->text();
    return t.join(QLatin1Char('|'));
}

// With VELQUOR_BILDER set (a folder), the main window as a picture for the guide.
void bild(Anwendung &a, const QString &name)
{
    const QString ordner = qEnvironmentVariable("VELQUOR_BILDER");
    if (ordner.isEmpty())
        return;
    QTest::qWait(1500); // a layout pass and a refresh of the values
    QVERIFY(a.form1()->grab().save(ordner + QLatin1Char('/') + name));
}

} // namespace

class TstMehrereController : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    void zweiControllerImFenster()
    {
        Simulatoren sims;
        const QHostAddress simAdresse(QStringLiteral("127.0.0.2"));
        const quint16 portA = testhilfe::freierPort(simAdresse);
        QVERIFY(sims.starte(m_tmp.filePath("a.ini"), controllerSzenario("11.11.11", "Boiler", "45"), portA));
        const quint16 portB = testhilfe::freierPort(simAdresse);
        QVERIFY(portB != portA);
        QVERIFY(sims.starte(m_tmp.filePath("b.ini"), controllerSzenario("22.22.22", "Cellar", "20"), portB));

        const QByteArray setting = "[SETTING]\nPORT=ETHERNET\nEthernetIPAddress=127.0.0.2\nEthernetPort="
            + QByteArray::number(portA) + "\nProtokoll=TCP\n";
        const QByteArray zweiter = "[Controller2]\nPORT=ETHERNET\nEthernetIPAddress=127.0.0.2\nEthernetPort="
            + QByteArray::number(portB) + "\nProtokoll=TCP\nName=Garage\n";
        testhilfe::passthroughAuf(testhilfe::freierPort());
        QStringList meldungen;
        auto a = testhilfe::programmMitEinstellungen(m_tmp.filePath("daten"), setting + zweiter, &meldungen);
        QVERIFY(a);
        const QString einstellungen = a->ordner().PfadDateienIntern + "VisuSetup.ini";
        // The program makes the second core from [Controller2] as it starts.
        a->starten();
        QCOMPARE(a->controller().size(), std::size_t(2));
        ControllerCore &erster = a->erster();
        ControllerCore &b = *a->controller()[1];
        QCOMPARE(b.sektion(), QStringLiteral("Controller2"));

        // The other one connects with the start; the user connects the first.
        QTRY_VERIFY_WITH_TIMEOUT(b.linkOffen(), 5000);
        QVERIFY(!erster.linkOffen());
        a->Text4Click();
        QTRY_VERIFY_WITH_TIMEOUT(erster.linkOffen() && b.linkOffen(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(b.key(), QStringLiteral("222222"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(erster.key(), QStringLiteral("111111"), 10000);

        ControllerBar *bar = a->form1()->controllerBar();
        QTRY_COMPARE_WITH_TIMEOUT(bar->count(), 2, 3000);
        QVERIFY(bar->isVisibleTo(a->form1()));
        QTRY_VERIFY_WITH_TIMEOUT(bar->knopf(1)->entry().label.contains("Garage"), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(bar->knopf(1)->entry().label.contains("222222"), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(bar->knopf(0)->entry().label.contains("111111"), 3000);
        QCOMPARE(bar->shown(), 0);

        // The first controller's pages.
        QTRY_VERIFY_WITH_TIMEOUT(dashboardText(*a).contains("45"), 15000);
        bild(*a, QStringLiteral("several-controllers-1.png"));
        a->form1()->Text5Click();
        QTRY_VERIFY_WITH_TIMEOUT(owdListe(*a).contains("Boiler"), 10000);

        // Choosing the other one in the bar shows its values and names.
        emit bar->chosen(1);
        QCOMPARE(a->gezeigtIndex(), 1);
        QCOMPARE(bar->shown(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(owdListe(*a).contains("Cellar"), 10000);
        QVERIFY(!owdListe(*a).contains("Boiler"));
        a->form1()->Text2Click();
        QTRY_VERIFY_WITH_TIMEOUT(dashboardText(*a).contains("20"), 15000);
        QVERIFY2(!dashboardText(*a).contains("45"), qPrintable(dashboardText(*a)));
        bild(*a, QStringLiteral("several-controllers-2.png"));

        // The ALARMS list is the shown controller's: the cellar has none, the boiler one.
        a->alarmFenster()->refresh();
        QCOMPARE(a->alarmFenster()->table->rowCount(), 0);

        // CONNECT acts on the shown controller; the other stays linked.
        QTRY_VERIFY_WITH_TIMEOUT(a->form1()->Rectangle8->isEnabled(), 3000);
        a->Text4Click();
        QTRY_VERIFY_WITH_TIMEOUT(!b.linkOffen(), 5000);
        QVERIFY(erster.linkOffen());
        QTRY_VERIFY_WITH_TIMEOUT(bar->knopf(1)->entry().state == ControllerBarState::State::NotConnected, 3000);
        // The boiler's 45 lies above its limit: the first stays linked and shows its alarm.
        QCOMPARE(bar->knopf(0)->entry().state, ControllerBarState::State::Alarms);

        // Closing the controller window while the other is shown leaves [SETTING] as it was.
        a->form6()->show();
        a->form6()->close();
        QCOMPARE(IniDatei(einstellungen).leseInt(QStringLiteral("SETTING"), QStringLiteral("EthernetPort"), 0), int(portA));

        // And back: the first controller's values again.
        emit bar->chosen(0);
        QCOMPARE(a->gezeigtIndex(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(dashboardText(*a).contains("45"), 15000);
        QVERIFY(erster.linkOffen());
        a->alarmFenster()->refresh();
        QCOMPARE(a->alarmFenster()->table->rowCount(), 1);
    }
};

QTEST_MAIN(TstMehrereController)
#include "tst_mehrerecontroller.moc"
