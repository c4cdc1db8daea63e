// Alarm state per channel (the instruments' limits, hysteresis, minimum duration), what an alarm
// says, the alarm record and its file, the ALARMS field, the settings and the notification
// throttle.
#include "health/logic/AlarmLog.h"
#include "health/logic/AlarmState.h"
#include "health/logic/HealthSettings.h"
#include "health/logic/HealthTexts.h"
#include "core/logic/IniDatei.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;

// Lets an AlarmInput travel through a column of a test table, which stores its cells as QVariant.
// It has to stand outside the namespace and ahead of the first use.
Q_DECLARE_METATYPE(velquor::AlarmInput)

class TestAlarms : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot once for each row that the slot of the same name with _data adds, so the
    // two names must stay in step.
    void condition_data();
    void condition();
    void hysteresisAndDuration_data();
    void hysteresisAndDuration();
    void digitalInputs_data();
    void digitalInputs();
    void valueText();
    void logKeepsTheLastThousandAcrossRestarts();
    void logFileIsTheOwnersOnly();
    void damagedRecord_data();
    void damagedRecord();
    void alarmFieldText_data();
    void alarmFieldText();
    void settingsAndThrottle();
    void muteList_data();
    void muteList();
    void settingsWrittenBackKeepOtherKeys();
};

// Milliseconds since the epoch in UTC. Recorded times start here because loading rejects entries
// older than AlarmLog::EarliestMs.
static constexpr qint64 Jan2024 = 1'704'067'200'000;

// What lo, hi and v mean depends on kind. For 1 to 5 they are limits and a reading; for 6, lo is
// the mask of inputs that alarm when off, hi the mask of those that alarm when on, and v holds the
// input bits; for 7, lo holds the condition bits and v a voltage. Members not set here, such as
// present, keep their defaults.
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

// The rows pin down the comparison for each kind. Reaching a limit is an alarm for kinds 1 and 3,
// while kind 2 has to go beyond it.
void TestAlarms::condition_data()
{
    QTest::addColumn<AlarmInput>("input");
    QTest::addColumn<bool>("alarm");
    QTest::newRow("bar inside") << in(1, 20, 80, 50) << false;
    QTest::newRow("bar on the lower limit") << in(1, 20, 80, 20) << true;
    QTest::newRow("bar on the upper limit") << in(1, 20, 80, 80) << true;
    // The limits -10 and 500 are cut to the scale of 0 to 100, so 100 reaches the upper one.
    // Compared with 500 it would be no alarm.
    QTest::newRow("bar limits pulled into the scale") << in(1, -10, 500, 100) << true;
    QTest::newRow("trend on a limit is no alarm") << in(2, 20, 80, 20) << false;
    QTest::newRow("trend beyond a limit") << in(2, 20, 80, 80.01) << true;
    QTest::newRow("bar chart on a limit") << in(3, 20, 80, 80) << true;
    QTest::newRow("lcd below") << in(4, 20, 80, 19) << true;
    // 90 is still inside the scale of 0 to 100; it alarms because it is above the limit of 80.
    QTest::newRow("gauge above the scale") << in(5, -5, 80, 90) << true;
    // Both limits at 0 mean that none are set. Taken literally, 50 would lie above an upper limit
    // of 0.
    QTest::newRow("no limits set") << in(1, 0, 0, 50) << false;
    // 79.996 becomes 80.00 and so reaches the limit. Without the rounding it would stay below.
    QTest::newRow("rounded to two decimals") << in(4, 20, 80, 79.996) << true;
    // Bit 0 is watched for being off and is clear in 1110, so it alarms; the three bits that are
    // set are in neither mask.
    QTest::newRow("inputs: off-mask input off") << in(6, 0b0001, 0, 0b1110) << true;
    QTest::newRow("inputs: off-mask input on") << in(6, 0b0001, 0, 0b0001) << false;
    QTest::newRow("inputs: on-mask input on") << in(6, 0, 0b1000, 0b1000) << true;
    QTest::newRow("inputs: no masks") << in(6, 0, 0, 0xFF) << false;
    // Built apart from the other rows because in() has no argument for present.
    AlarmInput absent = in(7, 1, 0, 5.0);
    absent.present = false;
    QTest::newRow("status: absent with bit 0") << absent << true;
    // Both condition bits are set, but the device is there and 5.0 is a good voltage, so neither
    // condition applies.
    QTest::newRow("status: present, voltage good") << in(7, 3, 0, 5.0) << false;
    QTest::newRow("status: bad voltage with bit 1") << in(7, 2, 0, 5.2) << true;
    // The same bad voltage as in the row above, but only bit 0 is set, and that one covers absence
    // alone.
    QTest::newRow("status: bad voltage without bit 1") << in(7, 1, 0, 5.2) << false;
    // 99 is beyond the limit of 80, yet kind 0 has nothing to watch.
    QTest::newRow("no instrument") << in(0, 20, 80, 99) << false;
}

void TestAlarms::condition()
{
    QFETCH(AlarmInput, input);
    QFETCH(bool, alarm);
    // The last two arguments stay at false and 0 for all rows, so that the result depends on the
    // input alone.
    QCOMPARE(alarmCondition(input, false, 0), alarm);
}

// Values of a bar (limits 20/80) at one per second; the changes they cause.
void TestAlarms::hysteresisAndDuration_data()
{
    QTest::addColumn<double>("hysteresis");
    QTest::addColumn<int>("delaySeconds");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QString>("changes"); // R raised, C cleared, . nothing
    // With neither hysteresis nor delay each crossing counts: 81 raises, 79 clears, 81 raises
    // again, 50 clears.
    QTest::newRow("defaults follow the instrument")
        << 0.0 << 0 << QList<double>{50, 81, 79, 81, 50} << ".RCRC";
    // The alarm holds down to 80 - 2 = 78. So 79 keeps it, the second 81 is no new alarm, and 77.9
    // ends it.
    QTest::newRow("hysteresis holds near the limit")
        << 2.0 << 0 << QList<double>{50, 81, 79, 81, 77.9} << ".R..C";
    // 81 is seen at second 1 and gone at second 2, which is less than the two seconds required, so
    // nothing is ever raised.
    QTest::newRow("short spike passes")
        << 0.0 << 2 << QList<double>{50, 81, 50, 50} << "....";
    // Beyond the limit from second 1, raised at second 3. The delay holds for clearing as well:
    // back inside from second 4, cleared at second 6.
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
        // The time is passed in, i seconds for value i, so the test needs no waiting and the
        // delays are exact.
        switch (s.update(5, 1, in(1, 20, 80, values[i]), i * 1000)) {
        case AlarmState::Change::Raised: got += u'R'; break;
        case AlarmState::Change::Cleared: got += u'C'; break;
        case AlarmState::Change::None: got += u'.'; break;
        }
    }
    QCOMPARE(got, changes);
    // Only one channel is ever fed, so the count must be 1 or 0, in agreement with that channel's
    // own state.
    QCOMPARE(s.activeCount(), int(s.inAlarm(5, 1)));
}

// Inputs 1..8 named A..H; masks: lower = alarm when off, upper = alarm when on.
void TestAlarms::digitalInputs_data()
{
    QTest::addColumn<AlarmInput>("input");
    QTest::addColumn<QString>("raised"); // the inputs that alarm
    QTest::addColumn<QString>("state");  // every watched input
    // A is on as well, but it is in neither mask and therefore appears in neither text.
    QTest::newRow("one input on that must be off") << in(6, 0, 0b0100, 0b0101) << "C on" << "C on";
    QTest::newRow("one input off that must be on") << in(6, 0b0001, 0, 0b0100) << "A off" << "A off";
    // D is on and must be off, A is off and must be on. C is watched and fine, so it shows up only
    // in the full state.
    QTest::newRow("two at once, watched third fine")
        << in(6, 0b0001, 0b1100, 0b1000) << "A off, D on" << "A off, C off, D on";
    QTest::newRow("all fine") << in(6, 0b0001, 0b0010, 0b0001) << "" << "A on, B off";
}

void TestAlarms::digitalInputs()
{
    QFETCH(AlarmInput, input);
    QFETCH(QString, raised);
    QFETCH(QString, state);
    // Inputs count from 1, so n = 1 gives A and belongs to bit 0 of the masks.
    const auto name = [](int n) { return QString(QChar(u'A' + n - 1)); };
    // With true only the alarming inputs are listed, with false all watched ones.
    QCOMPARE(digitalInputsText(input, true, name), raised);
    QCOMPARE(digitalInputsText(input, false, name), state);
}

void TestAlarms::valueText()
{
    AlarmEntry e;
    QCOMPARE(alarmValueText(e), QStringLiteral("0")); // not the empty text "#.##" gives 0
    e.value = 31.456;
    e.unit = QStringLiteral("°C");
    QCOMPARE(alarmValueText(e), QStringLiteral("31.46 °C"));
    // A detail replaces number and unit completely, although both are still set from the step
    // before.
    e.detail = QStringLiteral("Window on");
    QCOMPARE(alarmValueText(e), QStringLiteral("Window on"));
}

// Fills the record five entries past its capacity, clears and acknowledges, then saves and loads
// it into a second log. The two must be equal entry for entry.
void TestAlarms::logKeepsTheLastThousandAcrossRestarts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Alarms.json"));
    AlarmLog log;
    for (int i = 0; i < 1005; ++i) {
        AlarmEntry e;
        // One second apart, so that the time of an entry tells which one it is.
        e.raisedMs = Jan2024 + 1000LL * i;
        e.owd = 1 + i % 30;
        // OWD repeats every 30 entries and channel every 8, so a pair of the two returns after
        // 120, their least common multiple.
        e.channel = 1 + i % 8;
        // The comma and the quotes must survive being written as JSON and read back.
        e.owdName = QStringLiteral("Cellar, \"north\"");
        e.caption = QStringLiteral("Temperature °C");
        e.value = 21.25;
        // Units and details alternate in different rhythms, so the round trip covers entries with
        // both, with one and with neither.
        e.unit = i % 2 ? QStringLiteral("°C") : QString();
        e.detail = i % 3 ? QString() : QStringLiteral("Window on, Door off");
        log.raised(e);
    }
    QCOMPARE(int(log.entries().size()), AlarmLog::Capacity);
    QCOMPARE(log.entries().front().raisedMs, Jan2024 + 5000); // the oldest five dropped out
    // 2000 seconds after the start and thus later than the last entry, which was raised at 1004
    // seconds.
    const qint64 clearedAt = Jan2024 + 2'000'000;
    // Clearing ends all open entries of the channel, not just the newest.
    QVERIFY(log.cleared(log.entries().back().owd, log.entries().back().channel, clearedAt));
    // Nothing is open on that channel any more, so a second clear reports false and must not move
    // the time; that time is checked again after loading.
    QVERIFY(!log.cleared(log.entries().back().owd, log.entries().back().channel, clearedAt + 1));
    // Clearing does not acknowledge: all 1000 entries still wait for it.
    QCOMPARE(log.unacknowledged(), 1000);
    // The last entry is number 1004; with 884, 764 and so on down to 44, nine entries of its
    // channel are still in the record.
    QCOMPARE(log.activeCount(), 1000 - 9); // the last entry's channel recurs every 120 entries
    log.acknowledgeAll();
    QCOMPARE(log.unacknowledged(), 0);
    QVERIFY(log.save(path));

    AlarmLog back;
    const AlarmLog::LoadResult r = back.load(path);
    QCOMPARE(r.status, AlarmLog::LoadResult::Ok);
    QVERIFY(!r.keepFile());
    QVERIFY(back.entries() == log.entries());
    QCOMPARE(back.entries().back().clearedMs, clearedAt);
    // A missing folder makes saving fail; it is not created on the way.
    QVERIFY(!log.save(dir.filePath(QStringLiteral("no/such/folder/a.json"))));
}

// The record names the house's devices and when they alarmed: nobody else may read it, also
// when it replaces a file that others could read.
void TestAlarms::logFileIsTheOwnersOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Alarms.json"));
    AlarmLog log;
    AlarmEntry e;
    e.raisedMs = Jan2024;
    e.owd = 3;
    e.channel = 1;
    log.raised(e);
    // The rights nobody but the owner may have. Comparing the masked permissions with an empty set
    // shows that none of them is left.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QVERIFY(log.save(path));
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
    // Opens up the existing file on purpose: saving over it must not take over the rights of the
    // file it replaces.
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(log.save(path));
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
}

// What a record file holds; how much of it is kept. A good entry stands beside the bad one.
void TestAlarms::damagedRecord_data()
{
    // status judges the file as a whole, kept and rejected count its entries. One bad entry must
    // not cost the good one beside it, so such rows stay at Ok with 1 kept and 1 rejected.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("rejected");
    const QByteArray good = R"({"raised":1704067200000,"cleared":-1,"owd":3,"channel":1,"name":"Cellar",)"
                            R"("caption":"Temperature","value":31.5,"acknowledged":false})";
    const auto besideGood = [&](const QByteArray &bad) { return "[" + good + "," + bad + "]"; };
    // Replaces the value of one key in a copy of the good entry: withField("owd", "0") turns
    // "owd":3 into "owd":0. The old value is taken to end at the next comma or brace, so the good
    // entry must not have either inside a text.
    const auto withField = [&](const char *key, const QByteArray &v) {
        QByteArray e = good;
        const QByteArray k = QByteArray("\"") + key + "\":";
        const int at = e.indexOf(k) + k.size();
        const int end = e.indexOf(',', at) >= 0 ? e.indexOf(',', at) : e.indexOf('}', at);
        return besideGood(e.left(at) + v + e.mid(end));
    };
    using R = AlarmLog::LoadResult;
    QTest::newRow("a good record") << "[" + good + "]" << int(R::Ok) << 1 << 0;
    QTest::newRow("garbage") << QByteArray("\x89PNG\r\n garbage") << int(R::Damaged) << 0 << 0;
    QTest::newRow("cut off") << QByteArray("[{\"raised\": 1, ") << int(R::Damaged) << 0 << 0;
    // This is valid JSON, but the top level must be a list, so the entry in it is not picked up.
    QTest::newRow("an object instead of a list") << good << int(R::Damaged) << 0 << 0;
    // Nesting this deep must end as Damaged and must not exhaust the stack.
    QTest::newRow("200,000 levels deep") << QByteArray(200000, '[') + QByteArray(200000, ']') << int(R::Damaged) << 0 << 0;
    QTest::newRow("an entry that is a number") << besideGood("7") << int(R::Ok) << 1 << 1;
    // This row and the next sit just outside the permitted range of 1 to 30.
    QTest::newRow("OWD 0") << withField("owd", "0") << int(R::Ok) << 1 << 1;
    QTest::newRow("OWD 31") << withField("owd", "31") << int(R::Ok) << 1 << 1;
    // A fraction is rejected, not cut down to 2, which would put the alarm on another device.
    QTest::newRow("OWD 2.5") << withField("owd", "2.5") << int(R::Ok) << 1 << 1;
    QTest::newRow("OWD as text") << withField("owd", "\"3\"") << int(R::Ok) << 1 << 1;
    // The one odd value that is accepted: both entries are kept, and the test body checks that the
    // channel then lies within 1 to 8.
    QTest::newRow("channel 0, the main value of older records") << withField("channel", "0") << int(R::Ok) << 2 << 0;
    QTest::newRow("channel 9") << withField("channel", "9") << int(R::Ok) << 1 << 1;
    QTest::newRow("channel -1") << withField("channel", "-1") << int(R::Ok) << 1 << 1;
    // Far outside what a 64-bit integer holds, so it has to be rejected before any conversion.
    QTest::newRow("raised 1e300") << withField("raised", "1e300") << int(R::Ok) << 1 << 1;
    // A valid number, but earlier than AlarmLog::EarliestMs.
    QTest::newRow("raised in 1970") << withField("raised", "0") << int(R::Ok) << 1 << 1;
    // Written out in full, because withField can only replace a value and not remove a key.
    QTest::newRow("raised missing") << besideGood(R"({"owd":3,"channel":1,"cleared":-1,"value":1,"acknowledged":true})")
                                    << int(R::Ok) << 1 << 1;
    QTest::newRow("cleared -1e300") << withField("cleared", "-1e300") << int(R::Ok) << 1 << 1;
    QTest::newRow("value as text") << withField("value", "\"hot\"") << int(R::Ok) << 1 << 1;
    QTest::newRow("acknowledged as number") << withField("acknowledged", "1") << int(R::Ok) << 1 << 1;
    QTest::newRow("name as a list") << withField("name", "[1]") << int(R::Ok) << 1 << 1;
}

void TestAlarms::damagedRecord()
{
    QFETCH(QByteArray, content);
    QFETCH(int, status);
    QFETCH(int, kept);
    QFETCH(int, rejected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Alarms.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    AlarmLog log;
    const AlarmLog::LoadResult r = log.load(path);
    QCOMPARE(int(r.status), status);
    QCOMPARE(int(log.entries().size()), kept);
    QCOMPARE(r.rejected, rejected);
    // The file is to be kept as soon as anything in it was not taken over, be it the whole content
    // or a single entry.
    QCOMPARE(r.keepFile(), status != int(AlarmLog::LoadResult::Ok) || rejected > 0);
    // The reason is there exactly when the file is to be kept.
    QVERIFY(r.keepFile() == !r.reason.isEmpty());
    for (const AlarmEntry &e : log.entries()) {
        QVERIFY(e.owd >= 1 && e.owd <= 30);
        QVERIFY(e.channel >= 1 && e.channel <= 8); // the column it is shown in
        QVERIFY(e.raisedMs >= AlarmLog::EarliestMs);
    }
    // Loads into the log that may still hold entries from the row's file. A missing file has its
    // own status and leaves the log empty, not with the former entries.
    QCOMPARE(log.load(dir.filePath(QStringLiteral("missing.json"))).status, AlarmLog::LoadResult::Missing);
    QVERIFY(log.entries().empty());
}

// Unacknowledged alarms decide the look even when none is active any more; active ones count only
// after that. The compact text drops the word NEW and keeps the number, and the tool tip uses the
// singular for one alarm.
void TestAlarms::alarmFieldText_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("unacknowledged");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("compact");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("look");
    using L = AlarmField::Look;
    QTest::newRow("quiet") << 0 << 0 << "ALARMS 0" << "ALARMS 0" << "0 active alarms" << int(L::Quiet);
    QTest::newRow("acknowledged, still active") << 1 << 0 << "ALARMS 1" << "ALARMS 1" << "1 active alarm" << int(L::Active);
    QTest::newRow("one of three new") << 3 << 1 << "ALARMS 3 (1 NEW)" << "ALARMS 3 (1)"
                                      << "3 active alarms, 1 not acknowledged" << int(L::Unacknowledged);
    QTest::newRow("over, not yet seen") << 0 << 2 << "ALARMS 0 (2 NEW)" << "ALARMS 0 (2)"
                                        << "0 active alarms, 2 not acknowledged" << int(L::Unacknowledged);
}

void TestAlarms::alarmFieldText()
{
    QFETCH(int, active);
    QFETCH(int, unacknowledged);
    QFETCH(QString, text);
    QFETCH(QString, compact);
    QFETCH(QString, toolTip);
    QFETCH(int, look);
    const AlarmField f = alarmField(active, unacknowledged);
    QCOMPARE(f.text, text);
    QCOMPARE(f.compact, compact);
    QCOMPARE(f.toolTip, toolTip);
    QCOMPARE(int(f.look), look);
}

void TestAlarms::settingsAndThrottle()
{
    // Nothing loaded, so reading it yields the defaults: only the power-on filter is on.
    IniDatei leer;
    const HealthSettings d = HealthSettings::read(leer);
    QCOMPARE(d.staleSeconds, 0);
    QVERIFY(d.powerOnFilter);
    QVERIFY(!d.notify);
    QVERIFY(!d.autoReconnect);
    IniDatei ini;
    // AutoReconnect is read from [SETTING], the other keys from [Health].
    ini.ladeText(QStringLiteral("[Health]\nStaleSeconds=120\nPowerOnFilter=0\nNotify=1\n"
                                "AlarmHysteresis=-3\n[SETTING]\nAutoReconnect=1\n"));
    const HealthSettings s = HealthSettings::read(ini);
    QCOMPARE(s.staleSeconds, 120);
    QVERIFY(!s.powerOnFilter);
    QVERIFY(s.notify);
    QVERIFY(s.autoReconnect);
    QCOMPARE(s.hysteresis, 0.0); // a negative hysteresis makes no sense

    QVERIFY(s.muted.empty());

    NotifyThrottle t;
    // One notification per channel and 60 seconds. 59999 ms is refused and 60000 ms allowed, so
    // the refused attempt did not start the interval anew. Channel 3 has an interval of its own.
    QVERIFY(t.allow(1, 2, 0));
    QVERIFY(!t.allow(1, 2, 59999));
    QVERIFY(t.allow(1, 3, 59999));
    QVERIFY(t.allow(1, 2, 60000));
}

void TestAlarms::muteList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // as written back
    QTest::newRow("two channels") << "3.1,12.1" << "3.1,12.1";
    // Commas, semicolons and spaces all separate. Sorting goes by number, since as text 12.1 would
    // come before 3.1.
    QTest::newRow("sorted, once each") << "12.1, 3.2;3.2 3.1" << "3.1,3.2,12.1";
    QTest::newRow("main value counts as channel 1") << "3.0" << "3.1";
    // Left out in turn: OWD 0, OWD 31, channel 9, a letter, three parts, no channel, no OWD. Bad
    // parts do not spoil the good one at the end.
    QTest::newRow("out of range or not a pair left out") << "0.1,31.1,3.9,x,3.1.2,3,.1,4.2" << "4.2";
    QTest::newRow("empty") << "" << "";
}

void TestAlarms::muteList()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    const auto muted = HealthSettings::parseMuteList(text);
    // Compares the list after turning it back into text, which checks parsing and writing
    // together.
    QCOMPARE(HealthSettings::muteListText(muted), read);
    HealthSettings s;
    s.muted = muted;
    // Makes sure that OWD and channel are not swapped: 3.1 mutes channel 1 of OWD 3, not channel 3
    // of OWD 1.
    if (read.startsWith(QLatin1String("3.1")))
        QVERIFY(s.isMuted(3, 1) && !s.isMuted(1, 3));
}

// The settings window writes [Health] back: every key it owns, the rest of the file as it was.
void TestAlarms::settingsWrittenBackKeepOtherKeys()
{
    QTemporaryDir intern, exe;
    QFile shipped(exe.filePath(QStringLiteral("Dateien/VisuSetup.ini")));
    QVERIFY(QDir(exe.path()).mkpath(QStringLiteral("Dateien")));
    QVERIFY(shipped.open(QIODevice::WriteOnly));
    // Future is a key in [Health] that the settings do not know, and [Other] a foreign section.
    // Both must come through a save untouched.
    shipped.write("[SETTING]\nPORT=COM3\nAutoReconnect=1\n[Health]\nStaleSeconds=5\nFuture=keep me\n[Other]\na=b\n");
    shipped.close();
    const QString internPath = intern.path() + u'/';
    const QString exePath = exe.path() + u'/';

    HealthSettings s = HealthSettings::read(IniDatei(exe.filePath(QStringLiteral("Dateien/VisuSetup.ini"))));
    s.staleSeconds = 120;
    s.alarmDelaySeconds = 7;
    s.hysteresis = 0.5;
    s.notify = true;
    s.powerOnFilter = false;
    s.muted = {{3, 1}, {12, 1}};
    s.autoReconnect = false; // not the health settings' to write
    // The internal folder has no file yet, so the foreign keys found afterwards can only have come
    // from the shipped one.
    QVERIFY(s.save(internPath, exePath));

    const IniDatei back(internPath + QStringLiteral("VisuSetup.ini"));
    QCOMPARE(back.leseText(QStringLiteral("Health"), QStringLiteral("Mute"), {}), QStringLiteral("3.1,12.1"));
    QCOMPARE(back.leseText(QStringLiteral("Health"), QStringLiteral("Future"), {}), QStringLiteral("keep me"));
    QCOMPARE(back.leseText(QStringLiteral("Other"), QStringLiteral("a"), {}), QStringLiteral("b"));
    QCOMPARE(back.leseText(QStringLiteral("SETTING"), QStringLiteral("PORT"), {}), QStringLiteral("COM3"));
    HealthSettings again = HealthSettings::read(back);
    // Still true, as in the shipped file, although s had it at false: saving left the key alone.
    // It is then aligned by hand so that the comparison covers all the other settings.
    QVERIFY(again.autoReconnect);
    again.autoReconnect = false;
    QVERIFY(again == s);

    // An existing file that cannot be read is not replaced by one holding only [Health].
    QFile::remove(internPath + QStringLiteral("VisuSetup.ini"));
    // A folder under the file's name stands for something that exists but cannot be read as a
    // file.
    QVERIFY(QDir(intern.path()).mkdir(QStringLiteral("VisuSetup.ini")));
    QVERIFY(!s.save(internPath, exePath));
    QVERIFY(!s.save(QString(), exePath));
}

// Nothing here needs a widget or a display, so the main without a GUI is enough.
QTEST_GUILESS_MAIN(TestAlarms)
#include "tst_alarms.moc"
