// The CSV export: field quoting and text that would start a formula, the rows of raw values and
// of rollups on either side of the raw retention, names as they were, local times across a
// daylight-saving change, the time columns made by integer arithmetic against QDateTime's, the
// wide form with a row per receive block and the main value in channel 1's column, the command
// line with its errors, relative times, the list of recorded controllers, a controller given by
// its serial number, and a file of version 0.

#include "support/ExportLauf.h"
#include "support/HistorieHilfen.h"
#include "history/logic/CsvExport.h"
#include "history/logic/ExportKommando.h"
#include "history/logic/ExportZeit.h"

#include <QBuffer>
#include <QtTest>
#include <QRandomGenerator>
#include <cstdio>

using namespace velquor::historie;
using namespace testhilfe;

namespace {

// Header of the long form, shared by the expectations below. Lines end in CR LF, the last one
// included.
const char *const kKopf = "time_utc,time_local,controller,owd,channel,name,value,min,max,count\r\n";

// Formats a UTC time in the zone of the machine running the test, because the command line runs
// are compared in local time. It has no milliseconds; a caller that needs them appends ".000".
QString ortszeit(const char *iso)
{
    return QDateTime::fromMSecsSinceEpoch(utc(iso)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

class TstCsvExport : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString m_intern; // the data folder's internal folder with one controller's history

private slots:
    void namenOhneSteuerzeichen()
    {
        // A name recorded with a control character the controller sent leaves as text on one line.
        QCOMPARE(anzeigeName(Metadaten{QString("Boi") + QChar(0) + "ler\x1b", 2100, QString("Flow\r\nin")}),
                 QStringLiteral("Boi ler / Flow in"));
        QCOMPARE(anzeigeName(Metadaten{QString(QChar(0)), 2100, QStringLiteral("Flow")}), QStringLiteral("Flow"));
    }
    void initTestCase()
    {
        m_intern = m_tmp.path() + QStringLiteral("/ORLIX-Automation/InternDashboard");
        QVERIFY(QDir().mkpath(m_intern));
        RekorderEinstellungen e;
        e.rawDays = 30;
        Aufnahme a(m_intern, e);
        Metadaten m{QStringLiteral("Cellar, \"north\""), 2100, QStringLiteral("Temp")};
        a.rec->setzeMetadatenQuelle([&](int, int) { return m; });
        a.rec->setzeController(QStringLiteral("98,76"));
        // Late October: kept only as rollups once the raw values are older than 30 days.
        a.wert(utc("2026-10-25T00:59:10.000Z"), 2, 1, 4.0);
        a.wert(utc("2026-10-25T00:59:50.000Z"), 2, 1, 6.0);
        a.wert(utc("2026-10-25T01:00:10.250Z"), 2, 1, 8.5);
        a.rec->flush();
        m = {QStringLiteral("Cellar"), 2100, QString()};
        a.wert(utc("2026-12-14T10:00:00.125Z"), 2, 1, double(21.37f));
        a.wert(utc("2026-12-14T10:00:01.000Z"), 2, 0, -3.5);
        a.rec->flush();
        a.jetzt = utc("2026-12-14T10:00:02Z");
        a.rec->bereinigen();

        // A controller the file knows by its serial number, with names a spreadsheet would take
        // for formulas.
        Aufnahme b(m_intern);
        b.rec->setzeMetadatenQuelle([](int, int) { return Metadaten{QString(), 2100, QStringLiteral("=HYPERLINK(\"x\")")}; });
        b.rec->setzeController(QStringLiteral("-987654"), QStringLiteral("-98.76.54"));
        b.wert(utc("2026-12-14T10:00:00Z"), 1, 0, -1.5);
        b.rec->flush();
    }

    void feld_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("feld");
        QTest::newRow("plain") << "Cellar" << QByteArray("Cellar");
        // A comma, a quote or a line break puts the field in quotes, and quotes inside it are
        // doubled.
        QTest::newRow("comma") << "a,b" << QByteArray("\"a,b\"");
        QTest::newRow("quotes doubled") << "say \"hi\"" << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("line break") << "a\r\nb" << QByteArray("\"a\r\nb\"");
        QTest::newRow("UTF-8") << QString::fromUtf8("Küche °C") << QByteArray("Küche °C");
        // An empty text stays an empty cell and gets no pair of quotes.
        QTest::newRow("empty") << "" << QByteArray();
    }

    // Checks quoting alone. The guard against formulas belongs to csvText, tested below.
    void feld()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, feld);
        QCOMPARE(csvFeld(text), feld);
    }

    // A text beginning with =, +, - or @ gets an apostrophe in front, so that a spreadsheet takes
    // it as text.
    void formelWirdText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("feld");
        QTest::newRow("=") << "=1+2" << QByteArray("'=1+2");
        QTest::newRow("+") << "+49 30" << QByteArray("'+49 30");
        QTest::newRow("-") << "-3" << QByteArray("'-3");
        QTest::newRow("@") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
        // The apostrophe is added first and the quotes go around the result. In the other order it
        // would stand outside the quotes and the comma would split the field.
        QTest::newRow("and quoted") << "=cmd|' /C calc'!A0,1" << QByteArray("\"'=cmd|' /C calc'!A0,1\"");
        QTest::newRow("inside: unchanged") << "a=b-c" << QByteArray("a=b-c");
        // The first character decides, and a blank before the equals sign is enough to leave the
        // text alone.
        QTest::newRow("blank first: unchanged") << " =1" << QByteArray(" =1");
        QTest::newRow("empty") << "" << QByteArray();
    }

    void formelWirdText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, feld);
        QCOMPARE(csvText(text), feld);
    }

    void namenAberNichtWerteWerdenEntschaerft()
    {
        // The name and the controller column get the "'", the negative value stays a number.
        const Lauf l = exportiere({"--controller", "-98.76.54", "--data-dir", m_tmp.path()});
        QCOMPARE(l.status, 0);
        // The key has neither comma nor quote and stays unquoted; the name has quotes, so it is
        // quoted around its apostrophe. A raw value leaves min, max and count empty, hence the
        // trailing commas.
        QCOMPARE(l.aus, QString::fromLatin1(kKopf) + "2026-12-14T10:00:00.000Z," + ortszeit("2026-12-14T10:00:00Z")
                     + ".000,'-987654,1,0,\"'=HYPERLINK(\"\"x\"\")\",-1.5,,,\r\n");
    }

    void zeilen_data()
    {
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("erwartet");

        // A rollup row carries the start of its minute, so 00:59:10 and 00:59:50 both appear under
        // 00:59:00. The value column holds the mean, (4 + 6) / 2 = 5. Local time is still two
        // hours ahead of UTC.
        const QString rollupA = "2026-10-25T00:59:00.000Z,2026-10-25 02:59:00.000,\"98,76\",2,1,"
                                "\"Cellar, \"\"north\"\" / Temp\",5,4,6,2\r\n";
        // 01:00 UTC on that day: clocks went back from 03:00 summer time to 02:00 winter time.
        const QString rollupB = "2026-10-25T01:00:00.000Z,2026-10-25 02:00:00.000,\"98,76\",2,1,"
                                "\"Cellar, \"\"north\"\" / Temp\",8.5,8.5,8.5,1\r\n";
        // Raw rows keep their milliseconds, and in winter local time is one hour ahead. With an
        // empty second name part the separator " / " is dropped too.
        const QString roh1 = "2026-12-14T10:00:00.125Z,2026-12-14 11:00:00.125,\"98,76\",2,1,Cellar,21.37,,,\r\n";
        const QString roh0 = "2026-12-14T10:00:01.000Z,2026-12-14 11:00:01.000,\"98,76\",2,0,Cellar,-3.5,,,\r\n";
        QTest::newRow("across the raw retention: rollups, then raw")
            << "2026-10-01T00:00:00Z" << "2026-12-31T00:00:00Z" << rollupA + rollupB + roh1 + roh0;
        // Both ends of the range belong to it: with equal limits the value at exactly that
        // millisecond is still found.
        QTest::newRow("raw only") << "2026-12-14T10:00:00.125Z" << "2026-12-14T10:00:00.125Z" << roh1;
        // November lies between the rollups and the raw values. An empty result still counts as
        // success and yields the header.
        QTest::newRow("empty range: header only") << "2026-11-01T00:00:00Z" << "2026-11-02T00:00:00Z" << QString();
    }

    // Calls the export directly, without the command line, for a given range and zone.
    void zeilen()
    {
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(QString, erwartet);
        Abfrage q(m_intern + QStringLiteral("/History98,76.sqlite"));
        QVERIFY(q.offen());
        ExportAuftrag a;
        a.controller = QStringLiteral("98,76");
        a.von = utc(von.toLatin1());
        a.bis = utc(bis.toLatin1());
        // Pairs of OWD and channel.
        a.kanaele = {{2, 1}, {2, 0}};
        // A fixed zone keeps the expected local times the same on any machine.
        a.zone = QTimeZone("Europe/Berlin");
        QBuffer puffer;
        puffer.open(QIODevice::WriteOnly);
        QVERIFY(exportiereCsv(q, a, puffer));
        QCOMPARE(QString::fromUtf8(puffer.data()), QString::fromLatin1(kKopf) + erwartet);
    }

    void kommandozeile_data()
    {
        QTest::addColumn<QStringList>("argumente");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("meldung"); // part of the error text; empty: none
        QTest::addColumn<int>("zeilen");      // CSV lines on standard output, header included
        QTest::addColumn<QString>("kopf");    // the header line

        const QStringList k{"--controller", "98,76"};
        const QString lang = QString::fromLatin1(kKopf);
        const QString breit = "time_utc,time_local,2.1 Cellar\r\n";
        QTest::newRow("everything") << k << 0 << "" << 5 << lang;
        QTest::newRow("one channel") << k + QStringList{"--owd", "2", "--channel", "0"} << 0 << "" << 2 << lang;
        QTest::newRow("one OWD, from a date") << k + QStringList{"--owd", "2", "--from", "2026-12-01"} << 0 << "" << 3 << lang;
        // Now is 2026-12-15 00:00 UTC.
        QTest::newRow("the last 24 hours") << k + QStringList{"--from", "-24h"} << 0 << "" << 3 << lang;
        QTest::newRow("the last 840 minutes") << k + QStringList{"--from", "-840m"} << 0 << "" << 3 << lang;
        QTest::newRow("the last 830 minutes") << k + QStringList{"--from", "-830m"} << 0 << "" << 1 << lang;
        QTest::newRow("the last 60 days, with =") << k + QStringList{"--from=-60d"} << 0 << "" << 5 << lang;
        QTest::newRow("up to a day ago") << k + QStringList{"--to", "-1d"} << 0 << "" << 3 << lang;
        QTest::newRow("wide") << k + QStringList{"--wide"} << 0 << "" << 5 << breit;
        QTest::newRow("wide, one channel") << k + QStringList{"--wide", "--owd", "2", "--channel", "1"} << 0 << "" << 4
                                           << "time_utc,time_local,2.1 Cellar\r\n";
        QTest::newRow("by serial number") << QStringList{"--controller", "-98.76.54"} << 0 << "" << 2 << lang;
        QTest::newRow("option without controller") << QStringList{"--from", "-1d"} << 2 << "--from needs --controller" << 0
                                                   << "";
        QTest::newRow("empty controller") << QStringList{"--controller", ""} << 2 << "needs a key or serial number" << 0
                                          << "";
        QTest::newRow("unknown option") << k + QStringList{"--frmo", "x"} << 2 << "Unknown option" << 0 << "";
        QTest::newRow("bad date") << k + QStringList{"--from", "tomorrow"} << 2 << "not an ISO 8601" << 0 << "";
        QTest::newRow("bad relative time") << k + QStringList{"--from", "-3w"} << 2 << "-Nm, -Nh, -Nd" << 0 << "";
        QTest::newRow("from after to") << k + QStringList{"--from", "2026-12-02", "--to", "2026-12-01"} << 2
                                       << "--from lies after --to" << 0 << "";
        QTest::newRow("channel without OWD") << k + QStringList{"--channel", "1"} << 2 << "--channel needs --owd" << 0 << "";
        QTest::newRow("OWD out of range") << k + QStringList{"--owd", "31"} << 2 << "from 1 to 30" << 0 << "";
        QTest::newRow("channel out of range") << k + QStringList{"--owd", "1", "--channel", "9"} << 2 << "from 0" << 0 << "";
        QTest::newRow("key that is a path") << QStringList{"--controller", "../InternDashboard/History98,76"} << 2
                                            << "is not a controller key" << 0 << "";
        QTest::newRow("no history for that controller") << QStringList{"--controller", "1234"} << 1
                                                         << "no history for controller 1234" << 0 << "";
        QTest::newRow("stray argument") << k + QStringList{"extra"} << 2 << "unexpected argument" << 0 << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "" << 0 << "";
    }

    void kommandozeile()
    {
        QFETCH(QStringList, argumente);
        QFETCH(int, status);
        QFETCH(QString, meldung);
        QFETCH(int, zeilen);
        QFETCH(QString, kopf);
        const Lauf l = exportiere(argumente + QStringList{"--data-dir", m_tmp.path()});
        QCOMPARE(l.status, status);
        if (meldung.isEmpty())
            QCOMPARE(l.fehler, QString());
        else
            QVERIFY2(l.fehler.contains(meldung), qPrintable(l.fehler));
        QCOMPARE(l.aus.count(QStringLiteral("\r\n")), zeilen);
        if (zeilen > 0)
            QVERIFY2(l.aus.startsWith(kopf), qPrintable(l.aus.left(200)));
        if (argumente.contains(QLatin1String("--help")))
            QVERIFY2(l.aus.startsWith(QLatin1String("usage: velquor export")), qPrintable(l.aus));
    }

    void zeitangaben_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gueltig");
        QTest::addColumn<qint64>("ms");
        // Now: 2026-03-29 12:00 UTC, the day Central Europe goes to summer time.
        const qint64 jetzt = utc("2026-03-29T12:00:00Z");
        const QDate heute = QDateTime::fromMSecsSinceEpoch(jetzt).date(); // local date
        QTest::newRow("-24h") << "-24h" << true << jetzt - 24 * StundeMs;
        QTest::newRow("-1h") << "-1h" << true << jetzt - StundeMs;
        QTest::newRow("-30m") << "-30m" << true << jetzt - 30 * MinuteMs;
        QTest::newRow("-1440m: a day") << "-1440m" << true << jetzt - TagMs;
        QTest::newRow("-7d: 7 times 24 hours") << "-7d" << true << jetzt - 7 * TagMs;
        QTest::newRow("today: local midnight") << "today" << true << heute.startOfDay().toMSecsSinceEpoch();
        QTest::newRow("yesterday") << "yesterday" << true << heute.addDays(-1).startOfDay().toMSecsSinceEpoch();
        QTest::newRow("ISO with offset") << "2026-12-14T18:00:00Z" << true << utc("2026-12-14T18:00:00Z");
        QTest::newRow("ISO date: local midnight") << "2026-12-01" << true
                                                  << QDate(2026, 12, 1).startOfDay().toMSecsSinceEpoch();
        for (const char *falsch : {"-24", "24h", "+24h", "-1.5h", "-3w", "- 2h", "-1234567d", "-30M", "-30min", "Today", "tomorrow", ""})
            QTest::newRow(falsch) << falsch << false << qint64(0);
    }

    void zeitangaben()
    {
        QFETCH(QString, text);
        QFETCH(bool, gueltig);
        QFETCH(qint64, ms);
        qint64 ist = 0;
        QCOMPARE(leseExportZeit(text, utc("2026-03-29T12:00:00Z"), &ist), gueltig);
        // For rejected texts just the return value is checked; what ist holds then is left open.
        if (gueltig)
            QCOMPARE(ist, ms);
    }

    void breiteForm()
    {
        // One row per block: channels with a value in it share it, the others leave their cell
        // empty; the main value is in channel 1's column (channel 1's value where both are in
        // the block); before the raw retention each minute's mean (see initTestCase).
        const QString ordner = m_tmp.path() + QStringLiteral("/breit");
        QVERIFY(QDir().mkpath(ordner));
        const qint64 t0 = utc("2026-12-14T10:00:00Z");
        {
            Aufnahme a(ordner);
            a.rec->setzeMetadatenQuelle([](int, int kanal) {
                return Metadaten{QStringLiteral("Boiler"), 2100, kanal == 1 ? QStringLiteral("=flow, in") : QString()};
            });
            a.rec->setzeController(QStringLiteral("b"));
            a.wert(t0, 1, 0, 10.5);
            a.wert(t0, 1, 1, -2.5);
            a.wert(t0 + 1000, 1, 0, 11.0);
            a.wert(t0 + 2000, 1, 1, 3.0);
            a.rec->flush();
        }
        const auto csv = [](const QString &datei, std::vector<std::pair<int, int>> kanaele) {
            Abfrage q(datei);
            ExportAuftrag a;
            a.controller = QStringLiteral("b");
            a.bis = utc("2027-01-01T00:00:00Z");
            a.kanaele = std::move(kanaele);
            a.zone = QTimeZone("Europe/Berlin");
            a.breit = true;
            QBuffer puffer;
            puffer.open(QIODevice::WriteOnly);
            return exportiereCsv(q, a, puffer) ? QString::fromUtf8(puffer.data()) : QStringLiteral("failed");
        };
        QCOMPARE(csv(ordner + QStringLiteral("/Historyb.sqlite"), {}),
                 QStringLiteral("time_utc,time_local,\"1.1 Boiler / =flow, in\"\r\n"
                                "2026-12-14T10:00:00.000Z,2026-12-14 11:00:00.000,-2.5\r\n"
                                "2026-12-14T10:00:01.000Z,2026-12-14 11:00:01.000,11\r\n"
                                "2026-12-14T10:00:02.000Z,2026-12-14 11:00:02.000,3\r\n"));
        // Asked for a channel the file does not hold: no column for it.
        QCOMPARE(csv(ordner + QStringLiteral("/Historyb.sqlite"), {{1, 1}, {1, 5}}).section(QStringLiteral("\r\n"), 0, 0),
                 QStringLiteral("time_utc,time_local,\"1.1 Boiler / =flow, in\""));
        QCOMPARE(csv(m_intern + QStringLiteral("/History98,76.sqlite"), {}),
                 QStringLiteral("time_utc,time_local,2.1 Cellar\r\n"
                                "2026-10-25T00:59:00.000Z,2026-10-25 02:59:00.000,5\r\n"
                                "2026-10-25T01:00:00.000Z,2026-10-25 02:00:00.000,8.5\r\n"
                                "2026-12-14T10:00:00.125Z,2026-12-14 11:00:00.125,21.37\r\n"
                                "2026-12-14T10:00:01.000Z,2026-12-14 11:00:01.000,-3.5\r\n"));
    }

    void zeitspaltenWieQDateTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        // Changes on the hour (Europe, America), at half past (Lord Howe: 30 minutes, at 15:00 or
        // 15:30 UTC), quarter-hour offsets, none, and no valid zone.
        for (const char *z : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kathmandu",
                              "America/St_Johns", "UTC", "Not/AZone"})
            QTest::newRow(z) << QByteArray(z);
    }

    void zeitspaltenWieQDateTime()
    {
        // The integer arithmetic with one offset per hour gives the bytes QDateTime gives, around
        // each change of offset, in times going forward and jumping back, and at the ends of the
        // years it handles.
        QFETCH(QByteArray, zone);
        const QTimeZone tz = zone == "Not/AZone" ? QTimeZone() : QTimeZone(zone);
        QCOMPARE(tz.isValid(), zone != "Not/AZone");
        std::vector<qint64> zeiten{0, -1, 1, 999, -86'400'001, utc("2026-12-14T10:00:00.125Z"),
                                   -30'610'224'000'001, -30'610'224'000'000, 253'402'300'799'999,
                                   253'402'300'800'000, -62'135'596'800'000};
        const qint64 von = utc("1995-01-01T00:00:00Z"), bis = utc("2040-01-01T00:00:00Z");
        if (tz.isValid())
            for (const QTimeZone::OffsetData &w : tz.transitions(QDateTime::fromMSecsSinceEpoch(von, Qt::UTC),
                                                                 QDateTime::fromMSecsSinceEpoch(bis, Qt::UTC))) {
                const qint64 t = w.atUtc.toMSecsSinceEpoch();
                for (qint64 d : {-StundeMs - 1, -StundeMs, -30 * MinuteMs, -1LL, 0LL, 1LL, 15 * MinuteMs, 30 * MinuteMs,
                                 StundeMs - 1, StundeMs, 2 * StundeMs})
                    zeiten.push_back(t + d);
            }
        // Times going forward in steps of up to 7 minutes across a year of changes.
        QRandomGenerator zufall(41);
        for (qint64 t = utc("2026-03-01T00:00:00Z"); t < utc("2026-12-01T00:00:00Z"); t += zufall.bounded(420'000))
            zeiten.push_back(t);
        for (int i = 0; i < 20'000; ++i)
            zeiten.push_back(von + qint64(zufall.bounded(double(bis - von))));
        ExportZeit schnell(tz);
        char puffer[ExportZeit::Laenge];
        for (qint64 t : zeiten) {
            const QByteArray ist(puffer, int(schnell.schreibe(t, puffer) - puffer));
            const QByteArray soll = ExportZeit::mitQDateTime(t, tz);
            if (ist != soll)
                QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3").arg(t).arg(ist, soll)));
        }
    }

    void breiteZeileJeEmpfangsblock()
    {
        // A controller burst recorded over a few ms is one row, whose time is its first value's;
        // the main value shares channel 1's column; a channel coming again in the burst's time
        // starts the next row, and so does a value BreiteZeileMs after the row's first.
        const QString ordner = m_tmp.path() + QStringLiteral("/bloecke");
        QVERIFY(QDir().mkpath(ordner));
        const qint64 t0 = utc("2026-12-14T10:00:00Z");
        {
            Aufnahme a(ordner);
            a.rec->setzeMetadatenQuelle([](int owd, int kanal) {
                return Metadaten{QStringLiteral("D%1").arg(owd), 2100, kanal == 2 ? QStringLiteral("Flow") : QString()};
            });
            a.rec->setzeController(QStringLiteral("k"));
            // First block: OWD 1's main value and channels 1 and 2, OWD 2's channel 1.
            a.wert(t0, 1, 0, 21.5);
            a.wert(t0 + 1, 1, 1, 21.5);
            a.wert(t0 + 1, 1, 2, 3.25);
            a.wert(t0 + 2, 2, 0, 40.0);
            a.wert(t0 + 2, 2, 1, 40.0);
            // Second block: the main value only; channel 2 twice within a few ms.
            a.wert(t0 + 100, 1, 0, 22.0);
            a.wert(t0 + 101, 1, 2, 3.5);
            a.wert(t0 + 103, 1, 2, 3.75);
            // Third block, just BreiteZeileMs after the row's first value: its own row.
            a.wert(t0 + 200, 1, 1, 23.0);
            a.wert(t0 + 200 + BreiteZeileMs, 1, 2, 4.0);
            a.rec->flush();
        }
        Abfrage q(ordner + QStringLiteral("/Historyk.sqlite"));
        QVERIFY(q.offen());
        ExportAuftrag a;
        a.controller = QStringLiteral("k");
        a.bis = utc("2027-01-01T00:00:00Z");
        a.zone = QTimeZone("Europe/Berlin");
        a.breit = true;
        QBuffer puffer;
        puffer.open(QIODevice::WriteOnly);
        QVERIFY(exportiereCsv(q, a, puffer));
        QCOMPARE(QString::fromUtf8(puffer.data()),
                 QStringLiteral("time_utc,time_local,1.1 D1,1.2 D1 / Flow,2.1 D2\r\n"
                                "2026-12-14T10:00:00.000Z,2026-12-14 11:00:00.000,21.5,3.25,40\r\n"
                                "2026-12-14T10:00:00.100Z,2026-12-14 11:00:00.100,22,3.5,\r\n"
                                "2026-12-14T10:00:00.103Z,2026-12-14 11:00:00.103,,3.75,\r\n"
                                "2026-12-14T10:00:00.200Z,2026-12-14 11:00:00.200,23,,\r\n"
                                "2026-12-14T10:00:00.250Z,2026-12-14 11:00:00.250,,4,\r\n"));
        // Only the main value asked for: it keeps its own column.
        a.kanaele = {{1, 0}};
        QBuffer nurHaupt;
        nurHaupt.open(QIODevice::WriteOnly);
        QVERIFY(exportiereCsv(q, a, nurHaupt));
        QCOMPARE(QString::fromUtf8(nurHaupt.data()).section(QStringLiteral("\r\n"), 0, 1),
                 QStringLiteral("time_utc,time_local,1.0 D1\r\n2026-12-14T10:00:00.000Z,2026-12-14 11:00:00.000,21.5"));
    }

    void listeDerController()
    {
        // Without --controller: every recorded controller with its serial number (the key where
        // the file does not know it) and its first and last time in local time.
        QTemporaryDir daten;
        const QString intern = daten.path() + QStringLiteral("/ORLIX-Automation/InternDashboard");
        QVERIFY(QDir().mkpath(intern));
        QCOMPARE(exportiere({"--data-dir", daten.path()}).status, 1); // nothing recorded yet
        {
            Aufnahme a(intern);
            a.rec->setzeController(QStringLiteral("111111"), QStringLiteral("11.11.11"));
            a.wert(utc("2026-12-01T08:00:00Z"), 1, 0, 1.0);
            a.wert(utc("2026-12-14T10:00:00Z"), 2, 3, 1.0);
            a.rec->setzeController(QStringLiteral("22"));
            a.wert(utc("2026-12-10T00:00:00Z"), 1, 0, 1.0);
            a.rec->setzeController(QStringLiteral("333333"), QStringLiteral("33.33.33"));
            a.wert(utc("2026-11-30T23:59:59Z"), 1, 0, 1.0);
            a.rec->flush();
        }
        // Written before files knew their controller.
        QVERIFY(sqlAusfuehren(intern + QStringLiteral("/History333333.sqlite"), "DROP TABLE info"));
        const Lauf l = exportiere({"--data-dir", daten.path()});
        QCOMPARE(l.status, 0);
        QCOMPARE(l.fehler, QString());
        const QString erwartet = QStringLiteral("KEY     SERIAL    FIRST                LAST\n"
                                                "111111  11.11.11  %1  %2\n"
                                                "22      22        %3  %3\n"
                                                "333333  333333    %4  %4\n")
                                     .arg(ortszeit("2026-12-01T08:00:00Z"), ortszeit("2026-12-14T10:00:00Z"),
                                          ortszeit("2026-12-10T00:00:00Z"), ortszeit("2026-11-30T23:59:59Z"));
        QCOMPARE(l.aus, erwartet);
        // The serial number as shown finds a controller, also one whose file does not know it.
        for (const QString &angabe : {QStringLiteral("11.11.11"), QStringLiteral("33.33.33")}) {
            const Lauf e = exportiere({"--controller", angabe, "--data-dir", daten.path()});
            QCOMPARE(e.status, 0);
            QCOMPARE(e.aus.count(QStringLiteral("\r\n")), angabe.startsWith(u'1') ? 3 : 2);
            QVERIFY2(e.aus.contains(u',' + QString(angabe).remove(u'.') + u','), qPrintable(e.aus));
        }
        // A file that is no history: the others are listed, it is named, and the run fails.
        {
            QFile kaputt(intern + QStringLiteral("/History444444.sqlite"));
            QVERIFY(kaputt.open(QIODevice::WriteOnly));
            kaputt.write(QByteArray(4096, 'x'));
        }
        const Lauf k = exportiere({"--data-dir", daten.path()});
        QCOMPARE(k.status, 1);
        QCOMPARE(k.aus, erwartet);
        QVERIFY2(k.fehler.contains(QStringLiteral("cannot read")) && k.fehler.contains(QStringLiteral("History444444.sqlite")),
                 qPrintable(k.fehler));
    }

    void alteDateiGibtDenHauptwertWieDasProgramm()
    {
        // "velquor export" of a file of version 0 that the program has not opened since: the main
        // value of class 2100 (recorded unscaled) comes out as the chart shows it, like channel 1.
        {
            Aufnahme a(m_intern);
            a.rec->setzeMetadatenQuelle([](int, int) { return Metadaten{QStringLiteral("Boiler"), 2100, QString()}; });
            a.rec->setzeController(QStringLiteral("55"));
            a.wert(utc("2026-12-14T10:00:00Z"), 1, 0, 2450.0);
            a.wert(utc("2026-12-14T10:00:00Z"), 1, 1, 24.5);
            a.rec->flush();
        }
        QVERIFY(alsVersion0(m_intern + QStringLiteral("/History55.sqlite")));
        std::FILE *aus = std::tmpfile();
        QCOMPARE(exportKommando({"--controller", "55", "--data-dir", m_tmp.path()}, QString(), utc("2026-12-15T00:00:00Z"),
                                aus, stderr),
                 0);
        const QString csv = leseDatei(aus);
        std::fclose(aus);
        QStringList werte;
        for (const QString &zeile : csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1))
            werte << zeile.section(u',', 3, 4) + u' ' + zeile.section(u',', 6, 6);
        QCOMPARE(werte, (QStringList{"1,0 24.5", "1,1 24.5"}));
    }

    void ausgabeDatei()
    {
        const QString datei = m_tmp.path() + QStringLiteral("/out.csv");
        std::FILE *aus = std::tmpfile();
        QCOMPARE(exportKommando({"--controller", "98,76", "--owd", "2", "--channel", "0", "--output", datei,
                                 "--data-dir", m_tmp.path()},
                                QString(), utc("2026-12-15T00:00:00Z"), aus, stderr),
                 0);
        QCOMPARE(leseDatei(aus), QString());
        std::fclose(aus);
        QFile f(datei);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("\r\n"), 2);
        // A folder that does not exist: a clear failure, not success.
        QCOMPARE(exportKommando({"--controller", "98,76", "--output", m_tmp.path() + "/missing/out.csv",
                                 "--data-dir", m_tmp.path()},
                                QString(), 0, stdout, stderr),
                 1);
    }
};

// Runs with a plain core application, so no display is needed.
QTEST_GUILESS_MAIN(TstCsvExport)
#include "tst_csvexport.moc"
