// The recorder with a clock the test sets: what lands in the raw table and the rollups for
// different arrival patterns, retention, names that change and names not yet settled, the
// bounded queue, which file a value goes to, and the one-time correction of files of version 0.

#include "support/HistorieHilfen.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

using namespace velquor::historie;
using namespace testhilfe;

namespace {

// Feeds a recorder with values at chosen times and reads back the SQLite files it leaves, either
// as plain rows through sql() or through Abfrage. A typical test sets a controller key, queues
// values with wert() and calls flush() before it looks, because the key picks the file and the
// flush brings the queued values into it. Tests that write files take their folder from
// neuerOrdner(), so the same short keys can be used again and again. A function ending in _data
// supplies the rows for the test of the same name. Some tests call the functions for merging,
// deleting, file names and loss messages directly, without a recorder.
struct Ankunft {
    // Arrival in milliseconds since the epoch, UTC. Several entries of a list may share one time.
    qint64 t;
    double w;
};
using Ankuenfte = QList<Ankunft>;

// A minute or hour row as "HH:mm lo hi mean n" in UTC.
QStringList rollups(const QString &datei, const char *tabelle)
{
    // The text starts with month and day as well, so that the rows around midnight can be told
    // apart: "12-31 23:59 1 2 1.5 2".
    QStringList v;
    Abfrage a(datei);
    // Fixed to OWD 1, channel 2, the one channel ankunftsmuster() records. Any table name other
    // than "hour" reads the minutes.
    const Reihe r = a.leseRollups(1, 2, 0, std::numeric_limits<qint64>::max() / 2,
                                  qstrcmp(tabelle, "hour") == 0 ? Aufloesung::Stunde : Aufloesung::Minute);
    for (size_t i = 0; i < r.size(); ++i)
        v << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(QDateTime::fromMSecsSinceEpoch(r.t[i], Qt::UTC).toString(QStringLiteral("MM-dd HH:mm")))
                 .arg(r.lo[i])
                 .arg(r.hi[i])
                 .arg(r.wert[i])
                 .arg(r.n[i]);
    return v;
}

} // namespace

// Needed before addColumn and QFETCH can carry the list as test data; the macro has to stand
// outside the anonymous namespace.
Q_DECLARE_METATYPE(Ankuenfte)

class TstRekorder : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Handed to the helper together with the temporary directory. The rows of ankunftsmuster() all
    // use the key 4711 and count what is in the table, so two calls must not give the same folder.
    int m_lauf = 0;
    // The qualified name is required: inside the class, a plain neuerOrdner would find this member
    // and not the helper.
    QString neuerOrdner() { return testhilfe::neuerOrdner(m_tmp, m_lauf); }

private slots:
    void ankunftsmuster_data()
    {
        QTest::addColumn<Ankuenfte>("ankuenfte");
        QTest::addColumn<int>("roh");
        QTest::addColumn<QStringList>("minuten");
        QTest::addColumn<QStringList>("stunden");

        // On a full minute and hour, so the buckets of the rows below can be worked out from the
        // offsets alone.
        const qint64 t0 = utc("2026-12-14T10:00:00.000Z");
        Ankuenfte stetig;
        // Values repeat 0 to 59, so a full minute has the mean 1770 / 60 = 29.5. The hour adds the
        // half minute of 0 to 29: (1770 + 1770 + 435) / 150 = 26.5.
        for (int i = 0; i < 150; ++i)
            stetig << Ankunft{t0 + i * 1000, double(i % 60)};
        QTest::newRow("steady, one a second for 2.5 minutes")
            << stetig << 150 << QStringList{"12-14 10:00 0 59 29.5 60", "12-14 10:01 0 59 29.5 60", "12-14 10:02 0 29 14.5 30"}
            << QStringList{"12-14 10:00 0 59 26.5 150"};

        Ankuenfte buendel;
        // Values sharing a millisecond are stored one millisecond apart. From 59.900 s, the first
        // 100 values (0 to 99) fill the rest of 10:00 and the other 200 run on into 10:01, which
        // gives the two minute rows expected below.
        for (int i = 0; i < 300; ++i)
            buendel << Ankunft{t0 + 59'900, double(i)}; // all in one millisecond, across a minute
        QTest::newRow("burst of 300 in one millisecond keeps every value")
            << buendel << 300 << QStringList{"12-14 10:00 0 99 49.5 100", "12-14 10:01 100 299 199.5 200"}
            << QStringList{"12-14 10:00 0 299 149.5 300"};

        QTest::newRow("gap of 20 minutes leaves no rows between")
            << Ankuenfte{{t0, 1.0}, {t0 + 30'000, 3.0}, {t0 + 20 * 60'000, 5.0}} << 3
            << QStringList{"12-14 10:00 1 3 2 2", "12-14 10:20 5 5 5 1"} << QStringList{"12-14 10:00 1 5 3 3"};

        // Half a second before the new year. Adding 499 gives 23:59:59.999, still the old minute;
        // adding 500 gives exactly 00:00:00.000, which belongs to the new one. A bucket thus
        // includes its start and excludes its end.
        const qint64 mitternacht = utc("2026-12-31T23:59:59.500Z");
        QTest::newRow("around midnight at the turn of the year")
            << Ankuenfte{{mitternacht, 1.0}, {mitternacht + 499, 2.0}, {mitternacht + 500, 4.0}} << 3
            << QStringList{"12-31 23:59 1 2 1.5 2", "01-01 00:00 4 4 4 1"}
            << QStringList{"12-31 23:00 1 2 1.5 2", "01-01 00:00 4 4 4 1"};

        // Clocks in Central Europe go from 02:00 to 03:00 at 01:00 UTC; UTC buckets run on.
        const qint64 umstellung = utc("2026-03-29T00:59:30.000Z");
        Ankuenfte sommerzeit;
        // Arrivals at 00:59:30, 00:59:50, 01:00:10 and 01:00:30 UTC, two on each side of the
        // change.
        for (int i = 0; i < 4; ++i)
            sommerzeit << Ankunft{umstellung + i * 20'000, double(10 + i)};
        QTest::newRow("daylight-saving change")
            << sommerzeit << 4 << QStringList{"03-29 00:59 10 11 10.5 2", "03-29 01:00 12 13 12.5 2"}
            << QStringList{"03-29 00:00 10 11 10.5 2", "03-29 01:00 12 13 12.5 2"};
    }

    void ankunftsmuster()
    {
        QFETCH(Ankuenfte, ankuenfte);
        QFETCH(int, roh);
        QFETCH(QStringList, minuten);
        QFETCH(QStringList, stunden);

        const QString ordner = neuerOrdner();
        Aufnahme a(ordner);
        a.rec->setzeController(QStringLiteral("4711"));
        // Split into two transactions in the middle: a minute written twice must merge.
        for (int i = 0; i < ankuenfte.size(); ++i) {
            // OWD 1 and channel 2 make series 12, the number the query on the raw table below
            // uses: ten times the OWD plus the channel.
            a.wert(ankuenfte[i].t, 1, 2, ankuenfte[i].w);
            if (i == ankuenfte.size() / 2)
                a.rec->flush();
        }
        // Writes the second part. In the steady row the first flush came after value 76, in the
        // middle of 10:01, so that minute reaches 60 values only if the second transaction adds to
        // the stored row and does not replace it. In the gap row it is the hour that is merged
        // this way.
        a.rec->flush();
        const QString datei = a.rec->datei(QStringLiteral("4711"));
        QCOMPARE(sql(datei, "SELECT count(*) FROM raw WHERE series = 12"), QStringList{QString::number(roh)});
        QCOMPARE(rollups(datei, "minute"), minuten);
        QCOMPARE(rollups(datei, "hour"), stunden);
        // Values sharing a millisecond must not be counted as lost either.
        QCOMPARE(a.rec->verworfen(), 0u);
    }

    // The first pair gives (1 * 3 + 4 * 1) / 4 = 7/4, where a plain mean of the two means would
    // give 2.5. The second gives (10 * 2 + 20 * 2) / 4 = 15. A merged row keeps the start of its
    // range as its time, takes the smallest lo and the largest hi, and adds up the counts.
    void langeBereicheFassenRollupsZusammen()
    {
        // Four hours merged by two: means weighted by their counts, the widest band.
        Reihe r;
        r.aufloesung = Aufloesung::Stunde;
        r.t = {0, StundeMs, 2 * StundeMs, 3 * StundeMs};
        r.wert = {1.0, 4.0, 10.0, 20.0};
        r.lo = {0.0, 3.0, 9.0, 15.0};
        r.hi = {2.0, 5.0, 11.0, 25.0};
        r.n = {3, 1, 2, 2};
        fasseZusammen(r, 2 * StundeMs);
        QCOMPARE(r.t, (std::vector<qint64>{0, 2 * StundeMs}));
        QCOMPARE(r.wert, (std::vector<double>{7.0 / 4.0, 15.0}));
        QCOMPARE(r.lo, (std::vector<double>{0.0, 9.0}));
        QCOMPARE(r.hi, (std::vector<double>{5.0, 25.0}));
        QCOMPARE(r.n, (std::vector<qint64>{4, 4}));
    }

    // A packed value is stored as its hundredths: 21.37f becomes the integer 2137. Reading must go
    // back through single precision, since double(21.37f) is not the double 21.37. For the same
    // reason 0.1, given as a double, must not be packed: it would come back as double(0.1f), a
    // different number.
    void werteKommenGenauZurueck()
    {
        // Hundredths in single precision are packed as integers; everything else stays a REAL.
        const QList<double> werte{double(21.37f), double(-0.01f), 0.0, double(2350.0f), double(1e-7f), 0.1,
                                  123456.789, -273.15, double(float(1.0 / 3.0)), 1e300};
        const QString ordner = neuerOrdner();
        Aufnahme a(ordner);
        a.rec->setzeController(QStringLiteral("k"));
        for (int i = 0; i < werte.size(); ++i)
            a.wert(1000 + i, 3, 0, werte[i]);
        // Its time lies inside the range read below, so a stored NaN would show up as one row too
        // many.
        a.rec->wert(3, 0, std::nan(""), 2000); // not a value: skipped
        a.rec->flush();
        Abfrage q(a.rec->datei(QStringLiteral("k")));
        const Reihe r = q.leseRoh(3, 0, 0, 1'000'000);
        QCOMPARE(r.size(), size_t(werte.size()));
        for (int i = 0; i < werte.size(); ++i)
            QCOMPARE(r.wert[size_t(i)], werte[i]); // exact, not fuzzy
        QCOMPARE(sql(q.offen() ? a.rec->datei("k") : QString(), "SELECT typeof(value) FROM raw LIMIT 1"),
                 QStringList{"integer"});
    }

    void aufbewahrung_data()
    {
        // Zero days means no limit. The clean-up runs at noon and a half on 12-14: 30 days back is
        // 11-14, so 10-01 and 11-01 go; 60 days back is 10-15, so only 10-01 goes.
        QTest::addColumn<int>("rawDays");
        QTest::addColumn<int>("rollupDays");
        QTest::addColumn<QStringList>("rohTage");
        QTest::addColumn<QStringList>("minutenTage");

        QTest::newRow("defaults: raw 30 days, rollups for ever")
            << 30 << 0 << QStringList{"12-04", "12-14"} << QStringList{"10-01", "11-01", "12-04", "12-14"};
        QTest::newRow("rollups for 60 days") << 30 << 60 << QStringList{"12-04", "12-14"}
                                             << QStringList{"11-01", "12-04", "12-14"};
        QTest::newRow("raw for ever") << 0 << 0 << QStringList{"10-01", "11-01", "12-04", "12-14"}
                                      << QStringList{"10-01", "11-01", "12-04", "12-14"};
    }

    void aufbewahrung()
    {
        QFETCH(int, rawDays);
        QFETCH(int, rollupDays);
        QFETCH(QStringList, rohTage);
        QFETCH(QStringList, minutenTage);

        RekorderEinstellungen e;
        e.rawDays = rawDays;
        e.rollupDays = rollupDays;
        e.loeschStapel = 1; // one row per transaction: the clean-up goes on over many of them
        Aufnahme a(neuerOrdner(), e);
        a.rec->setzeController(QStringLiteral("k"));
        for (const char *tag : {"2026-10-01T12:00:00Z", "2026-11-01T12:00:00Z", "2026-12-04T12:00:00Z",
                                "2026-12-14T12:00:00Z"})
            a.wert(utc(tag), 1, 1, 1.0);
        a.rec->flush();
        // The age of a row counts from this clock, not from the real date, so it has to be set
        // before bereinigen() is called.
        a.jetzt = utc("2026-12-14T12:30:00Z");
        a.rec->bereinigen();
        const QString datei = a.rec->datei(QStringLiteral("k"));
        // Turns each stored time into its UTC day. With one value a day, every day in the result
        // stands for one row.
        const auto tage = [&](const char *q) {
            QStringList v;
            for (const QString &ms : sql(datei, q))
                v << QDateTime::fromMSecsSinceEpoch(ms.toLongLong(), Qt::UTC).toString(QStringLiteral("MM-dd"));
            return v;
        };
        QCOMPARE(tage("SELECT t FROM raw ORDER BY t"), rohTage);
        QCOMPARE(tage("SELECT t FROM minute ORDER BY t"), minutenTage);
    }

    void namenWerdenBeiAenderungGespeichert()
    {
        Aufnahme a(neuerOrdner());
        Metadaten m{QStringLiteral("Cellar"), 2100, QStringLiteral("Temperature")};
        // Captures m by reference, so changing m.name further down changes the answer to the next
        // question.
        a.rec->setzeMetadatenQuelle([&](int owd, int kanal) {
            return owd == 2 && kanal == 1 ? m : Metadaten{};
        });
        a.rec->setzeController(QStringLiteral("k"));
        a.wert(1000, 2, 1, 1.0);
        a.rec->flush();
        a.wert(2000, 2, 1, 2.0); // unchanged: no new row
        a.rec->flush();
        m.name = QStringLiteral("Cellar, north");
        a.wert(3000, 2, 1, 3.0);
        a.rec->flush();
        QCOMPARE(sql(a.rec->datei("k"), "SELECT series, since, name, class, caption FROM meta ORDER BY since"),
                 (QStringList{"21|1000|Cellar|2100|Temperature", "21|3000|Cellar, north|2100|Temperature"}));
        Abfrage q(a.rec->datei("k"));
        // One millisecond before the second row begins, so the old name still applies. A name
        // holds from its since until the next row's, while kanaele() gives the latest one.
        QCOMPARE(q.namen(2, 1).bei(2999).name, QStringLiteral("Cellar"));
        QCOMPARE(q.kanaele().at(0).meta.name, QStringLiteral("Cellar, north"));
    }

    void namenErstWennSieFeststehen()
    {
        // The source does not know the names yet, then knows them; after a reconnect it does not
        // know them again for a while, then knows the same ones: one row, valid from the first value.
        Aufnahme a(neuerOrdner());
        std::optional<Metadaten> antwort;
        int fragen = 0;
        // An empty optional says that the names are not settled yet. Nothing is stored for it and
        // the question stays open; the row written later still starts at 1000, the first value
        // recorded without a name.
        a.rec->setzeMetadatenQuelle([&](int, int) {
            ++fragen;
            return antwort;
        });
        const Metadaten wohnzimmer{QStringLiteral("Living room"), 2100, QStringLiteral("Temperature")};
        a.rec->setzeController(QStringLiteral("k"));
        a.wert(1000, 1, 1, 1.0);
        a.rec->flush();
        a.rec->metadatenPruefen(); // no new value: asked again all the same
        // An exact count: one question for the value at 1000 and one from metadatenPruefen(). It
        // must be compared before the next value, which leads to more questions.
        QCOMPARE(fragen, 2);
        antwort = wohnzimmer;
        a.wert(2000, 1, 1, 2.0);
        a.rec->flush();
        a.rec->setzeController(QString()); // the link drops
        antwort.reset();
        // The same key again leads to the same file. The unsettled answer at 3000 must not be
        // taken for a change of name, and the known one at 4000 equals the stored row, so no
        // second row is added.
        a.rec->setzeController(QStringLiteral("k"));
        a.wert(3000, 1, 1, 3.0);
        a.rec->flush();
        antwort = wohnzimmer;
        a.wert(4000, 1, 1, 4.0);
        a.rec->flush();
        const QString datei = a.rec->datei(QStringLiteral("k"));
        QCOMPARE(sql(datei, "SELECT series, since, name, class, caption FROM meta"),
                 QStringList{"11|1000|Living room|2100|Temperature"});
        QCOMPARE(sql(datei, "SELECT count(*) FROM raw"), QStringList{"4"});
    }

    void alteDateiWirdEinmalKorrigiert_data()
    {
        QTest::addColumn<int>("version");            // the file's version when it is opened again
        QTest::addColumn<QStringList>("oeffnungen"); // "write" as the recorder opens, "read" as window and export
        QTest::addColumn<bool>("korrigiert");
        QTest::newRow("version 0, opened for recording") << 0 << QStringList{"write"} << true;
        QTest::newRow("version 0, opened for reading") << 0 << QStringList{"read"} << true;
        QTest::newRow("version 0, opened again and again: divided once") << 0 << QStringList{"write", "read", "write"} << true;
        QTest::newRow("version 1: untouched") << 1 << QStringList{"write", "read"} << false;
    }

    // Makes an old file by recording with the current code and setting the result back with
    // alsVersion0(), then opens it in the given ways and compares the tables directly. The
    // correction divides by 100 where the channel is 0 and the class valid at the time of the
    // value lies in 2000 to 2999 or 3100 to 3399. Opening alone has to bring it about, as nothing
    // else is done to the file in between.
    void alteDateiWirdEinmalKorrigiert()
    {
        QFETCH(int, version);
        QFETCH(QStringList, oeffnungen);
        QFETCH(bool, korrigiert);

        // Recorded as Velquor did before version 1: main values (channel 0) unscaled, channel 1 scaled.
        const qint64 t0 = utc("2026-12-14T10:00:00Z");
        QHash<int, int> klasse{{1, 2100}, {2, 1050}, {3, 1050}};
        // The first and last class of each corrected range, each with its neighbour just outside.
        // OWD 4 to 11 become series 40 to 110, which keeps them apart from the three devices
        // checked row by row.
        const QList<int> grenzen{1999, 2000, 2999, 3000, 3099, 3100, 3399, 3400}; // on OWD 4..11
        for (int i = 0; i < grenzen.size(); ++i)
            klasse[4 + i] = grenzen[i];
        QString datei;
        {
            // The block ends the recorder before the file is set back and opened again; only the
            // path is kept.
            Aufnahme a(neuerOrdner());
            a.rec->setzeMetadatenQuelle([&](int owd, int) { return Metadaten{QStringLiteral("Dev"), klasse[owd], {}}; });
            a.rec->setzeController(QStringLiteral("alt"));
            a.wert(t0, 1, 0, 2450.0);
            a.wert(t0 + 1000, 1, 0, 2437.5);
            a.wert(t0, 1, 1, 24.5);
            a.wert(t0, 2, 0, 2450.0);
            a.wert(t0, 3, 0, 500.0);
            for (int i = 0; i < grenzen.size(); ++i)
                a.wert(t0, 4 + i, 0, 100.0);
            // Writes the first values while OWD 3 still has class 1050. Without this, its value at
            // t0 could still be waiting when the class changes, and the file might not hold both
            // classes with their times.
            a.rec->flush();
            klasse[3] = 3150; // OWD 3 changes its class an hour later
            // A whole hour later, so the new value gets a minute row and an hour row of its own.
            // No rollup row then mixes values of the two classes, and each can be divided or left
            // as a whole.
            a.wert(t0 + StundeMs, 3, 0, 700.0);
            a.rec->flush();
            datei = a.rec->datei(QStringLiteral("alt"));
        }
        QCOMPARE(sql(datei, "PRAGMA user_version"), QStringList{"1"}); // a new file starts at the version
        if (version == 0)
            QVERIFY(alsVersion0(datei));

        // Each opening is closed again before the next, the reading one by the end of its block.
        // The row with several openings shows that a second one does not divide again.
        for (const QString &wie : oeffnungen) {
            if (wie == u"write") {
                Oeffnung o = oeffneZumSchreiben(datei);
                QVERIFY(o.db);
                schliesse(o.db);
            } else {
                Abfrage q(datei);
                QVERIFY(q.offen());
            }
        }

        // Times are compared relative to t0, which keeps the expected rows short: 3600000 is the
        // value an hour later.
        const QByteArray ab = QByteArray::number(t0);
        QStringList ist;
        for (const char *tabelle : {"raw", "minute", "hour"}) {
            const QByteArray spalten = qstrcmp(tabelle, "raw") == 0 ? "value" : "lo, hi, total, n";
            ist += sql(datei, "SELECT '" + QByteArray(tabelle) + "', series, t - " + ab + ", " + spalten + " FROM "
                                  + tabelle + " WHERE series < 40 ORDER BY series, t");
        }
        // The raw table holds hundredths, so 2450.0 reads 245000, while the rollups hold the
        // values themselves. The column total is a sum, not a mean: 2450 + 2437.5 = 4887.5.
        // Dividing it by 100 along with lo and hi keeps the mean right, and n must not change.
        const QStringList vorher{
            "raw|10|0|245000", "raw|10|1000|243750", "raw|11|0|2450", "raw|20|0|245000", "raw|30|0|50000",
            "raw|30|3600000|70000",
            "minute|10|0|2437.5|2450.0|4887.5|2", "minute|11|0|24.5|24.5|24.5|1", "minute|20|0|2450.0|2450.0|2450.0|1",
            "minute|30|0|500.0|500.0|500.0|1", "minute|30|3600000|700.0|700.0|700.0|1",
            "hour|10|0|2437.5|2450.0|4887.5|2", "hour|11|0|24.5|24.5|24.5|1", "hour|20|0|2450.0|2450.0|2450.0|1",
            "hour|30|0|500.0|500.0|500.0|1", "hour|30|3600000|700.0|700.0|700.0|1"};
        // Divided: hundredths stay integers where they can, 24.375 becomes a REAL; channel 1,
        // class 1050 and OWD 3 before its change stay as they were.
        const QStringList nachher{
            "raw|10|0|2450", "raw|10|1000|24.375", "raw|11|0|2450", "raw|20|0|245000", "raw|30|0|50000",
            "raw|30|3600000|700",
            "minute|10|0|24.375|24.5|48.875|2", "minute|11|0|24.5|24.5|24.5|1", "minute|20|0|2450.0|2450.0|2450.0|1",
            "minute|30|0|500.0|500.0|500.0|1", "minute|30|3600000|7.0|7.0|7.0|1",
            "hour|10|0|24.375|24.5|48.875|2", "hour|11|0|24.5|24.5|24.5|1", "hour|20|0|2450.0|2450.0|2450.0|1",
            "hour|30|0|500.0|500.0|500.0|1", "hour|30|3600000|7.0|7.0|7.0|1"};
        QCOMPARE(ist, korrigiert ? nachher : vorher);
        // Classes 1999, 2000, 2999, 3000, 3099, 3100, 3399, 3400.
        QCOMPARE(sql(datei, "SELECT group_concat(value, ' ') FROM (SELECT value FROM raw WHERE series >= 40 ORDER BY series)"),
                 QStringList{korrigiert ? "10000 100 100 10000 10000 100 100 10000" : "10000 10000 10000 10000 10000 10000 10000 10000"});
        // The raised version is what marks the file as done; a later opening sees 1 and leaves the
        // values alone.
        QCOMPARE(sql(datei, "PRAGMA user_version"), QStringList{"1"});
        // What is read back is what the program shows now.
        Abfrage q(datei);
        // Reading tells the two forms in the raw table apart: the integer 2450 comes back as 24.5,
        // the REAL 24.375 as it is.
        QCOMPARE(q.leseRoh(1, 0, 0, t0 * 2).wert, (std::vector<double>{korrigiert ? 24.5 : 2450.0, korrigiert ? 24.375 : 2437.5}));
    }

    void volleWarteschlangeVerwirftDieAeltesten()
    {
        RekorderEinstellungen e;
        e.kapazitaet = 10;
        Aufnahme a(neuerOrdner(), e);
        // Has to exist before values are lost, as a spy records only what is emitted after its
        // creation.
        QSignalSpy verloren(a.rec.get(), &Rekorder::werteVerloren);
        a.rec->setzeController(QStringLiteral("k"));
        // Times 1000 to 1024 go into a queue of 10. Each value beyond that pushes out the oldest,
        // so 1000 to 1014 are lost and 1015 to 1024 reach the file.
        for (int i = 0; i < 25; ++i)
            a.wert(1000 + i, 1, 0, i);
        QCOMPARE(a.rec->verworfen(), 15u);
        // Must be announced before the flush that causes the warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("15 values were lost")));
        QVERIFY(a.rec->flush());
        QCOMPARE(sql(a.rec->datei("k"), "SELECT min(t) - 1000, count(*) FROM raw"), QStringList{"15|10"});
        // The disk took the rest: one report of the whole loss, with the times of the values lost.
        QTRY_COMPARE(verloren.count(), 1);
        // Number lost, first and last time lost, and false for a loss that is over, the
        // counterpart of dauertAn in verlustText().
        QCOMPARE(verloren.at(0), (QVariantList{quint64(15), qint64(1000), qint64(1014), false}));
    }

    void verlustText_data()
    {
        // QFETCH needs exactly the type of the column, hence the quint64(...) around the counts in
        // the rows. The rows also fix how times are shown: seconds are cut, not rounded
        // (23:30:59.900 UTC gives 00:30:59 on the next day), and July uses UTC+2. A single value
        // gets "VALUE RECEIVED AT" in place of a range.
        QTest::addColumn<quint64>("anzahl");
        QTest::addColumn<QString>("erstes");
        QTest::addColumn<QString>("letztes");
        QTest::addColumn<bool>("dauertAn");
        QTest::addColumn<QString>("erwartet");
        // Times in the local time of the zone given (Central Europe: UTC+1 in December).
        QTest::newRow("resumed, a range")
            << quint64(1234) << "2026-12-14T09:00:00.250Z" << "2026-12-14T23:30:59.900Z" << false
            << "THE HISTORY LOST 1234 VALUES RECEIVED FROM 2026-12-14 10:00:00 TO 2026-12-15 00:30:59:\n\r"
               "THEY DID NOT FIT INTO THE QUEUE OF VALUES WAITING FOR THE DISK. RECORDING GOES ON.";
        QTest::newRow("still losing, one value")
            << quint64(1) << "2026-07-01T12:00:00Z" << "2026-07-01T12:00:00Z" << true
            << "THE HISTORY CANNOT KEEP MORE VALUES WAITING FOR THE DISK: THE OLDEST ARE BEING LOST.\n\r"
               "LOST SO FAR: 1 VALUE RECEIVED AT 2026-07-01 14:00:00.";
    }

    void verlustText()
    {
        QFETCH(quint64, anzahl);
        QFETCH(QString, erstes);
        QFETCH(QString, letztes);
        QFETCH(bool, dauertAn);
        QFETCH(QString, erwartet);
        const Verlust v{anzahl, utc(erstes.toLatin1()), utc(letztes.toLatin1())};
        // Qualified because the test function of the same name hides the one being tested.
        QCOMPARE(velquor::historie::verlustText(v, dauertAn, QTimeZone("Europe/Berlin")), erwartet);
    }

    void alteZeilenInKleinenTransaktionen()
    {
        // 2,500 rows before the limit and 10 after it, in 1,000s: three transactions delete the
        // old ones, none takes more than 1,000, and the rows after the limit stay.
        const QString ordner = neuerOrdner();
        const QString datei = ordner + QStringLiteral("/Historyalt.sqlite");
        Oeffnung o = oeffneZumSchreiben(datei);
        QVERIFY(o.db);
        // A failing QCOMPARE or QVERIFY returns from the function at once; the guard closes the
        // database on that path too.
        const auto zu = qScopeGuard([&] { schliesse(o.db); });
        QCOMPARE(sqlite3_exec(o.db,
                              "WITH RECURSIVE i(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM i WHERE n < 2509)"
                              " INSERT INTO raw SELECT 11, n * 1000, n FROM i;"
                              " INSERT INTO raw VALUES(12, 5, 1)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QList<int> geloescht;
        for (int runde = 0; runde < 5; ++runde) {
            // Starts at -1, so a call that never sets the count cannot pass for one that deleted
            // nothing.
            int n = -1;
            QCOMPARE(loescheAlte(o.db, "raw", 11, 2'500'000, 1000, &n), SQLITE_OK);
            geloescht << n;
            QCOMPARE(sqlite3_get_autocommit(o.db), 1); // each batch committed on its own
        }
        // The limit itself is excluded: the row at exactly 2500000 stays and is the smallest time
        // left. A count of 0 shows that nothing is left to delete, and further calls do no harm.
        // Series 12 keeps its row at time 5, far before the limit, because a call touches only the
        // series it is given.
        QCOMPARE(geloescht, (QList<int>{1000, 1000, 500, 0, 0}));
        QCOMPARE(sql(datei, "SELECT series, count(*), min(t) FROM raw GROUP BY series"),
                 (QStringList{"11|10|2500000", "12|1|5"}));
    }

    void jederControllerHatSeineDatei()
    {
        const QString ordner = neuerOrdner();
        Aufnahme a(ordner);
        // A value belongs to the controller set when it arrives. This one has none, and it must
        // not turn up in the file of A1, which is set right after it.
        a.wert(500, 1, 0, 9.0); // before the serial key is known: not recorded
        a.rec->setzeController(QStringLiteral("A1"), QStringLiteral("A.1"));
        a.wert(1000, 1, 0, 1.0);
        a.rec->setzeController(QStringLiteral("B2"));
        a.wert(2000, 1, 0, 2.0);
        a.wert(2001, 1, 0, 3.0);
        a.rec->setzeController(QStringLiteral("../x\\y")); // recorded all the same, inside the folder
        a.wert(3000, 1, 0, 4.0);
        // The only explicit flush, after three controllers: values still waiting from A1 and B2
        // must go to their own files and not to that of the controller set last.
        a.rec->flush();
        QCOMPARE(sql(ordner + "/HistoryA1.sqlite", "SELECT t FROM raw"), QStringList{"1000"});
        QCOMPARE(sql(ordner + "/HistoryB2.sqlite", "SELECT t FROM raw"), (QStringList{"2000", "2001"}));
        const QStringList dateien = QDir(ordner).entryList({"*.sqlite"}, QDir::Files);
        QCOMPARE(dateien.size(), 3);
        const QString sonder = a.rec->datei(QStringLiteral("../x\\y"));
        QCOMPARE(QFileInfo(sonder).absolutePath(), QFileInfo(ordner).absoluteFilePath());
        QCOMPARE(sql(sonder, "SELECT t FROM raw"), QStringList{"3000"});
        QVERIFY(!QFile::exists(m_tmp.path() + "/x.sqlite") && !QFile::exists(m_tmp.path() + "/Historyx.sqlite"));
        // Each file knows whose it is, with the serial number where it was given.
        const auto kennung = [](const QString &datei) {
            Abfrage q(datei);
            const Kennung k = q.kennung();
            return QStringList{k.key, k.seriennummer};
        };
        QCOMPARE(kennung(ordner + "/HistoryA1.sqlite"), (QStringList{"A1", "A.1"}));
        QCOMPARE(kennung(ordner + "/HistoryB2.sqlite"), (QStringList{"B2", ""}));
        // The file stores the key as it was given, although its name had to be changed, so the
        // controller can still be recognised.
        QCOMPARE(kennung(sonder), (QStringList{"../x\\y", ""}));
    }

    void dateiname_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("datei");
        // Names of earlier versions stay, so their files are found.
        QTest::newRow("plain") << "987654" << "/d/History987654.sqlite";
        QTest::newRow("comma and blank stay") << "98,7 6" << "/d/History98,7 6.sqlite";
        // The two dots of the key are followed by the one of ".sqlite". Behind the prefix
        // "History" they no longer name the parent folder.
        QTest::newRow("dots only stay inside the name") << ".." << "/d/History...sqlite";
        QTest::newRow("underscore and tilde stay") << "a_b~1" << "/d/Historya_b~1.sqlite";
        QTest::newRow("200 bytes stay") << QString(200, u'7') << "/d/History" + QString(200, u'7') + ".sqlite";
        // An empty path is the sign for no file; callers must not take it for a name.
        QTest::newRow("empty: no file") << "" << "";
    }

    void dateiname()
    {
        QFETCH(QString, key);
        QFETCH(QString, datei);
        QCOMPARE(dateiFuerController(QStringLiteral("/d"), key), datei);
    }

    void unsichereKeysGebenSichereNamen()
    {
        // Keys a file name cannot hold as they are: each gets a name of its own in the folder,
        // the same every time, and that name read back as a key names the same file.
        const QStringList keys{QStringLiteral("a\\b"), QStringLiteral("a/b"), QStringLiteral("../../etc/x"),
                               QStringLiteral("a\nb"), QStringLiteral("a\x7f" "b"), QString(QChar(0xD800)) + u'b',
                               QString(300, u'9'), QString(299, u'9') + u'8', QStringLiteral("\\")};
        // Starts with the name for the harmless key a_b, so merely replacing the bad character in
        // a\b or a/b by an underscore would be caught as a clash. The two keys of 300 characters
        // differ only in the last one, which catches plain cutting.
        QSet<QString> namen{dateiName(QStringLiteral("a_b"))};
        const QRegularExpression sicher(QStringLiteral("^History[^/\\\\\\x00-\\x1f\\x7f]+\\.sqlite$"));
        for (const QString &key : keys) {
            const QString name = dateiName(key);
            QVERIFY2(sicher.match(name).hasMatch(), qPrintable(name));
            // The 7 on each side are "History" and ".sqlite"; between them the name may take up to
            // 200 bytes, counted in UTF-8 and not in characters.
            QVERIFY2(name.toUtf8().size() <= 7 + 200 + 7, qPrintable(name));
            QCOMPARE(dateiFuerController(QStringLiteral("/d"), key), QStringLiteral("/d/") + name);
            QCOMPARE(dateiName(key), name);
            // Cuts prefix and suffix off again and uses the rest as a key. A changed name must
            // itself be one that stays unchanged, or the file would be looked for under another
            // name.
            QCOMPARE(dateiName(name.mid(7, name.size() - 14)), name);
            QVERIFY2(!namen.contains(name), qPrintable(name));
            namen.insert(name);
        }
    }

    void neueDateienNurFuerDenEigentuemer_data()
    {
        // Files created with the usual mode 0666 would end up as 0666 and 0644 under these masks.
        // Expecting 0600 in both rows shows that the mode does not depend on the mask.
        QTest::addColumn<int>("maske");
        QTest::newRow("umask 000") << 0;
        QTest::newRow("umask 022") << 022;
    }

    void neueDateienNurFuerDenEigentuemer()
    {
        QFETCH(int, maske);
        // The mask applies to the whole process, so the guard below puts it back even when a check
        // fails and returns early. It is set before the recorder creates any file.
        const mode_t vorher = ::umask(mode_t(maske));
        const auto zurueck = qScopeGuard([&] { ::umask(vorher); });
        const QString ordner = neuerOrdner();
        Aufnahme a(ordner);
        a.rec->setzeController(QStringLiteral("k"));
        a.wert(1000, 1, 0, 1.0);
        a.rec->flush();
        const QString datei = a.rec->datei(QStringLiteral("k"));
        // SQLite keeps the -wal and -shm files while a database in WAL mode is open and normally
        // removes them when the last connection closes, so the check has to run while the recorder
        // still exists.
        for (const char *endung : {"", "-wal", "-shm"}) {
            const QString pfad = datei + QLatin1String(endung);
            struct stat st {};
            QVERIFY2(::stat(QFile::encodeName(pfad).constData(), &st) == 0, qPrintable(pfad));
            QCOMPARE(st.st_mode & 0777, mode_t(0600));
        }
    }

    void loeschenEntferntDieDateien()
    {
        const QString ordner = neuerOrdner();
        Aufnahme a(ordner);
        a.rec->setzeController(QStringLiteral("k"));
        a.wert(1000, 1, 0, 1.0);
        a.rec->flush();
        QVERIFY(QFile::exists(ordner + "/Historyk.sqlite"));
        QVERIFY(a.rec->loeschen(QStringLiteral("k")));
        // Looks at all files, not just *.sqlite: a -wal left behind would otherwise lie next to
        // the new file of the same name.
        QVERIFY(QDir(ordner).entryList(QDir::Files).isEmpty());
        // The controller stays set after the deletion, so no new setzeController() is needed. The
        // new file holds only this value.
        a.wert(2000, 1, 0, 2.0); // recording goes on in a new file
        a.rec->flush();
        QCOMPARE(sql(ordner + "/Historyk.sqlite", "SELECT t FROM raw"), QStringList{"2000"});
    }
};

// Runs with a QCoreApplication, which needs no display and still provides the event loop that
// QTRY_COMPARE waits in.
QTEST_GUILESS_MAIN(TstRekorder)
#include "tst_rekorder.moc"
