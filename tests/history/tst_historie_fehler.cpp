// The recorder against faults, with real files: a killed process (SIGKILL) loses at most about
// the last second and leaves a sound database; a full disk (a file size limit of zero, which
// stops root as well) and a read-only folder stop recording with one report and resume without
// losing what waited; values lost from a full queue are reported with their times; the journal
// shrinks again once the disk takes writes; a flush with a limit does not wait for a locked
// file; a damaged file is moved aside and a new one started; the correction of a file of
// version 0 that finds no room is done at the next opening.

#include "support/HistorieHilfen.h"
#include "support/Schreibsperren.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using namespace velquor::historie;
using namespace testhilfe;

namespace {

// The child of the SIGKILL test: records value i at time i * 10 ms, about 10,000 a second, with
// the real commit interval, and tells how far it got after every 1,000.
int schreiber(const QString &ordner)
{
    std::atomic<qint64> i = 0;
    Rekorder rec(ordner, {}, [&i] { return i.load() * 10; });
    rec.setzeController(QStringLiteral("kill"));
    for (;; ++i) {
        rec.wert(1, 0, double(i.load()), i.load() * 10);
        if (i % 1000 == 999) {
            std::printf("%lld\n", static_cast<long long>(i.load() + 1));
            std::fflush(stdout);
            usleep(100'000);
        }
    }
}

QString integritaet(const QString &datei)
{
    return sql(datei, "PRAGMA integrity_check").join(u';');
}

} // namespace

class TstHistorieFehler : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_lauf = 0;
    QString neuerOrdner() { return testhilfe::neuerOrdner(m_tmp, m_lauf); }

private slots:
    void sigkillVerliertHoechstensDieLetzteSekunde()
    {
        const QString ordner = neuerOrdner();
        QProcess kind;
        QList<std::pair<qint64, qint64>> stand; // (ms since start, values handed over)
        QElapsedTimer uhr;
        connect(&kind, &QProcess::readyReadStandardOutput, this, [&] {
            while (kind.canReadLine())
                stand.append({uhr.elapsed(), kind.readLine().trimmed().toLongLong()});
        });
        uhr.start();
        kind.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--schreiber"), ordner});
        QVERIFY(kind.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!stand.isEmpty() && stand.last().second >= 40'000, 60'000);
        const qint64 getoetet = uhr.elapsed();
        ::kill(pid_t(kind.processId()), SIGKILL);
        QVERIFY(kind.waitForFinished());
        QCOMPARE(kind.exitStatus(), QProcess::CrashExit);

        const QString datei = ordner + QStringLiteral("/Historykill.sqlite");
        QCOMPARE(integritaet(datei), QStringLiteral("ok"));
        // Every value handed over up to two seconds before the kill is there (one commit
        // interval plus room for a busy machine), and nothing in between is missing.
        qint64 sicher = 0;
        for (const auto &[ms, n] : stand)
            if (ms <= getoetet - 2000)
                sicher = n;
        const QStringList zeilen = sql(datei, "SELECT count(*), coalesce(max(t) / 10 + 1, 0) FROM raw");
        QCOMPARE(zeilen.size(), 1);
        const qint64 anzahl = zeilen[0].section(u'|', 0, 0).toLongLong();
        QCOMPARE(zeilen[0].section(u'|', 1, 1).toLongLong(), anzahl);
        QVERIFY2(anzahl >= sicher, qPrintable(QStringLiteral("%1 rows, %2 handed over 2 s before the kill").arg(anzahl).arg(sicher)));
        QCOMPARE(sql(datei, "SELECT sum(n) FROM minute"), QStringList{QString::number(anzahl)});
    }

    void volleFestplatteHaeltAnUndSetztFort()
    {
        const QString ordner = neuerOrdner();
        Aufnahme a(ordner);
        QSignalSpy stoerung(a.rec.get(), &Rekorder::stoerung);
        QSignalSpy wieder(a.rec.get(), &Rekorder::wiederAufgenommen);
        a.rec->setzeController(QStringLiteral("voll"));
        a.wert(1000, 1, 0, 1.0);
        a.rec->flush();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("History recording stopped")));
        {
            VolleFestplatte voll;
            a.wert(2000, 1, 0, 2.0);
            a.rec->flush();
            a.wert(3000, 1, 0, 3.0);
            a.rec->flush();
            QVERIFY(a.rec->gestoert());
        }
        QTRY_COMPARE(stoerung.count(), 1);
        QCOMPARE(wieder.count(), 0);
        QTest::ignoreMessage(QtWarningMsg, "History recording resumed");
        a.wert(4000, 1, 0, 4.0);
        a.rec->flush();
        QTRY_COMPARE(wieder.count(), 1);
        QCOMPARE(stoerung.count(), 1);
        const QString datei = a.rec->datei(QStringLiteral("voll"));
        QCOMPARE(sql(datei, "SELECT group_concat(t, ' ') FROM raw"), QStringList{"1000 2000 3000 4000"});
        QCOMPARE(integritaet(datei), QStringLiteral("ok"));
    }

    void verloreneWerteWerdenGemeldet()
    {
        // A queue of 5 on a full disk: the first values lost are reported at once (still going
        // on), the whole loss with its times when the disk takes writes again.
        RekorderEinstellungen e;
        e.kapazitaet = 5;
        Aufnahme a(neuerOrdner(), e);
        QSignalSpy verloren(a.rec.get(), &Rekorder::werteVerloren);
        a.rec->setzeController(QStringLiteral("voll"));
        a.wert(1000, 1, 0, 1.0);
        QVERIFY(a.rec->flush());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("History recording stopped")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("values are being lost \\(5 so far")));
        {
            VolleFestplatte voll;
            for (int i = 0; i < 10; ++i)
                a.wert(2000 + i, 1, 0, 2.0); // the ring keeps the last 5
            QVERIFY(!a.rec->flush());
            QTRY_COMPARE(verloren.count(), 1);
            QCOMPARE(verloren.at(0), (QVariantList{quint64(5), qint64(2000), qint64(2004), true}));
            for (int i = 0; i < 3; ++i)
                a.wert(3000 + i, 1, 0, 3.0); // 8 waiting: the 3 oldest go
            QVERIFY(!a.rec->flush());
        }
        QTest::ignoreMessage(QtWarningMsg, "History recording resumed");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("8 values were lost, received from "
                                                                             "1970-01-01T00:00:02.000Z to 1970-01-01T00:00:02.007Z")));
        QVERIFY(a.rec->flush());
        QTRY_COMPARE(verloren.count(), 2);
        QCOMPARE(verloren.at(1), (QVariantList{quint64(8), qint64(2000), qint64(2007), false}));
        QCOMPARE(a.rec->verworfen(), 8u);
        QCOMPARE(sql(a.rec->datei(QStringLiteral("voll")), "SELECT group_concat(t, ' ') FROM raw"),
                 QStringList{"1000 2008 2009 3000 3001 3002"});
    }

    void journalWirdWiederKlein_data()
    {
        QTest::addColumn<bool>("volleFestplatte");
        QTest::addColumn<int>("schreibenBisKlein"); // writes after the reader let go
        // The journal starts over at the next write after a full checkpoint, cut to its limit.
        QTest::newRow("a reader held it") << false << 2;
        // After a failed write the journal is cut as soon as a write succeeds.
        QTest::newRow("and the disk was full") << true << 1;
    }

    void journalWirdWiederKlein()
    {
        QFETCH(bool, volleFestplatte);
        QFETCH(int, schreibenBisKlein);
        const QString ordner = neuerOrdner();
        Aufnahme a(ordner);
        a.rec->setzeController(QStringLiteral("wal"));
        a.wert(1000, 1, 0, 1.0);
        QVERIFY(a.rec->flush());
        const QString datei = a.rec->datei(QStringLiteral("wal"));
        const QString journal = datei + QStringLiteral("-wal");
        qint64 t = 2000;
        {
            // A reader keeps its snapshot: every commit adds to the journal, none is written back.
            sqlite3 *leser = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(datei).constData(), &leser, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            const auto zu = qScopeGuard([&] { sqlite3_close(leser); });
            QCOMPARE(sqlite3_exec(leser, "BEGIN; SELECT count(*) FROM raw", nullptr, nullptr, nullptr), SQLITE_OK);
            for (int i = 0; i < 400; ++i, t += MinuteMs) {
                a.wert(t, 1 + i % 30, i % 9, double(i));
                QVERIFY(a.rec->flush());
            }
            QVERIFY2(QFileInfo(journal).size() > 2 * JournalGrenze, qPrintable(QString::number(QFileInfo(journal).size())));
            if (volleFestplatte) {
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("History recording stopped")));
                VolleFestplatte voll;
                a.wert(t += MinuteMs, 1, 0, 1.0);
                QVERIFY(!a.rec->flush());
                QTest::ignoreMessage(QtWarningMsg, "History recording resumed");
            }
        }
        for (int i = 0; i < schreibenBisKlein; ++i) {
            a.wert(t += MinuteMs, 1, 0, 1.0);
            QVERIFY(a.rec->flush());
        }
        QVERIFY2(QFileInfo(journal).size() <= JournalGrenze, qPrintable(QString::number(QFileInfo(journal).size())));
        QCOMPARE(integritaet(datei), QStringLiteral("ok"));
        QCOMPARE(sql(datei, "SELECT count(*) FROM raw"), QStringList{"403"});
    }

    void flushWartetNichtAufEineBelegteDatei()
    {
        // Another connection holds the write lock: flush with a limit returns in a moment (the
        // window opens without waiting), the value is written once the lock is gone.
        Aufnahme a(neuerOrdner());
        a.rec->setzeController(QStringLiteral("belegt"));
        a.wert(1000, 1, 0, 1.0);
        QVERIFY(a.rec->flush());
        const QString datei = a.rec->datei(QStringLiteral("belegt"));
        sqlite3 *anderer = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(datei).constData(), &anderer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        const auto zu = qScopeGuard([&] { sqlite3_close(anderer); });
        QCOMPARE(sqlite3_exec(anderer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        a.wert(2000, 1, 0, 2.0);
        QElapsedTimer uhr;
        uhr.start();
        QVERIFY(!a.rec->flush(100));
        // The worker waits up to 2 s for the lock; the flush did not wait for it.
        QVERIFY2(uhr.elapsed() < 1000, qPrintable(QString::number(uhr.elapsed())));
        QCOMPARE(sqlite3_exec(anderer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(a.rec->flush());
        QCOMPARE(sql(datei, "SELECT group_concat(t, ' ') FROM raw"), QStringList{"1000 2000"});
    }

    void nurLesbarerOrdnerHaeltAnUndSetztFort()
    {
        const QString ordner = neuerOrdner();
        NurLesbar schutz(ordner);
        if (!schutz.wirkt())
            QSKIP("this file system cannot make the folder read-only");
        Aufnahme a(ordner);
        QSignalSpy stoerung(a.rec.get(), &Rekorder::stoerung);
        QSignalSpy wieder(a.rec.get(), &Rekorder::wiederAufgenommen);
        a.rec->setzeController(QStringLiteral("ro"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("History recording stopped")));
        a.wert(1000, 1, 0, 1.0);
        a.rec->flush();
        a.wert(2000, 1, 0, 2.0);
        a.rec->flush();
        QTRY_COMPARE(stoerung.count(), 1);
        QVERIFY(stoerung.at(0).at(0).toString().contains(QStringLiteral("Historyro.sqlite")));
        schutz.aufheben();
        QTest::ignoreMessage(QtWarningMsg, "History recording resumed");
        a.rec->flush();
        QTRY_COMPARE(wieder.count(), 1);
        QCOMPARE(sql(a.rec->datei(QStringLiteral("ro")), "SELECT group_concat(t, ' ') FROM raw"), QStringList{"1000 2000"});
    }

    void korrekturOhnePlatzWirdNachgeholt()
    {
        // A file of version 0 (main value of class 2100 unscaled) on a full disk: the correction
        // is rolled back, the window and the export read the file as it is with one line in the
        // log, the recorder does not write into it, and the next opening with room corrects it.
        const QString ordner = neuerOrdner();
        const QString datei = ordner + QStringLiteral("/Historyalt.sqlite");
        {
            Aufnahme a(ordner);
            a.rec->setzeMetadatenQuelle([](int, int) { return Metadaten{QStringLiteral("Boiler"), 2100, QString()}; });
            a.rec->setzeController(QStringLiteral("alt"));
            a.wert(1000, 1, 0, 2450.0);
            a.rec->flush();
        }
        QVERIFY(alsVersion0(datei));
        {
            // Another connection keeps the journal files, so reading needs no room.
            sqlite3 *anderer = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(datei).constData(), &anderer, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(anderer, "SELECT count(*) FROM raw", nullptr, nullptr, nullptr), SQLITE_OK);
            const auto zu = qScopeGuard([&] { sqlite3_close(anderer); });
            VolleFestplatte voll;
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("version 0 and could not be corrected")));
            Abfrage q(datei);
            QVERIFY(q.offen());
            QCOMPARE(q.leseRoh(1, 0, 0, 2000).wert, std::vector<double>{2450.0});
            Oeffnung o = oeffneZumSchreiben(datei);
            QVERIFY(!o.db);
            QVERIFY(istSpeicherFehler(o.fehler));
        }
        QCOMPARE(sql(datei, "PRAGMA user_version"), QStringList{"0"});
        QCOMPARE(integritaet(datei), QStringLiteral("ok"));
        Abfrage q(datei);
        QCOMPARE(q.leseRoh(1, 0, 0, 2000).wert, std::vector<double>{24.5});
        QCOMPARE(sql(datei, "PRAGMA user_version"), QStringList{"1"});
    }

    void beschaedigteDateiWirdBeiseiteGelegt()
    {
        const QString ordner = neuerOrdner();
        const QString datei = ordner + QStringLiteral("/Historykaputt.sqlite");
        QByteArray muell;
        for (int i = 0; i < 200; ++i)
            muell += "this is no database, just bytes. ";
        {
            QFile f(datei);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(muell);
        }
        Aufnahme a(ordner);
        QSignalSpy neu(a.rec.get(), &Rekorder::neuBegonnen);
        a.rec->setzeController(QStringLiteral("kaputt"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is damaged")));
        a.wert(1000, 1, 0, 1.0);
        a.rec->flush();
        QTRY_COMPARE(neu.count(), 1);
        const QString beiseite = neu.at(0).at(0).toString();
        QVERIFY2(beiseite.startsWith(datei + QStringLiteral(".damaged-")), qPrintable(beiseite));
        QFile alt(beiseite);
        QVERIFY(alt.open(QIODevice::ReadOnly));
        QCOMPARE(alt.readAll(), muell);
        QCOMPARE(sql(datei, "SELECT t FROM raw"), QStringList{"1000"});
        QCOMPARE(integritaet(datei), QStringLiteral("ok"));
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--schreiber") == 0) {
        QCoreApplication app(argc, argv);
        return schreiber(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TstHistorieFehler t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_historie_fehler.moc"
