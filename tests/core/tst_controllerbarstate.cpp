// What the controller bar says about each controller: its label, and its state with a short text
// and a colour role, from the link, the newest value's time and the alarm counts.
#include "core/logic/ControllerBarState.h"
#include "core/logic/IniDatei.h"

#include <QtTest>
#include <limits>

using namespace velquor;
using Bar = ControllerBarState;

// Checks ControllerBarState as a pure mapping from a Controller's fields, a stale limit and a
// given time to label, state, text and colour role. Data rows give times as seconds before a fixed
// now; vorJetzt turns them into the millisecond stamps the bar takes, so the expected texts stay
// the same on any day. The last test covers the step before that: a settings section goes through
// ControllerListe and fromConfig, then setLink lays the read model's link over it. The metatype
// declarations let the bar's enums serve as columns of the test data.
Q_DECLARE_METATYPE(Bar::Link)
Q_DECLARE_METATYPE(Bar::State)
Q_DECLARE_METATYPE(Bar::Role)

namespace {
// The fixed now in milliseconds. Both entry and entries get it as an argument, and the stamps in
// the rows are counted back from it.
constexpr qint64 Jetzt = 1'800'000'000'000;
constexpr qint64 S = 1000;
// A marker of its own is needed because negative seconds are valid input here: they mean a time
// after now, as in the row with the clock set back.
constexpr qint64 Nie = std::numeric_limits<qint64>::min(); // no time known
// Nie is tested before the arithmetic, since multiplying the smallest qint64 by 1000 would
// overflow. It becomes -1, the stamp for an unknown time. Otherwise 31 gives Jetzt - 31000, and
// -40 gives Jetzt + 40000, which lies in the future.
qint64 vorJetzt(qint64 sekunden) { return sekunden == Nie ? -1 : Jetzt - sekunden * S; }
}

class TstControllerBarState : public QObject {
    Q_OBJECT
private slots:
    void label_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("name and serial") << "Garage" << "98.76.54" << "10.0.0.5:5000" << "Garage · 98.76.54";
        QTest::newRow("serial alone") << "" << "98.76.54" << "10.0.0.5:5000" << "98.76.54";
        QTest::newRow("no serial yet: the link target") << "" << "" << "COM3" << "COM3";
        // The link target stands in for the missing serial only; the name still comes first.
        QTest::newRow("name, no serial yet") << "Garage" << "" << "10.0.0.5:5000" << "Garage · 10.0.0.5:5000";
        QTest::newRow("nothing known") << "" << "" << "" << "Controller 3";
        // The inner line break becomes one space, and the tab and space at the end are dropped.
        QTest::newRow("a line break in the name stays on one line") << "Gar\nage\t " << "1.2" << "" << "Gar age · 1.2";
    }
    void label()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QString, target);
        QFETCH(QString, erwartet);
        Bar::Controller c;
        // The number shows up only in the row where nothing else is known, as "Controller 3".
        c.number = 3;
        c.name = name;
        c.serialKey = key;
        c.linkTarget = target;
        QCOMPARE(Bar::label(c), erwartet);
        // The entry must carry the same text as the static function, so that the two cannot drift
        // apart.
        QCOMPARE(Bar(30).entry(c, Jetzt).label, erwartet);
    }

    void zustand_data()
    {
        QTest::addColumn<Bar::Link>("link");
        QTest::addColumn<bool>("vomNutzer");
        // Together with the last value this decides the silence: it counts from the later of the
        // two times.
        QTest::addColumn<qint64>("linkSeit");    // seconds before now; Nie: not known
        QTest::addColumn<qint64>("letzterWert"); // seconds before now; Nie: none
        QTest::addColumn<int>("aktiv");
        QTest::addColumn<int>("neu");
        QTest::addColumn<int>("staleSekunden");
        QTest::addColumn<Bar::State>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Bar::Role>("role");
        using L = Bar::Link;
        using St = Bar::State;
        using R = Bar::Role;
        // The qint64 casts in the rows below are needed because QTest checks each value against
        // its column's type, and a plain int would not match. Nie is a qint64 already.
        QTest::newRow("never linked") << L::Never << true << Nie << Nie << 0 << 0 << 30
                                      << St::NotConnected << "NOT CONNECTED" << R::Quiet;
        QTest::newRow("closed by the user") << L::Down << true << qint64(5) << qint64(6) << 0 << 0 << 30
                                            << St::NotConnected << "NOT CONNECTED" << R::Quiet;
        // Differs from the row above only in who closed the link: downByUser false turns the quiet
        // NOT CONNECTED into LINK LOST.
        QTest::newRow("lost") << L::Down << false << qint64(5) << qint64(6) << 0 << 0 << 30
                              << St::Lost << "LINK LOST" << R::Lost;
        // A lost link outranks alarms in state and role, but the counts must stay readable in the
        // text.
        QTest::newRow("lost with alarms keeps them in the text") << L::Down << false << qint64(5) << qint64(6) << 2 << 1 << 30
                                                                 << St::Lost << "LINK LOST · ALARMS 2 (1 NEW)" << R::Lost;
        // The value is 900 s old against a limit of 30, yet silence counts only while the link is
        // up.
        QTest::newRow("a long silence while down is not stale") << L::Down << true << qint64(500) << qint64(900) << 0 << 0 << 30
                                                                << St::NotConnected << "NOT CONNECTED" << R::Quiet;
        QTest::newRow("connected, fresh value") << L::Up << false << qint64(100) << qint64(2) << 0 << 0 << 30
                                                << St::Connected << "CONNECTED" << R::Good;
        // The limit itself still passes: 30 s is not more than 30, while 31 s in the next row is.
        QTest::newRow("silent exactly the limit: not yet") << L::Up << false << qint64(100) << qint64(30) << 0 << 0 << 30
                                                           << St::Connected << "CONNECTED" << R::Good;
        QTest::newRow("silent longer than the limit") << L::Up << false << qint64(100) << qint64(31) << 0 << 0 << 30
                                                      << St::Stale << "NO DATA 31 s" << R::Warning;
        // Whole minutes, rounded down: 185 s / 60 gives 3.
        QTest::newRow("silent for minutes") << L::Up << false << qint64(1000) << qint64(185) << 0 << 0 << 30
                                            << St::Stale << "NO DATA 3 min" << R::Warning;
        // 3 * 3600 + 5 = 10805 s, shown as 3 whole hours. The link is older, at 90000 s, so the
        // value's time is the one that counts.
        QTest::newRow("silent for hours") << L::Up << false << qint64(90000) << qint64(3 * 3600 + 5) << 0 << 0 << 30
                                          << St::Stale << "NO DATA 3 h" << R::Warning;
        // Without a value the silence runs from the link's start, so a new link gets the full 30 s
        // before it is called stale.
        QTest::newRow("no value since the link came up, within the limit") << L::Up << false << qint64(10) << Nie << 0 << 0 << 30
                                                                           << St::Connected << "CONNECTED" << R::Good;
        QTest::newRow("no value since the link came up, past the limit") << L::Up << false << qint64(45) << Nie << 0 << 0 << 30
                                                                         << St::Stale << "NO DATA 45 s" << R::Warning;
        // The value is 600 s old but the link only 10 s, so the silence is 10 s. Counting from the
        // value alone would show a reconnected controller as stale at once.
        QTest::newRow("an old value before a new link counts from the link")
            << L::Up << false << qint64(10) << qint64(600) << 0 << 0 << 30 << St::Connected << "CONNECTED" << R::Good;
        // A limit of 0 switches the check off; it does not mean that any silence is too long.
        QTest::newRow("no stale limit: never stale") << L::Up << false << qint64(9000) << qint64(9000) << 0 << 0 << 0
                                                     << St::Connected << "CONNECTED" << R::Good;
        // The silence comes out negative, -40 s, and must count as fresh.
        QTest::newRow("a value from the future (clock set back) is fresh")
            << L::Up << false << qint64(-50) << qint64(-40) << 0 << 0 << 30 << St::Connected << "CONNECTED" << R::Good;
        QTest::newRow("active alarms") << L::Up << false << qint64(100) << qint64(1) << 3 << 0 << 30
                                       << St::Alarms << "ALARMS 3" << R::Alarm;
        QTest::newRow("unacknowledged alarms") << L::Up << false << qint64(100) << qint64(1) << 3 << 1 << 30
                                               << St::Alarms << "ALARMS 3 (1 NEW)" << R::AlarmNew;
        // Unacknowledged alarms are enough for the alarm state, even with an active count of 0.
        QTest::newRow("only unacknowledged, none active") << L::Up << false << qint64(100) << qint64(1) << 0 << 2 << 30
                                                          << St::Alarms << "ALARMS 0 (2 NEW)" << R::AlarmNew;
        // 90 s of silence would be stale with a limit of 30, but the alarm decides the state.
        QTest::newRow("alarms come before silence") << L::Up << false << qint64(100) << qint64(90) << 1 << 0 << 30
                                                    << St::Alarms << "ALARMS 1" << R::Alarm;
    }
    void zustand()
    {
        QFETCH(Bar::Link, link);
        QFETCH(bool, vomNutzer);
        QFETCH(qint64, linkSeit);
        QFETCH(qint64, letzterWert);
        QFETCH(int, aktiv);
        QFETCH(int, neu);
        QFETCH(int, staleSekunden);
        Bar::Controller c;
        c.serialKey = QStringLiteral("98.76.54");
        c.link = link;
        c.downByUser = vomNutzer;
        c.linkSinceMs = vorJetzt(linkSeit);
        c.lastValueMs = vorJetzt(letzterWert);
        c.activeAlarms = aktiv;
        c.unacknowledgedAlarms = neu;
        Bar bar(staleSekunden);
        bar.controllers = {c};
        const QList<Bar::Entry> e = bar.entries(Jetzt);
        QCOMPARE(e.size(), 1);
        // QTEST compares with the named column of the current row, which is why these three
        // columns are not fetched above.
        QTEST(e[0].state, "state");
        QTEST(e[0].text, "text");
        QTEST(e[0].role, "role");
        // The first line of the tooltip is the label, here the serial key since no name is set.
        QVERIFY(e[0].toolTip.startsWith(QStringLiteral("98.76.54\n")));
        if (aktiv > 0 || neu > 0)
            QVERIFY2(e[0].toolTip.contains(QStringLiteral("active alarm")), qPrintable(e[0].toolTip));
    }

    // The read model's link and the configuration's section become the bar's input.
    void vonLeseModellUndEinstellungen_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<qint64>("since");
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<QString>("target");
        QTest::addColumn<Bar::Link>("link");
        QTest::addColumn<QString>("linkTarget");
        // A start time of -1 is what tells Never from Down; both have up false.
        QTest::newRow("before the first link") << false << qint64(-1) << true << "" << Bar::Link::Never << "10.0.0.6:5000";
        // The target the link reports wins over the configured one: port 5001 here, 5000 in the
        // settings.
        QTest::newRow("up, with its target") << true << Jetzt << false << "10.0.0.6:5001" << Bar::Link::Up << "10.0.0.6:5001";
        QTest::newRow("up, no target said: the configured one") << true << Jetzt << false << "" << Bar::Link::Up << "10.0.0.6:5000";
        QTest::newRow("closed") << false << Jetzt << true << "" << Bar::Link::Down << "10.0.0.6:5000";
        // Down covers both endings. Only byUser tells them apart, so it has to pass through
        // setLink unchanged.
        QTest::newRow("lost") << false << Jetzt << false << "" << Bar::Link::Down << "10.0.0.6:5000";
    }
    void vonLeseModellUndEinstellungen()
    {
        QFETCH(bool, up);
        QFETCH(qint64, since);
        QFETCH(bool, byUser);
        QFETCH(QString, target);
        IniDatei ini;
        // [Controller2] sets no EthernetPort, so the 5000 in the expected targets is the default.
        ini.ladeText(QStringLiteral("[SETTING]\nPORT=COM3\n[Controller2]\nPORT=ETHERNET\nEthernetIPAddress=10.0.0.6\nName=Garage\n"));
        const ControllerListe liste = ControllerListe::lese(ini);
        QCOMPARE(liste.eintraege.size(), 2);
        QCOMPARE(Bar::Controller::fromConfig(liste.eintraege[0]).linkTarget, QStringLiteral("COM3"));
        Bar::Controller c = Bar::Controller::fromConfig(liste.eintraege[1]);
        QCOMPARE(c.number, 2);
        QCOMPARE(c.name, QStringLiteral("Garage"));
        ControllerReadModel::Link l;
        l.up = up;
        l.sinceMs = since;
        l.byUser = byUser;
        l.target = target;
        // Called after fromConfig, because a link without a target keeps the configured one
        // already in linkTarget.
        c.setLink(l);
        QTEST(c.link, "link");
        QTEST(c.linkTarget, "linkTarget");
        QCOMPARE(c.downByUser, byUser);
        QCOMPARE(c.linkSinceMs, since);
    }
};

// The class with Q_OBJECT lives in this source file, so its moc output has to be included after
// it.
QTEST_GUILESS_MAIN(TstControllerBarState)
#include "tst_controllerbarstate.moc"
