// The CSV export: field quoting, the rows of raw values and of rollups on either side of the raw
// retention, names as they were, local times across a daylight-saving change, the command line
// with its errors, and a file of version 0.

#include "support/HistorieHilfen.h"
#include "history/logic/CsvExport.h"
#include "history/logic/ExportKommando.h"

#include <QBuffer>
#include <QtTest>
#include <cstdio>

using namespace velquor::historie;
using namespace testhilfe;

namespace {

QString lies(std::FILE *f)
{
    std::fflush(f);
    std::rewind(f);
    QByteArray b;
    char puffer[4096];
    size_t n;
    while ((n = std::fread(puffer, 1, sizeof puffer, f)) > 0)
        b.append(puffer, qsizetype(n));
    return QString::fromUtf8(b);
}

const char *const kKopf = "time_utc,time_local,controller,owd,channel,name,value,min,max,count\r\n";

} // namespace

class TstCsvExport : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString m_intern; // the data folder's internal folder with one controller's history

private slots:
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
    }

    void feld_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("feld");
        QTest::newRow("plain") << "Cellar" << QByteArray("Cellar");
        QTest::newRow("comma") << "a,b" << QByteArray("\"a,b\"");
        QTest::newRow("quotes doubled") << "say \"hi\"" << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("line break") << "a\r\nb" << QByteArray("\"a\r\nb\"");
        QTest::newRow("UTF-8") << QString::fromUtf8("Küche °C") << QByteArray("Küche °C");
        QTest::newRow("empty") << "" << QByteArray();
    }

    void feld()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, feld);
        QCOMPARE(csvFeld(text), feld);
    }

    void zeilen_data()
    {
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("erwartet");

        const QString rollupA = "2026-10-25T00:59:00.000Z,2026-10-25 02:59:00.000,\"98,76\",2,1,"
                                "\"Cellar, \"\"north\"\" / Temp\",5,4,6,2\r\n";
        // 01:00 UTC on that day: clocks went back from 03:00 summer time to 02:00 winter time.
        const QString rollupB = "2026-10-25T01:00:00.000Z,2026-10-25 02:00:00.000,\"98,76\",2,1,"
                                "\"Cellar, \"\"north\"\" / Temp\",8.5,8.5,8.5,1\r\n";
        const QString roh1 = "2026-12-14T10:00:00.125Z,2026-12-14 11:00:00.125,\"98,76\",2,1,Cellar,21.37,,,\r\n";
        const QString roh0 = "2026-12-14T10:00:01.000Z,2026-12-14 11:00:01.000,\"98,76\",2,0,Cellar,-3.5,,,\r\n";
        QTest::newRow("across the raw retention: rollups, then raw")
            << "2026-10-01T00:00:00Z" << "2026-12-31T00:00:00Z" << rollupA + rollupB + roh1 + roh0;
        QTest::newRow("raw only") << "2026-12-14T10:00:00.125Z" << "2026-12-14T10:00:00.125Z" << roh1;
        QTest::newRow("empty range: header only") << "2026-11-01T00:00:00Z" << "2026-11-02T00:00:00Z" << QString();
    }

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
        a.kanaele = {{2, 1}, {2, 0}};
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

        const QStringList k{"--controller", "98,76"};
        QTest::newRow("everything") << k << 0 << "" << 5;
        QTest::newRow("one channel") << k + QStringList{"--owd", "2", "--channel", "0"} << 0 << "" << 2;
        QTest::newRow("one OWD, from a date") << k + QStringList{"--owd", "2", "--from", "2026-12-01"} << 0 << "" << 3;
        QTest::newRow("no controller") << QStringList{} << 2 << "--controller KEY is required" << 0;
        QTest::newRow("unknown option") << k + QStringList{"--frmo", "x"} << 2 << "Unknown option" << 0;
        QTest::newRow("bad date") << k + QStringList{"--from", "yesterday"} << 2 << "not an ISO 8601" << 0;
        QTest::newRow("from after to") << k + QStringList{"--from", "2026-12-02", "--to", "2026-12-01"} << 2
                                       << "--from lies after --to" << 0;
        QTest::newRow("channel without OWD") << k + QStringList{"--channel", "1"} << 2 << "--channel needs --owd" << 0;
        QTest::newRow("OWD out of range") << k + QStringList{"--owd", "31"} << 2 << "from 1 to 30" << 0;
        QTest::newRow("channel out of range") << k + QStringList{"--owd", "1", "--channel", "9"} << 2 << "from 0" << 0;
        QTest::newRow("key that is a path") << QStringList{"--controller", "../InternDashboard/History98,76"} << 2
                                            << "is not a controller key" << 0;
        QTest::newRow("no history for that controller") << QStringList{"--controller", "1234"} << 1
                                                         << "no history for controller 1234" << 0;
        QTest::newRow("stray argument") << k + QStringList{"extra"} << 2 << "unexpected argument" << 0;
    }

    void kommandozeile()
    {
        QFETCH(QStringList, argumente);
        QFETCH(int, status);
        QFETCH(QString, meldung);
        QFETCH(int, zeilen);
        std::FILE *aus = std::tmpfile();
        std::FILE *fehler = std::tmpfile();
        const int rc = exportKommando(argumente + QStringList{"--data-dir", m_tmp.path()}, QString(),
                                      utc("2026-12-15T00:00:00Z"), aus, fehler);
        const QString ausgabe = lies(aus);
        const QString fehlertext = lies(fehler);
        std::fclose(aus);
        std::fclose(fehler);
        QCOMPARE(rc, status);
        if (meldung.isEmpty())
            QCOMPARE(fehlertext, QString());
        else
            QVERIFY2(fehlertext.contains(meldung), qPrintable(fehlertext));
        QCOMPARE(ausgabe.count(QStringLiteral("\r\n")), zeilen);
        if (zeilen > 0)
            QVERIFY(ausgabe.startsWith(QString::fromLatin1(kKopf)));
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
        const QString csv = lies(aus);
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
        QCOMPARE(lies(aus), QString());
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

QTEST_GUILESS_MAIN(TstCsvExport)
#include "tst_csvexport.moc"
