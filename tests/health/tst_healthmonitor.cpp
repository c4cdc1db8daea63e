// The health rules as the running program uses them: the 85 °C rule on the way in, alarms from
// the tables with their record surviving a restart, stale devices and the reconnect plan after a
// lost link, all on an injected clock.
#include "core/logic/OwdTabellen.h"
#include "health/logic/HealthMonitor.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;

namespace {
struct Rig {
    std::unique_ptr<OwdTabellen> t = std::make_unique<OwdTabellen>();
    qint64 now = 1'700'000'000'000;
    HealthMonitor m{*t, [this] { return now; }};

    Rig()
    {
        m.setTemperatureRule([](int owd, int) { return owd == 1; });
        // OWD 1 channel 1: a bar from 0 to 100 with limits 20 and 80.
        t->OWD_Name[1] = QStringLiteral("Cellar");
        t->ProductsCsvOwdTypNr[1] = 1050;
        t->AutoOwdParametername[1][1] = QStringLiteral("Temperature");
        t->AutoOwdInstrumentTyp[1][1] = 1;
        t->AutoOWDMax[1][1] = 100;
        t->AutoOwdAlarmMin[1][1] = 20;
        t->AutoOWDAlarmMax[1][1] = 80;
        t->OWD_Kanal_vorhanden[1][1] = true;
    }
    // What the interpreter and the value road do with a main value of OWD 1: the alarm judge
    // takes it only once it is scaled by a known class.
    bool value(double v)
    {
        if (!m.acceptValue(1, 0, v))
            return false;
        t->OWD_Kanal_Wert[1][1] = float(v);
        const Messwert w{1, 0, 1, v, now, t->ProductsCsvOwdTypNr[1] > 0, true};
        if (w.fuerAussen())
            m.wert(w);
        m.check();
        return true;
    }
};
} // namespace

class TestHealthMonitor : public QObject {
    Q_OBJECT
private slots:
    void powerOnValueNeverReachesAlarms();
    void noAlarmBeforeTheClassIsKnown();
    void alarmRecordSurvivesARestart();
    void staleAndDisconnected();
    void reconnectOnlyAfterALoss_data();
    void reconnectOnlyAfterALoss();
};

void TestHealthMonitor::powerOnValueNeverReachesAlarms()
{
    Rig r;
    r.m.linkChanged(true, true);
    QSignalSpy raised(&r.m, &HealthMonitor::alarmRaised);
    QVERIFY(!r.value(85.0));  // first reading after the link opened
    QCOMPARE(raised.count(), 0);
    QVERIFY(r.value(21.0));
    QVERIFY(!r.value(85.0));  // a jump
    QVERIFY(r.value(85.0));   // and it persists: real, and an alarm
    QCOMPARE(raised.count(), 1);
    QCOMPARE(r.m.alarmCount(), 1);
}

void TestHealthMonitor::noAlarmBeforeTheClassIsKnown()
{
    Rig r;
    r.t->ProductsCsvOwdTypNr[1] = 0; // the device list has not come yet: values are unscaled
    r.m.linkChanged(true, true);
    r.value(2150);
    QCOMPARE(r.m.alarmCount(), 0);
    r.t->ProductsCsvOwdTypNr[1] = 1050;
    r.m.check();
    QCOMPARE(r.m.alarmCount(), 0); // the stored value is still the unscaled one
    r.value(90);
    QCOMPARE(r.m.alarmCount(), 1);
}

void TestHealthMonitor::alarmRecordSurvivesARestart()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Alarms.json"));
    {
        Rig r;
        r.m.setAlarmFile(file);
        r.m.linkChanged(true, true);
        r.value(50);
        r.value(90);
        r.now += 5000;
        r.value(50);
        r.value(10);
        QCOMPARE(r.m.alarmLog().entries().size(), size_t(2));
        QCOMPARE(r.m.alarmCount(), 2);
        r.m.acknowledgeAll();
        r.value(50);
        r.value(95); // a third one, raised after the acknowledgement
        QCOMPARE(r.m.alarmCount(), 1);
    }
    Rig again;
    again.m.setAlarmFile(file);
    const auto &e = again.m.alarmLog().entries();
    QCOMPARE(e.size(), size_t(3));
    QCOMPARE(e[0].owdName, QStringLiteral("Cellar"));
    QCOMPARE(e[0].caption, QStringLiteral("Temperature"));
    QCOMPARE(e[0].value, 90.0);
    QCOMPARE(e[0].clearedMs - e[0].raisedMs, qint64(5000));
    QVERIFY(e[0].acknowledged);
    QVERIFY(!e[2].acknowledged);
    QCOMPARE(again.m.alarmCount(), 1);

    // The alarm that was active at the end goes on in its entry, and clears there.
    again.m.linkChanged(true, true);
    QSignalSpy raised(&again.m, &HealthMonitor::alarmRaised);
    again.value(96);
    QCOMPARE(e.size(), size_t(3));
    QCOMPARE(raised.count(), 0);
    again.value(50);
    QVERIFY(e[2].clearedMs >= 0);

    // One that is over by the time the program runs again is cleared at the first check.
    {
        Rig third;
        third.m.setAlarmFile(file);
        third.m.linkChanged(true, true);
        third.value(95);
        QCOMPARE(third.m.alarmLog().entries().size(), size_t(4));
    }
    Rig fourth;
    fourth.m.setAlarmFile(file);
    fourth.m.linkChanged(true, true);
    fourth.value(50);
    QVERIFY(fourth.m.alarmLog().entries().back().clearedMs >= 0);
}

void TestHealthMonitor::staleAndDisconnected()
{
    Rig r;
    r.m.linkChanged(true, true);
    r.value(21);
    r.now += 31000;
    r.m.check();
    QVERIFY(r.m.isStale(1));
    QVERIFY(!r.value(85.0)); // back after being stale: a first reading again
    QVERIFY(!r.m.isStale(1));
    r.m.linkChanged(false, false);
    QVERIFY(r.m.stale().disconnected());
    QVERIFY(!r.m.isStale(1)); // disconnected, not stale
}

void TestHealthMonitor::reconnectOnlyAfterALoss_data()
{
    QTest::addColumn<bool>("autoReconnect");
    QTest::addColumn<bool>("byUser");
    QTest::addColumn<bool>("tries");
    QTest::newRow("lost with the option on") << true << false << true;
    QTest::newRow("the user's own disconnect") << true << true << false;
    QTest::newRow("option off") << false << false << false;
}

void TestHealthMonitor::reconnectOnlyAfterALoss()
{
    QFETCH(bool, autoReconnect);
    QFETCH(bool, byUser);
    QFETCH(bool, tries);
    Rig r;
    HealthSettings s;
    s.autoReconnect = autoReconnect;
    r.m.applySettings(s);
    r.m.linkChanged(true, true);
    r.m.linkChanged(false, byUser);
    r.now += 999;
    QVERIFY(!r.m.reconnectDue());
    r.now += 1;
    QCOMPARE(r.m.reconnectDue(), tries);
    QCOMPARE(r.m.reconnectWaiting(), tries);
    if (tries) {
        r.now += 1999; // the try failed: the next one two seconds later
        QVERIFY(!r.m.reconnectDue());
        r.now += 1;
        QVERIFY(r.m.reconnectDue());
        r.m.linkChanged(true, false);
        QVERIFY(!r.m.reconnectWaiting());
    }
}

QTEST_GUILESS_MAIN(TestHealthMonitor)
#include "tst_healthmonitor.moc"
