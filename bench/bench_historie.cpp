// Value history: recording rate through the worker, cost of one value on the main thread, bytes
// per raw value for the demo's traffic, query and draw of 24 hours x 20 channels and of a year
// from the rollups, and the choice between SQLite's C interface and Qt's SQLite driver for the
// batched inserts.

#include "BenchMain.h"
#include "history/logic/HistorieDatei.h"
#include "history/logic/HistorieAbfrage.h"
#include "history/logic/Rekorder.h"
#include "history/ui/HistorieFenster.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include <qcustomplot.h>
#include <sqlite3.h>

#ifdef VELQUOR_MIT_QTSQL
#include <QSqlDatabase>
#include <QSqlQuery>
#endif

using namespace velquor::historie;

namespace {

constexpr qint64 kT0 = 1'765'700'000'000; // December 2025, UTC ms

// A value as the controller sends it: hundredths in single precision.
double messwert(qint64 i, int s)
{
    return double(float(std::lround(2000.0 + 500.0 * std::sin(double(i) / 300.0 + s)) / 100.0f));
}

// Values through wert() and the worker until they are on disk; 270 channels in turn.
void BM_AufnahmeDurchDenArbeiter(benchmark::State &state)
{
    QTemporaryDir tmp;
    qint64 t = kT0;
    RekorderEinstellungen e;
    Rekorder rec(tmp.path(), e, [&t] { return t; });
    rec.setzeController(QStringLiteral("bench"));
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            t += 1;
            rec.wert(1 + (i / 9) % 30, i % 9, messwert(t, i % 9), t);
        }
        rec.flush();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["dropped"] = double(rec.verworfen());
    if (rec.verworfen() != 0)
        state.SkipWithError("the recorder dropped values");
}
BENCHMARK(BM_AufnahmeDurchDenArbeiter)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// wert() alone, as the main thread pays it; the worker writes in between, outside the timing.
void BM_WertAufDemHauptthread(benchmark::State &state)
{
    QTemporaryDir tmp;
    qint64 t = kT0;
    RekorderEinstellungen e;
    e.intervallMs = 3'600'000;
    Rekorder rec(tmp.path(), e, [&t] { return t; });
    rec.setzeController(QStringLiteral("bench"));
    int i = 0;
    for (auto _ : state) {
        ++t;
        rec.wert(1 + (i / 9) % 30, i % 9, 21.5, t);
        if (++i == 100'000) {
            state.PauseTiming();
            rec.flush();
            i = 0;
            state.ResumeTiming();
        }
    }
    state.counters["dropped"] = double(rec.verworfen());
}
BENCHMARK(BM_WertAufDemHauptthread)->Iterations(2'000'000)->Unit(benchmark::kNanosecond);

// The demo's traffic: 22 channels of 10 devices, one value every 5 s each, for a day.
void BM_BytesProRohwert(benchmark::State &state)
{
    const int serien[] = {10, 11, 20, 21, 22, 23, 30, 31, 40, 41, 50, 51, 60, 61, 70, 71, 72, 90, 91, 92, 120, 121};
    double bytes = 0;
    for (auto _ : state) {
        QTemporaryDir tmp;
        qint64 t = kT0;
        {
            Rekorder rec(tmp.path(), {}, [&t] { return t; });
            rec.setzeController(QStringLiteral("bench"));
            qint64 anzahl = 0;
            for (qint64 takt = 0; takt < 24 * 720; ++takt) {
                for (int s : serien) {
                    t = kT0 + takt * 5000 + s * 7;
                    const double w = s == 120 ? double((takt / 13) % 256) : messwert(takt, s);
                    rec.wert(serieOwd(s), serieKanal(s), w, t);
                    ++anzahl;
                }
                if (takt % 720 == 0)
                    rec.flush();
            }
            rec.flush();
            state.counters["values"] = double(anzahl);
        }
        const QString datei = tmp.path() + QStringLiteral("/Historybench.sqlite");
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(datei).constData(), &db);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        bytes = double(QFileInfo(datei).size());
    }
    state.counters["bytes_per_value"] = bytes / state.counters["values"];
}
BENCHMARK(BM_BytesProRohwert)->Iterations(1)->Unit(benchmark::kSecond);

// A file with 20 channels: 24 hours at one value per 5 s, and (for the year) only hour rollups.
struct Datenbestand {
    QTemporaryDir tmp;
    qint64 ende = kT0 + 24 * 3'600'000;
    Datenbestand()
    {
        qint64 t = kT0;
        Rekorder rec(tmp.path(), {0, 0, 1 << 20, 3'600'000}, [&t] { return t; });
        rec.setzeController(QStringLiteral("tag"));
        for (qint64 i = 0; i < 24 * 720; ++i)
            for (int k = 0; k < 20; ++k) {
                t = kT0 + i * 5000 + k;
                rec.wert(1 + k / 9, k % 9, messwert(i, k), t);
            }
        rec.flush();
        // A year of hour rollups written directly: recording a year of values would take long.
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(tmp.path() + QStringLiteral("/Historyjahr.sqlite")).constData(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL;"
                     "CREATE TABLE raw(series INTEGER NOT NULL, t INTEGER NOT NULL, value NOT NULL, PRIMARY KEY(series, t)) WITHOUT ROWID;"
                     "CREATE TABLE minute(series INTEGER NOT NULL, t INTEGER NOT NULL, lo REAL, hi REAL, total REAL, n INTEGER, PRIMARY KEY(series, t)) WITHOUT ROWID;"
                     "CREATE TABLE hour(series INTEGER NOT NULL, t INTEGER NOT NULL, lo REAL, hi REAL, total REAL, n INTEGER, PRIMARY KEY(series, t)) WITHOUT ROWID;"
                     "CREATE TABLE meta(series INTEGER NOT NULL, since INTEGER NOT NULL, name TEXT, class INTEGER, caption TEXT, PRIMARY KEY(series, since)) WITHOUT ROWID;"
                     "BEGIN",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO hour VALUES(?1, ?2, ?3, ?4, ?5, 720)", -1, &st, nullptr);
        for (int k = 0; k < 20; ++k)
            for (qint64 h = 0; h < 365 * 24; ++h) {
                const double m = messwert(h, k);
                sqlite3_bind_int(st, 1, serie(1 + k / 9, k % 9));
                sqlite3_bind_int64(st, 2, ende - 365 * 86'400'000LL + h * 3'600'000);
                sqlite3_bind_double(st, 3, m - 1);
                sqlite3_bind_double(st, 4, m + 1);
                sqlite3_bind_double(st, 5, m * 720);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Datenbestand &bestand()
{
    static Datenbestand d;
    return d;
}

// Every raw point of 24 hours x 20 channels read and drawn (345,600 points).
void BM_Tag20KanaeleRohLesenUndZeichnen(benchmark::State &state)
{
    Datenbestand &d = bestand();
    QCustomPlot plot;
    plot.resize(1200, 700);
    for (auto _ : state) {
        Abfrage q(d.tmp.path() + QStringLiteral("/Historytag.sqlite"));
        plot.clearGraphs();
        size_t punkte = 0;
        for (int k = 0; k < 20; ++k) {
            const Reihe r = q.leseRoh(1 + k / 9, k % 9, d.ende - 86'400'000, d.ende);
            QVector<QCPGraphData> daten(qsizetype(r.size()));
            for (size_t i = 0; i < r.size(); ++i)
                daten[qsizetype(i)] = QCPGraphData(double(r.t[i]) / 1000.0, r.wert[i]);
            plot.addGraph()->data()->set(daten, true);
            punkte += r.size();
        }
        plot.rescaleAxes();
        plot.replot(QCustomPlot::rpImmediateRefresh);
        state.counters["points"] = double(punkte);
    }
}
BENCHMARK(BM_Tag20KanaeleRohLesenUndZeichnen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The history window with a range preset: query, gaps, bands, axes and drawing.
void fensterBereich(benchmark::State &state, const char *controller, Bereich b)
{
    Datenbestand &d = bestand();
    HistorieFenster f;
    f.resize(1200, 700);
    f.setzeUhr([&d] { return d.ende; });
    f.setzeOrdner(d.tmp.path(), QString::fromLatin1(controller));
    for (int k = 0; k < 20; ++k)
        f.waehleKanal(1 + k / 9, k % 9, true);
    for (auto _ : state) {
        f.setzeBereich(b);
        f.plot()->replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["graphs"] = f.plot()->graphCount();
}
void BM_FensterTag20Kanaele(benchmark::State &state)
{
    fensterBereich(state, "tag", Bereich::Tag);
}
void BM_FensterJahr20KanaeleAusRollups(benchmark::State &state)
{
    fensterBereich(state, "jahr", Bereich::Jahr);
}
BENCHMARK(BM_FensterTag20Kanaele)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FensterJahr20KanaeleAusRollups)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same batch of 10,000 raw rows in one transaction, through each interface.
constexpr int kStapel = 10'000;
const char *const kTabelle = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                             "CREATE TABLE raw(series INTEGER NOT NULL, t INTEGER NOT NULL, value NOT NULL,"
                             " PRIMARY KEY(series, t)) WITHOUT ROWID";

// Fails the benchmark unless the table holds a row for every insert.
void zeilenPruefen(benchmark::State &state, qint64 zeilen)
{
    const qint64 erwartet = qint64(state.iterations()) * kStapel;
    if (zeilen != erwartet)
        state.SkipWithError(QStringLiteral("%1 of %2 rows written").arg(zeilen).arg(erwartet).toUtf8().constData());
}

void BM_StapelC(benchmark::State &state)
{
    QTemporaryDir tmp;
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(tmp.path() + QStringLiteral("/c.sqlite")).constData(), &db);
    sqlite3_exec(db, kTabelle, nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO raw VALUES(?1, ?2, ?3)", -1, &st, nullptr);
    qint64 t = kT0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kStapel; ++i, ++t) {
            sqlite3_bind_int(st, 1, 10 + i % 270);
            sqlite3_bind_int64(st, 2, t);
            sqlite3_bind_double(st, 3, messwert(t, 0));
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    qint64 zeilen = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM raw", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        zeilen = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    zeilenPruefen(state, zeilen);
    state.SetItemsProcessed(state.iterations() * kStapel);
}
BENCHMARK(BM_StapelC)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef VELQUOR_MIT_QTSQL
void BM_StapelQtSql(benchmark::State &state)
{
    QTemporaryDir tmp;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(tmp.path() + QStringLiteral("/qt.sqlite"));
        if (!db.open()) {
            state.SkipWithError("the Qt SQLite driver is missing (libqt6sql6-sqlite)");
            return;
        }
        for (const QString &sql : QString::fromLatin1(kTabelle).split(u';'))
            QSqlQuery(db).exec(sql);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO raw VALUES(?, ?, ?)"));
        qint64 t = kT0;
        for (auto _ : state) {
            db.transaction();
            for (int i = 0; i < kStapel; ++i, ++t) {
                q.bindValue(0, 10 + i % 270);
                q.bindValue(1, t);
                q.bindValue(2, messwert(t, 0));
                q.exec();
            }
            db.commit();
        }
        QSqlQuery z(db);
        zeilenPruefen(state, z.exec(QStringLiteral("SELECT count(*) FROM raw")) && z.next() ? z.value(0).toLongLong() : -1);
        state.SetItemsProcessed(state.iterations() * kStapel);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}
BENCHMARK(BM_StapelQtSql)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// The recorder against a plain batched insert of the same rows, in the same run: 100,000 values
// a batch over 270 channels in turn (as a flood of the whole bus arrives), ten batches into one
// growing file. The plain insert is the raw rows alone, in order of arrival, one prepared INSERT
// and one transaction a batch, with the recorder's former settings (WAL, synchronous=NORMAL,
// page cache in KiB as given; 0: SQLite's default); with sorted=1 each batch is sorted by
// (channel, time) first. The recorder writes the rollups as well.
constexpr int kGleicheStapel = 10;
constexpr int kGleicheWerte = 100'000;

qint64 zeilenIn(const QString &datei, const char *tabelle)
{
    sqlite3 *db = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(QFile::encodeName(datei).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        const QByteArray q = QByteArray("SELECT count(*) FROM ") + tabelle;
        if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

void BM_RekorderGleicheZeilen(benchmark::State &state)
{
    QTemporaryDir tmp;
    qint64 t = kT0;
    Rekorder rec(tmp.path(), {}, [&t] { return t; });
    rec.setzeController(QStringLiteral("bench"));
    for (auto _ : state) {
        for (int i = 0; i < kGleicheWerte; ++i) {
            ++t;
            rec.wert(1 + (i / 9) % 30, i % 9, messwert(t, i % 9), t);
        }
        rec.flush();
    }
    const qint64 soll = state.iterations() * kGleicheWerte;
    if (rec.verworfen() != 0 || zeilenIn(rec.datei(QStringLiteral("bench")), "raw") != soll)
        state.SkipWithError("not every value was written");
    state.SetItemsProcessed(soll);
}
BENCHMARK(BM_RekorderGleicheZeilen)->Iterations(kGleicheStapel)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EinfachGleicheZeilen(benchmark::State &state)
{
    const int cacheKiB = int(state.range(0));
    const bool sortiert = state.range(1) != 0;
    QTemporaryDir tmp;
    const QString datei = tmp.path() + QStringLiteral("/einfach.sqlite");
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(datei).constData(), &db);
    sqlite3_exec(db, kTabelle, nullptr, nullptr, nullptr);
    if (cacheKiB > 0)
        sqlite3_exec(db, ("PRAGMA cache_size=-" + QByteArray::number(cacheKiB)).constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO raw VALUES(?1, ?2, ?3)", -1, &st, nullptr);
    struct Z {
        int serie;
        qint64 t;
        double w;
    };
    std::vector<Z> stapel(kGleicheWerte);
    qint64 t = kT0;
    for (auto _ : state) {
        for (int i = 0; i < kGleicheWerte; ++i) {
            ++t;
            stapel[size_t(i)] = {serie(1 + (i / 9) % 30, i % 9), t, messwert(t, i % 9)};
        }
        if (sortiert)
            std::sort(stapel.begin(), stapel.end(),
                      [](const Z &a, const Z &b) { return a.serie != b.serie ? a.serie < b.serie : a.t < b.t; });
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const Z &z : stapel) {
            sqlite3_bind_int(st, 1, z.serie);
            sqlite3_bind_int64(st, 2, z.t);
            const GepackterWert p = packe(z.w);
            if (p.ganz)
                sqlite3_bind_int64(st, 3, p.c);
            else
                sqlite3_bind_double(st, 3, p.real);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    const qint64 soll = state.iterations() * kGleicheWerte;
    if (zeilenIn(datei, "raw") != soll)
        state.SkipWithError("not every row was written");
    state.SetItemsProcessed(soll);
}
BENCHMARK(BM_EinfachGleicheZeilen)
    ->ArgNames({"cacheKiB", "sorted"})
    ->Args({512, 0})
    ->Args({0, 0})
    ->Args({2048, 0})
    ->Args({4096, 0})
    ->Args({512, 1})
    ->Iterations(kGleicheStapel)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return benchmarksMitFenstern(argc, argv);
}
