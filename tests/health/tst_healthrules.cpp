// Stale devices, the 85 °C power-on value, the reconnect timing and the "since" texts, each with
// the caller's clock.
#include "health/logic/HealthTexts.h"
#include "health/logic/PowerOnFilter.h"
#include "health/logic/ReconnectBackoff.h"
#include "health/logic/StaleData.h"

#include <QtTest>

using namespace velquor;

class TestHealthRules : public QObject {
    Q_OBJECT
private slots:
    void staleLimitFollowsTheRhythm_data();
    void staleLimitFollowsTheRhythm();
    void outageIsNotLearnedAsRhythm();
    void disconnectedMarksNothingStaleAndRestartsTheCount();
    void powerOnValue_data();
    void powerOnValue();
    void backoffDoublesToAMinute();
    void sinceCarriesTheDateWhenNotToday_data();
    void sinceCarriesTheDateWhenNotToday();
};

// Values of OWD 1 at the given seconds, then the question whether it is stale at `at`.
void TestHealthRules::staleLimitFollowsTheRhythm_data()
{
    QTest::addColumn<QList<int>>("arrivals");
    QTest::addColumn<int>("fixedSeconds");
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("stale");
    QTest::newRow("never reported is not stale") << QList<int>{} << 0 << 1000 << false;
    QTest::newRow("fast device: at least 30 s") << QList<int>{0, 1, 2} << 0 << 32 << false;
    QTest::newRow("fast device stale after 30 s") << QList<int>{0, 1, 2} << 0 << 33 << true;
    QTest::newRow("slow device: three gaps") << QList<int>{0, 60, 120} << 0 << 300 << false;
    QTest::newRow("slow device stale after three gaps") << QList<int>{0, 60, 120} << 0 << 301 << true;
    QTest::newRow("longest gap counts") << QList<int>{0, 20, 21, 22} << 0 << 82 << false;
    QTest::newRow("fixed limit") << QList<int>{0, 60, 120} << 10 << 131 << true;
    QTest::newRow("fixed limit not yet") << QList<int>{0, 60, 120} << 10 << 130 << false;
}

void TestHealthRules::staleLimitFollowsTheRhythm()
{
    QFETCH(QList<int>, arrivals);
    QFETCH(int, fixedSeconds);
    QFETCH(int, at);
    QFETCH(bool, stale);
    StaleData s;
    s.setFixedLimitSeconds(fixedSeconds);
    for (int t : arrivals)
        s.valueArrived(1, qint64(t) * 1000);
    QCOMPARE(s.isStale(1, qint64(at) * 1000), stale);
    QCOMPARE(s.isStale(2, qint64(at) * 1000), false); // another OWD is untouched
    QCOMPARE(s.newestValueMs(), arrivals.isEmpty() ? -1 : qint64(arrivals.last()) * 1000);
}

void TestHealthRules::outageIsNotLearnedAsRhythm()
{
    StaleData s;
    for (int t = 0; t <= 50; t += 10)
        s.valueArrived(1, t * 1000);         // every 10 s: limit 30 s
    s.valueArrived(1, 600 * 1000);           // back after a 550 s outage
    QCOMPARE(s.limitMs(1), qint64(30000));
    QVERIFY(s.isStale(1, 631 * 1000));
}

void TestHealthRules::disconnectedMarksNothingStaleAndRestartsTheCount()
{
    StaleData s;
    s.valueArrived(3, 0);
    s.linkLost(5000);
    QVERIFY(s.disconnected());
    QCOMPARE(s.disconnectedSinceMs(), qint64(5000));
    s.linkLost(9000); // a failed retry keeps the first time
    QCOMPARE(s.disconnectedSinceMs(), qint64(5000));
    QVERIFY(!s.isStale(3, 100000));
    s.linkUp(200000);
    QVERIFY(!s.disconnected());
    QVERIFY(!s.isStale(3, 230000));  // silence counts from the reconnect
    QVERIFY(s.isStale(3, 230001));
    QCOMPARE(s.lastValueMs(3), qint64(0));  // the text still names the real last value
}

// Readings of one channel in order; the column says which pass.
void TestHealthRules::powerOnValue_data()
{
    QTest::addColumn<QList<double>>("readings");
    QTest::addColumn<bool>("temperature");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("vanishBeforeLast");
    QTest::addColumn<QList<bool>>("passes");
    QTest::newRow("first reading 85 held, next flows")
        << QList<double>{85.0, 21.5} << true << true << false << QList<bool>{false, true};
    QTest::newRow("jump to 85 held")
        << QList<double>{21.0, 85.0, 21.1} << true << true << false << QList<bool>{true, false, true};
    QTest::newRow("rise within the step passes")
        << QList<double>{80.0, 85.0} << true << true << false << QList<bool>{true, true};
    QTest::newRow("persisting 85 accepted at the second reading")
        << QList<double>{21.0, 85.0, 85.0, 85.0} << true << true << false
        << QList<bool>{true, false, true, true};
    QTest::newRow("85.004 shows as 85.00")
        << QList<double>{85.004} << true << true << false << QList<bool>{false};
    QTest::newRow("85.01 is a reading")
        << QList<double>{85.01} << true << true << false << QList<bool>{true};
    QTest::newRow("not a temperature")
        << QList<double>{85.0} << false << true << false << QList<bool>{true};
    QTest::newRow("switched off")
        << QList<double>{85.0} << true << false << false << QList<bool>{true};
    QTest::newRow("reappeared device: first reading again")
        << QList<double>{84.0, 85.0} << true << true << true << QList<bool>{true, false};
}

void TestHealthRules::powerOnValue()
{
    QFETCH(QList<double>, readings);
    QFETCH(bool, temperature);
    QFETCH(bool, enabled);
    QFETCH(bool, vanishBeforeLast);
    QFETCH(QList<bool>, passes);
    PowerOnFilter f;
    f.setEnabled(enabled);
    QList<bool> got;
    for (int i = 0; i < readings.size(); ++i) {
        if (vanishBeforeLast && i == readings.size() - 1)
            f.deviceVanished(4);
        got << f.accept(4, 2, readings[i], temperature);
    }
    QCOMPARE(got, passes);
    QVERIFY(f.accept(4, 3, 22.0, temperature)); // another channel keeps its own state
}

void TestHealthRules::backoffDoublesToAMinute()
{
    ReconnectBackoff b;
    QVERIFY(!b.waiting());
    b.linkLost(0);
    QList<qint64> tries;
    for (qint64 t = 0; t <= 300000; t += 100)
        if (b.due(t))
            tries << t;
    const QList<qint64> expected{1000, 3000, 7000, 15000, 31000, 63000, 123000, 183000, 243000};
    QCOMPARE(tries, expected);
    b.stop();
    QVERIFY(!b.waiting());
    b.linkLost(500000);
    QCOMPARE(b.dueMs(), qint64(501000)); // a new loss starts at one second again
}

void TestHealthRules::sinceCarriesTheDateWhenNotToday_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("then");
    QTest::addColumn<QString>("text");
    const QDate today(2026, 1, 1);
    QTest::newRow("today") << "en_GB" << QDateTime(today, QTime(0, 5)) << "00:05";
    QTest::newRow("a minute before midnight")
        << "en_GB" << QDateTime(today.addDays(-1), QTime(23, 59)) << "31/12/2025 23:59";
    QTest::newRow("a week ago, German") << "de_DE" << QDateTime(today.addDays(-7), QTime(8, 0)) << "25.12.25 08:00";
}

void TestHealthRules::sinceCarriesTheDateWhenNotToday()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, then);
    QFETCH(QString, text);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const qint64 now = QDateTime(QDate(2026, 1, 1), QTime(9, 30)).toMSecsSinceEpoch();
    const QString got = sinceText(then.toMSecsSinceEpoch(), now);
    QLocale::setDefault(before);
    QCOMPARE(got, text);
}

QTEST_GUILESS_MAIN(TestHealthRules)
#include "tst_healthrules.moc"
