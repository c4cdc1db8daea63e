// The times the recorder stores: each value's arrival, not the recorder's clock; one millisecond
// apart in the order of arrival where values share one (a flood on one channel), without
// searching; the clock set back; a file opened again; and ending within a time, counting what was
// not written.

#include "support/HistorieHilfen.h"

#include <QRegularExpression>
#include <QtTest>

using namespace velquor::historie;
using namespace testhilfe;

using Zeiten = QList<qint64>;

class TstRekorderZeiten : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_lauf = 0;
    QString neuerOrdner() { return testhilfe::neuerOrdner(m_tmp, m_lauf); }

private slots:
    void jederWertBehaeltSeineAnkunft()
    {
        // The recorder's clock says something else: the values keep the times they arrived at,
        // and their names start with the first of them.
        const QString ordner = neuerOrdner();
        Aufnahme a(ordner);
        a.jetzt = utc("2027-01-04T12:00:00Z");
        a.rec->setzeMetadatenQuelle([](int, int) { return Metadaten{QStringLiteral("Boiler"), 1050, {}}; });
        a.rec->setzeController(QStringLiteral("k"));
        const qint64 t0 = utc("2027-01-04T11:59:00.125Z");
        for (int i = 0; i < 3; ++i)
            a.rec->wert(1, 1, 20.0 + i, t0 + i * 250);
        a.rec->flush();
        const QString datei = a.rec->datei(QStringLiteral("k"));
        QCOMPARE(sql(datei, "SELECT t FROM raw ORDER BY t"),
                 (QStringList{QString::number(t0), QString::number(t0 + 250), QString::number(t0 + 500)}));
        QCOMPARE(sql(datei, "SELECT since FROM meta"), QStringList{QString::number(t0)});
        QCOMPARE(sql(datei, "SELECT t, n FROM minute"), QStringList{QStringLiteral("%1|3").arg(utc("2027-01-04T11:59:00Z"))});
    }

    void eigeneZeitJeWert_data()
    {
        // Arrival times in order (-1: the recorder ends and a new one opens the file) and the
        // times stored, value by value. Each sequence runs twice: every value in a transaction of
        // its own, and all in one transaction (the recorder writes a batch sorted by channel and
        // time) between the values of another channel.
        QTest::addColumn<Zeiten>("ankuenfte");
        QTest::addColumn<Zeiten>("gespeichert");
        QTest::addColumn<bool>("einStapel");
        const auto zeile = [](const char *name, const Zeiten &ankuenfte, const Zeiten &gespeichert) {
            QTest::addRow("%s, one transaction each", name) << ankuenfte << gespeichert << false;
            QTest::addRow("%s, one batch", name) << ankuenfte << gespeichert << true;
        };
        zeile("three in one millisecond", {1000, 1000, 1000, 1005}, {1000, 1001, 1002, 1005});
        zeile("a flood runs ahead, in order", {1000, 1000, 1001, 1001, 1002, 1010}, {1000, 1001, 1002, 1003, 1004, 1010});
        zeile("clock set back: own time", {10000, 10001, 5000, 5001}, {10000, 10001, 5000, 5001});
        zeile("set back onto stored rows: the next free millisecond", {10000, 10001, 5000, 10000, 10000},
              {10000, 10001, 5000, 10002, 10003});
        zeile("set back by one onto a run", {100, 100, 99, 100, 100}, {100, 101, 99, 102, 103});
        zeile("opened again in the same millisecond", {1000, 1001, -1, 1001, 1500}, {1000, 1001, 1002, 1500});
    }

    void eigeneZeitJeWert()
    {
        QFETCH(Zeiten, ankuenfte);
        QFETCH(Zeiten, gespeichert);
        QFETCH(bool, einStapel);
        const QString ordner = neuerOrdner();
        auto a = std::make_unique<Aufnahme>(ordner);
        a->rec->setzeController(QStringLiteral("k"));
        int i = 0;
        for (qint64 t : ankuenfte) {
            if (t < 0) {
                a->rec->flush();
                a.reset();
                a = std::make_unique<Aufnahme>(ordner);
                a->rec->setzeController(QStringLiteral("k"));
                continue;
            }
            if (einStapel)
                a->wert(t, 2, 1, 7); // another channel in between, earlier in the sort
            a->wert(t, 1, 1, i++);
            if (einStapel)
                a->wert(t, 3, 1, 7); // and one later
            if (!einStapel)
                a->rec->flush(); // each its own transaction: the recorder remembers across them
        }
        a->rec->flush();
        QStringList erwartet;
        for (qint64 t : gespeichert)
            erwartet << QString::number(t);
        // The values are 0, 1, 2, ... in order of arrival.
        const QString datei = a->rec->datei(QStringLiteral("k"));
        QCOMPARE(sql(datei, "SELECT t FROM raw WHERE series = 11 ORDER BY value"), erwartet);
        QCOMPARE(sql(datei, "SELECT sum(n) FROM minute WHERE series = 11"), QStringList{QString::number(i)});
    }

    void flutAufEinemKanal()
    {
        // 30,000 values on one channel in 3 s, ten in each millisecond: every one is stored, in
        // the order they arrived, each a millisecond after the one before.
        const QString ordner = neuerOrdner();
        Aufnahme a(ordner);
        a.rec->setzeController(QStringLiteral("k"));
        const qint64 t0 = utc("2027-01-04T12:00:00Z");
        constexpr int n = 30'000;
        for (int i = 0; i < n; ++i)
            a.rec->wert(1, 1, i, t0 + i / 10);
        QVERIFY(a.rec->flush());
        const QString datei = a.rec->datei(QStringLiteral("k"));
        const QByteArray spanne = "SELECT count(*), min(t) - " + QByteArray::number(t0) + ", max(t) - "
            + QByteArray::number(t0) + " FROM raw";
        QCOMPARE(sql(datei, spanne.constData()),
                 QStringList{QStringLiteral("%1|0|%2").arg(n).arg(n - 1)});
        // In order of arrival: no value stored before one that arrived earlier.
        QCOMPARE(sql(datei, "SELECT count(*) FROM raw AS a JOIN raw AS b ON b.series = a.series AND b.t = a.t + 1 WHERE b.value < a.value"),
                 QStringList{"0"});
        QCOMPARE(sql(datei, "SELECT sum(n) FROM minute"), QStringList{QString::number(n)});
        QCOMPARE(a.rec->verworfen(), 0u);
    }

    void beendenMitFrist_data()
    {
        QTest::addColumn<int>("frist");
        QTest::addColumn<bool>("alle");
        QTest::newRow("no time: what is left is counted") << 0 << false;
        QTest::newRow("time enough: everything written") << 120'000 << true;
    }

    void beendenMitFrist()
    {
        // 200,000 values waiting when the recorder is ended: those written and those counted as
        // not written add up to all of them, and a value after the end is counted too.
        QFETCH(int, frist);
        QFETCH(bool, alle);
        const QString ordner = neuerOrdner();
        Aufnahme a(ordner);
        a.rec->setzeController(QStringLiteral("k"));
        constexpr int n = 200'000;
        for (int i = 0; i < n; ++i)
            a.rec->wert(1 + i % 30, i % 9, i, 1000 + i);
        if (!alle)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^History: \\d+ values could not be written before the end$")));
        const quint64 rest = a.rec->beenden(frist);
        const qint64 geschrieben = sql(a.rec->datei(QStringLiteral("k")), "SELECT count(*) FROM raw").value(0).toLongLong();
        QVERIFY2(geschrieben + qint64(rest) == n, qPrintable(QStringLiteral("%1 + %2").arg(geschrieben).arg(rest)));
        QCOMPARE(rest == 0, alle);
        QVERIFY(geschrieben > 0); // the first slice is always written
        QCOMPARE(a.rec->verworfen(), rest);
        a.rec->wert(1, 1, 1.0, 5'000'000);
        QCOMPARE(a.rec->verworfen(), rest + 1);
        QCOMPARE(a.rec->beenden(frist), rest); // once is enough
        QVERIFY(!a.rec->flush()); // nothing is written any more, and nobody waits for it
        QVERIFY(!a.rec->loeschen(QStringLiteral("k")));
    }

};

QTEST_GUILESS_MAIN(TstRekorderZeiten)
#include "tst_rekorderzeiten.moc"
