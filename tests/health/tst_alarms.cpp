// Alarm state per channel (the instruments' limits, hysteresis, minimum duration), the alarm
// record and its file, and the notification throttle.
#include "health/logic/AlarmLog.h"
#include "health/logic/AlarmState.h"
#include "health/logic/HealthSettings.h"
#include "core/logic/IniDatei.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;

Q_DECLARE_METATYPE(velquor::AlarmInput)

class TestAlarms : public QObject {
    Q_OBJECT
private slots:
    void condition_data();
    void condition();
    void hysteresisAndDuration_data();
    void hysteresisAndDuration();
    void logKeepsTheLastThousandAcrossRestarts();
    void logFileDamagedOrUnwritable();
    void settingsAndThrottle();
};

static AlarmInput in(int kind, double lo, double hi, double v, double min = 0, double max = 100)
{
    AlarmInput a;
    a.kind = kind;
    a.min = min;
    a.max = max;
    a.alarmMin = lo;
    a.alarmMax = hi;
    a.value = v;
    return a;
}

void TestAlarms::condition_data()
{
    QTest::addColumn<AlarmInput>("input");
    QTest::addColumn<bool>("alarm");
    QTest::newRow("bar inside") << in(1, 20, 80, 50) << false;
    QTest::newRow("bar on the lower limit") << in(1, 20, 80, 20) << true;
    QTest::newRow("bar on the upper limit") << in(1, 20, 80, 80) << true;
    QTest::newRow("bar limits pulled into the scale") << in(1, -10, 500, 100) << true;
    QTest::newRow("trend on a limit is no alarm") << in(2, 20, 80, 20) << false;
    QTest::newRow("trend beyond a limit") << in(2, 20, 80, 80.01) << true;
    QTest::newRow("bar chart on a limit") << in(3, 20, 80, 80) << true;
    QTest::newRow("lcd below") << in(4, 20, 80, 19) << true;
    QTest::newRow("gauge above the scale") << in(5, -5, 80, 90) << true;
    QTest::newRow("no limits set") << in(1, 0, 0, 50) << false;
    QTest::newRow("rounded to two decimals") << in(4, 20, 80, 79.996) << true;
    QTest::newRow("inputs: off-mask input off") << in(6, 0b0001, 0, 0b1110) << true;
    QTest::newRow("inputs: off-mask input on") << in(6, 0b0001, 0, 0b0001) << false;
    QTest::newRow("inputs: on-mask input on") << in(6, 0, 0b1000, 0b1000) << true;
    QTest::newRow("inputs: no masks") << in(6, 0, 0, 0xFF) << false;
    AlarmInput absent = in(7, 1, 0, 5.0);
    absent.present = false;
    QTest::newRow("status: absent with bit 0") << absent << true;
    QTest::newRow("status: present, voltage good") << in(7, 3, 0, 5.0) << false;
    QTest::newRow("status: bad voltage with bit 1") << in(7, 2, 0, 5.2) << true;
    QTest::newRow("status: bad voltage without bit 1") << in(7, 1, 0, 5.2) << false;
    QTest::newRow("no instrument") << in(0, 20, 80, 99) << false;
}

void TestAlarms::condition()
{
    QFETCH(AlarmInput, input);
    QFETCH(bool, alarm);
    QCOMPARE(alarmCondition(input, false, 0), alarm);
}

// Values of a bar (limits 20/80) at one per second; the changes they cause.
void TestAlarms::hysteresisAndDuration_data()
{
    QTest::addColumn<double>("hysteresis");
    QTest::addColumn<int>("delaySeconds");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QString>("changes"); // R raised, C cleared, . nothing
    QTest::newRow("defaults follow the instrument")
        << 0.0 << 0 << QList<double>{50, 81, 79, 81, 50} << ".RCRC";
    QTest::newRow("hysteresis holds near the limit")
        << 2.0 << 0 << QList<double>{50, 81, 79, 81, 77.9} << ".R..C";
    QTest::newRow("short spike passes")
        << 0.0 << 2 << QList<double>{50, 81, 50, 50} << "....";
    QTest::newRow("lasting alarm raised after the delay")
        << 0.0 << 2 << QList<double>{50, 81, 82, 83, 50, 50, 50} << "...R..C";
}

void TestAlarms::hysteresisAndDuration()
{
    QFETCH(double, hysteresis);
    QFETCH(int, delaySeconds);
    QFETCH(QList<double>, values);
    QFETCH(QString, changes);
    AlarmState s;
    s.setHysteresis(hysteresis);
    s.setMinimumDurationMs(delaySeconds * 1000);
    QString got;
    for (int i = 0; i < values.size(); ++i) {
        switch (s.update(5, 1, in(1, 20, 80, values[i]), i * 1000)) {
        case AlarmState::Change::Raised: got += u'R'; break;
        case AlarmState::Change::Cleared: got += u'C'; break;
        case AlarmState::Change::None: got += u'.'; break;
        }
    }
    QCOMPARE(got, changes);
    QCOMPARE(s.activeCount(), int(s.inAlarm(5, 1)));
}

void TestAlarms::logKeepsTheLastThousandAcrossRestarts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Alarms.json"));
    AlarmLog log;
    for (int i = 0; i < 1005; ++i) {
        AlarmEntry e;
        e.raisedMs = 1000LL * i;
        e.owd = 1 + i % 30;
        e.channel = i % 9;
        e.owdName = QStringLiteral("Cellar, \"north\"");
        e.caption = QStringLiteral("Temperature °C");
        e.value = 21.25;
        log.raised(e);
    }
    QCOMPARE(int(log.entries().size()), AlarmLog::Capacity);
    QCOMPARE(log.entries().front().raisedMs, qint64(5000)); // the oldest five dropped out
    QVERIFY(log.cleared(log.entries().back().owd, log.entries().back().channel, 2000000));
    QVERIFY(!log.cleared(log.entries().back().owd, log.entries().back().channel, 2000001));
    QCOMPARE(log.unacknowledged(), 1000);
    log.acknowledgeAll();
    QCOMPARE(log.unacknowledged(), 0);
    QVERIFY(log.save(path));

    AlarmLog back;
    QVERIFY(back.load(path));
    QVERIFY(back.entries() == log.entries());
    QCOMPARE(back.entries().back().clearedMs, qint64(2000000));
}

void TestAlarms::logFileDamagedOrUnwritable()
{
    QTemporaryDir dir;
    AlarmLog log;
    QVERIFY(log.load(dir.filePath(QStringLiteral("missing.json"))));
    QVERIFY(log.entries().empty());
    const QString damaged = dir.filePath(QStringLiteral("damaged.json"));
    QFile f(damaged);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[{\"raised\": 1, ");
    f.close();
    QVERIFY(!log.load(damaged));
    QVERIFY(log.entries().empty());
    QVERIFY(!log.save(dir.filePath(QStringLiteral("no/such/folder/a.json"))));
}

void TestAlarms::settingsAndThrottle()
{
    IniDatei leer;
    const HealthSettings d = HealthSettings::read(leer);
    QCOMPARE(d.staleSeconds, 0);
    QVERIFY(d.powerOnFilter);
    QVERIFY(!d.notify);
    QVERIFY(!d.autoReconnect);
    IniDatei ini;
    ini.ladeText(QStringLiteral("[Health]\nStaleSeconds=120\nPowerOnFilter=0\nNotify=1\n"
                                "AlarmHysteresis=-3\n[SETTING]\nAutoReconnect=1\n"));
    const HealthSettings s = HealthSettings::read(ini);
    QCOMPARE(s.staleSeconds, 120);
    QVERIFY(!s.powerOnFilter);
    QVERIFY(s.notify);
    QVERIFY(s.autoReconnect);
    QCOMPARE(s.hysteresis, 0.0); // a negative hysteresis makes no sense

    NotifyThrottle t;
    QVERIFY(t.allow(1, 2, 0));
    QVERIFY(!t.allow(1, 2, 59999));
    QVERIFY(t.allow(1, 3, 59999));
    QVERIFY(t.allow(1, 2, 60000));
}

QTEST_GUILESS_MAIN(TestAlarms)
#include "tst_alarms.moc"
