// The health rules as the running program uses them: the 85 °C rule on the way in, alarms from
// the tables with their record surviving a restart, stale devices and the reconnect plan after a
// lost link, all on an injected clock.
#include "core/logic/OwdTabellen.h"
#include "health/logic/HealthMonitor.h"
#include "support/Schreibsperren.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;

Q_DECLARE_METATYPE(velquor::AlarmEntry)

namespace {
struct Rig {
    std::unique_ptr<OwdTabellen> t = std::make_unique<OwdTabellen>();
    qint64 now = 1'700'000'000'000;
    HealthMonitor m{*t, [this] { return now; }};

    Rig()
    {
        m.setTemperatureRule([](int owd, int) { return owd == 1; });
        t->OWD_Name[1] = QStringLiteral("Cellar");
        t->ProductsCsvOwdTypNr[1] = 1050;
        dashboardLoaded();
    }
    // What the dashboard loads 2 s after the first burst of a connection (CONNECT zeroes it):
    // OWD 1 channel 1 a bar from 0 to 100 with limits 20 and 80.
    void dashboardLoaded(double lo = 20, double hi = 80)
    {
        t->AutoOwdParametername[1][1] = QStringLiteral("Temperature");
        t->AutoOwdInstrumentTyp[1][1] = 1;
        t->AutoOWDMax[1][1] = 100;
        t->AutoOwdAlarmMin[1][1] = lo;
        t->AutoOWDAlarmMax[1][1] = hi;
        t->OWD_Kanal_vorhanden[1][1] = true;
        t->BeschriftungGeladen[1] = true;
    }
    // The link comes back: CONNECT empties the dashboard's tables until it reloads them.
    void reconnect()
    {
        m.linkChanged(true, false);
        t->Initialisierung();
        m.check();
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
    void reconnectKeepsAStandingAlarm();
    void absentDeviceAlarmsOnlyWhenAsked_data();
    void absentDeviceAlarmsOnlyWhenAsked();
    void digitalInputAlarmNamesTheInput();
    void mutedChannelRaisesNothing();
    void damagedRecordIsMovedAside_data();
    void damagedRecordIsMovedAside();
    void damagedRecordThatCannotBeMovedIsLeftAlone();
    void onlyReadingsSinceTheDeviceReappearedAreJudged_data();
    void onlyReadingsSinceTheDeviceReappearedAreJudged();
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
    QCOMPARE(r.m.unacknowledgedCount(), 1);
}

void TestHealthMonitor::noAlarmBeforeTheClassIsKnown()
{
    Rig r;
    r.t->ProductsCsvOwdTypNr[1] = 0; // the device list has not come yet: values are unscaled
    r.m.linkChanged(true, true);
    r.value(2150);
    QCOMPARE(r.m.unacknowledgedCount(), 0);
    r.t->ProductsCsvOwdTypNr[1] = 1050;
    r.m.check();
    QCOMPARE(r.m.unacknowledgedCount(), 0); // the stored value is still the unscaled one
    r.value(90);
    QCOMPARE(r.m.unacknowledgedCount(), 1);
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
        QCOMPARE(r.m.unacknowledgedCount(), 2);
        r.m.acknowledgeAll();
        QCOMPARE(r.m.unacknowledgedCount(), 0);
        QCOMPARE(r.m.activeAlarmCount(), 1); // acknowledged is not over
        r.value(50);
        r.value(95); // a third one, raised after the acknowledgement
        QCOMPARE(r.m.unacknowledgedCount(), 1);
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
    QCOMPARE(again.m.unacknowledgedCount(), 1);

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
    // It stays until a reading says otherwise, and then clears for MQTT too.
    Rig fourth;
    fourth.m.setAlarmFile(file);
    QSignalSpy cleared(&fourth.m, &HealthMonitor::alarmCleared);
    fourth.m.linkChanged(true, true);
    for (int i = 0; i < 3; ++i) {
        fourth.now += 1000;
        fourth.m.check();
    }
    QCOMPARE(fourth.m.alarmLog().entries().back().clearedMs, qint64(-1));
    QCOMPARE(fourth.m.activeAlarmCount(), 1);
    fourth.value(50);
    QVERIFY(fourth.m.alarmLog().entries().back().clearedMs >= 0);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(cleared.at(0).at(0).value<AlarmEntry>().owd, 1);
}

// A lost link, a stale device and the empty tables after CONNECT pause the judge: the standing
// alarm stays one entry, and only a received value inside the limits ends it.
void TestHealthMonitor::reconnectKeepsAStandingAlarm()
{
    Rig r;
    QSignalSpy raised(&r.m, &HealthMonitor::alarmRaised);
    QSignalSpy cleared(&r.m, &HealthMonitor::alarmCleared);
    r.m.linkChanged(true, true);
    r.value(90);
    QCOMPARE(raised.count(), 1);
    for (int round = 0; round < 2; ++round) {
        r.m.linkChanged(false, false);
        r.now += 120000;
        r.m.check();
        r.reconnect();
        r.now += 1000;
        r.m.check();
        // The first burst arrives before the dashboard has reloaded its settings.
        r.value(91);
        r.now += 2000;
        r.m.check();
        r.dashboardLoaded();
        r.value(92);
        r.now += 40000; // silent long enough to be stale
        r.m.check();
        QVERIFY(r.m.isStale(1));
    }
    QCOMPARE(raised.count(), 1);
    QCOMPARE(cleared.count(), 0);
    QCOMPARE(r.m.alarmLog().entries().size(), size_t(1));
    r.value(50);
    QCOMPARE(cleared.count(), 1);
    QVERIFY(r.m.alarmLog().entries().front().clearedMs >= 0);
}

// A device-status instrument set to alarm on an absent device judges the silence itself; other
// instruments of a silent device keep their state.
void TestHealthMonitor::absentDeviceAlarmsOnlyWhenAsked_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("mask");
    QTest::addColumn<bool>("raisedWhenSilent");
    QTest::newRow("status, alarm when absent") << 7 << 1.0 << true;
    QTest::newRow("status, voltage alarm only") << 7 << 2.0 << false;
    QTest::newRow("bar below its lower limit") << 1 << 30.0 << false;
}

void TestHealthMonitor::absentDeviceAlarmsOnlyWhenAsked()
{
    QFETCH(int, kind);
    QFETCH(double, mask);
    QFETCH(bool, raisedWhenSilent);
    Rig r;
    r.t->AutoOwdInstrumentTyp[1][1] = kind;
    r.t->AutoOwdAlarmMin[1][1] = mask;
    r.t->AutoOWDAlarmMax[1][1] = 100;
    QSignalSpy raised(&r.m, &HealthMonitor::alarmRaised);
    QSignalSpy cleared(&r.m, &HealthMonitor::alarmCleared);
    r.m.linkChanged(true, true);
    r.value(5.0); // a good supply voltage; below the bar's limit 30
    const int before = raised.count();
    r.now += 31000;
    r.m.check();
    QCOMPARE(raised.count() - before, int(raisedWhenSilent));
    QCOMPARE(cleared.count(), 0);
    r.value(5.0);
    QCOMPARE(cleared.count(), int(raisedWhenSilent)); // present again
}

// Inputs are named as the dashboard names them; the alarm says which one and how it stands.
void TestHealthMonitor::digitalInputAlarmNamesTheInput()
{
    Rig r;
    auto &t = *r.t;
    t.OWD_Name[12] = QStringLiteral("Inputs garage  ");
    t.ProductsCsvOwdTypNr[12] = 4010;
    t.BeschriftungGeladen[12] = true;
    t.OWD_Kanal_vorhanden[12][1] = true;
    t.AutoOwdInstrumentTyp[12][1] = 6;
    t.AutoOwdParametername[12][0] = QStringLiteral("Doors");
    for (int e = 1; e <= 8; ++e)
        t.AutoOwdParametername[12][e] = QString::number(e);
    t.AutoOwdParametername[12][3] = QStringLiteral("Window");
    t.AutoOwdAlarmMin[12][1] = 0b0001;  // input 1 must be on
    t.AutoOWDAlarmMax[12][1] = 0b0100;  // input 3 must be off
    QSignalSpy raised(&r.m, &HealthMonitor::alarmRaised);
    QSignalSpy cleared(&r.m, &HealthMonitor::alarmCleared);
    r.m.linkChanged(true, true);
    const auto inputs = [&](int bits) {
        r.m.wert({12, 1, 1, double(bits), r.now, true, true});
        r.m.check();
    };
    inputs(0b0101);
    QCOMPARE(raised.count(), 1);
    const AlarmEntry e = raised.at(0).at(0).value<AlarmEntry>();
    QCOMPARE(e.owdName, QStringLiteral("Inputs garage"));
    QCOMPARE(e.caption, QStringLiteral("Doors"));
    QCOMPARE(e.detail, QStringLiteral("Window on"));
    QCOMPARE(alarmValueText(r.m.alarmLog().entries().back()), QStringLiteral("Window on"));
    inputs(0b0001);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(cleared.at(0).at(0).value<AlarmEntry>().detail, QStringLiteral("Input 1 on, Window off"));
    inputs(0b0000);
    QCOMPARE(r.m.alarmLog().entries().back().detail, QStringLiteral("Input 1 off"));
}

// Muting ends the channel's standing alarm and raises no new one; unmuted, it alarms again.
void TestHealthMonitor::mutedChannelRaisesNothing()
{
    Rig r;
    QSignalSpy raised(&r.m, &HealthMonitor::alarmRaised);
    QSignalSpy cleared(&r.m, &HealthMonitor::alarmCleared);
    r.m.linkChanged(true, true);
    r.value(90);
    HealthSettings s;
    s.muted = {{1, 1}};
    r.m.applySettings(s);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(r.m.activeAlarmCount(), 0);
    r.value(95);
    r.value(10);
    QCOMPARE(raised.count(), 1);
    r.m.applySettings(HealthSettings{});
    r.value(10);
    QCOMPARE(raised.count(), 2);
}

namespace {
QByteArray fileContent(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}
const QByteArray GoodEntry = R"({"raised":1704067200000,"cleared":-1,"owd":4,"channel":2,"name":"Heating",)"
                             R"("caption":"Flow","value":75,"acknowledged":true})";
} // namespace

// A record that is not what the program wrote is kept aside as it was, the user is told, and a
// new one starts; what was good in it is carried on.
void TestHealthMonitor::damagedRecordIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("carried");
    QTest::newRow("garbage") << QByteArray("{{{ not json") << 0;
    QTest::newRow("an object instead of a list") << GoodEntry << 0;
    QTest::newRow("200,000 levels deep") << QByteArray(200000, '[') + QByteArray(200000, ']') << 0;
    QTest::newRow("an entry dated 1e300 beside a good one")
        << "[" + GoodEntry + R"(,{"raised":1e300,"cleared":-1,"owd":0,"channel":1,"value":1,"acknowledged":false}])" << 1;
}

void TestHealthMonitor::damagedRecordIsMovedAside()
{
    QFETCH(QByteArray, content);
    QFETCH(int, carried);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Alarms.json"));
    writeFile(file, content);
    Rig r;
    QSignalSpy damaged(&r.m, &HealthMonitor::alarmFileDamaged);
    r.m.setAlarmFile(file);
    QCOMPARE(damaged.count(), 1);
    QCOMPARE(damaged.at(0).at(0).toString(), file);
    const QString aside = damaged.at(0).at(1).toString();
    QVERIFY(aside.startsWith(file + QStringLiteral(".damaged-")));
    QVERIFY(!damaged.at(0).at(2).toString().isEmpty());
    QCOMPARE(fileContent(aside), content);
    QVERIFY(!QFile::exists(file));
    QCOMPARE(int(r.m.alarmLog().entries().size()), carried);

    r.m.linkChanged(true, true);
    r.value(90);
    AlarmLog written;
    QCOMPARE(written.load(file).status, AlarmLog::LoadResult::Ok);
    QCOMPARE(int(written.entries().size()), carried + 1);
    QCOMPARE(written.entries().back().owd, 1);
    QCOMPARE(fileContent(aside), content);
}

void TestHealthMonitor::damagedRecordThatCannotBeMovedIsLeftAlone()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Alarms.json"));
    writeFile(file, "garbage");
    testhilfe::NurLesbar sperre(dir.path());
    if (!sperre.wirkt())
        QSKIP("the folder cannot be made read-only here");
    Rig r;
    QSignalSpy damaged(&r.m, &HealthMonitor::alarmFileDamaged);
    QSignalSpy failed(&r.m, &HealthMonitor::alarmFileFailed);
    r.m.setAlarmFile(file);
    sperre.aufheben();
    QCOMPARE(damaged.count(), 1);
    QCOMPARE(damaged.at(0).at(1).toString(), QString());
    r.m.linkChanged(true, true);
    r.value(90);
    QCOMPARE(r.m.alarmLog().entries().size(), size_t(1)); // kept in memory
    QCOMPARE(failed.count(), 0);
    QCOMPARE(fileContent(file), QByteArray("garbage"));
}

void TestHealthMonitor::onlyReadingsSinceTheDeviceReappearedAreJudged_data()
{
    QTest::addColumn<bool>("throughReconnect");
    QTest::newRow("controller restarted") << true;
    QTest::newRow("device stale, then back") << false;
}

// A reading from before the device vanished is not judged against what the slot holds now.
void TestHealthMonitor::onlyReadingsSinceTheDeviceReappearedAreJudged()
{
    QFETCH(bool, throughReconnect);
    Rig r;
    QSignalSpy raised(&r.m, &HealthMonitor::alarmRaised);
    r.m.linkChanged(true, true);
    r.value(50);
    if (throughReconnect) {
        r.m.linkChanged(false, false);
        r.reconnect();
    } else {
        r.now += 31000;
        r.m.check();
        QVERIFY(r.m.isStale(1));
    }
    r.dashboardLoaded(60, 80); // another device in the slot, or other limits
    for (int i = 0; i < 3; ++i) {
        r.now += 1000;
        r.m.check();
    }
    QCOMPARE(raised.count(), 0);
    r.value(70);
    QCOMPARE(raised.count(), 0);
    r.value(50);
    QCOMPARE(raised.count(), 1);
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
