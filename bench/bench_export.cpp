// "velquor export" of raw values: the CSV export of 20 channels x 50,000 values (ten minutes apart,
// just under a year with both changes of summer time) into a file, beside a minimal writer of the
// identical bytes (SQLite's C interface, the C library's time functions, printf, to_chars) and the
// same minimal writer with QDateTime's time columns (as the export made them before). Each case
// checks that it wrote every row and the reference's bytes.
//
// VELQUOR_BENCH_ORDNER=DIR: the history file is made in DIR and left there (to time
// "velquor export --data-dir" on it: DIR is then .../ORLIX-Automation/InternDashboard).

#include "BenchMain.h"
#include "history/logic/CsvExport.h"
#include "history/logic/ExportZeit.h"
#include "history/logic/HistorieAbfrage.h"
#include "history/logic/HistorieDatei.h"
#include "history/logic/Rekorder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sqlite3.h>

using namespace velquor::historie;

namespace {

constexpr int kKanaele = 20;
constexpr int kWerte = 50'000;
constexpr qint64 kT0 = 1'767'225'600'000; // 2026-01-01T00:00:00Z
// Ten minutes in milliseconds. 50,000 steps make 30,000,000,000 ms, about 347 days.
constexpr qint64 kSchritt = 600'000;
// Used for the C library's TZ, for QDateTime and for the export. All three must name the same
// zone, or the local time column and with it the hash would differ.
const char *const kZone = "Europe/Berlin";

// Records the history once, with a clock that follows the data. tmp must stay declared before
// ordner, whose default is tmp.path(). With VELQUOR_BENCH_ORDNER set only the history goes there;
// the CSV files from ziel() still go to tmp and vanish with it.
struct Datei {
    QTemporaryDir tmp;
    QString ordner = qEnvironmentVariable("VELQUOR_BENCH_ORDNER", tmp.path());
    QString pfad;
    QString controller = QStringLiteral("bench");
    Datei()
    {
        qint64 t = kT0;
        RekorderEinstellungen e;
        e.rawDays = 3650;
        QDir().mkpath(ordner);
        // A kept directory may hold the file of an earlier run. It is removed before the recorder
        // starts, so that the rows of two runs do not mix.
        QFile::remove(dateiFuerController(ordner, controller));
        // The clock reads t by reference. t is declared before rec and so outlives it, and the
        // loop sets it before each round of values.
        Rekorder rec(ordner, e, [&t] { return t; });
        rec.setzeMetadatenQuelle([](int owd, int kanal) {
            return Metadaten{QStringLiteral("Room %1").arg(owd), 2100, QStringLiteral("Channel %1").arg(kanal)};
        });
        rec.setzeController(controller);
        for (int i = 0; i < kWerte; ++i) {
            t = kT0 + i * kSchritt;
            // s becomes four channels a device: 0 is device 1 channel 1, 5 is device 2 channel 2,
            // 19 is device 5 channel 4. minimalSchreiben() uses the same split. The values are
            // hundredths between 15 and 25, shifted by s so that the channels differ.
            for (int s = 0; s < kKanaele; ++s)
                rec.wert(1 + s / 4, 1 + s % 4, double(float(std::lround(2000.0 + 500.0 * std::sin(i / 300.0 + s)) / 100.0f)), t);
            // Hands over 20,000 values at a time, so the recorder does not have to hold the whole
            // million.
            if (i % 1000 == 999)
                rec.flush();
        }
        rec.flush();
        pfad = dateiFuerController(ordner, controller);
    }
    QString ziel(const char *name) const { return tmp.path() + QLatin1Char('/') + QLatin1String(name); }
};

Datei &datei()
{
    // Built on the first call and shared by all cases. Each benchmark calls datei() once before
    // its loop, so the recording is not timed.
    static Datei d;
    return d;
}

// Rows (without the header) and a hash of a written file.
struct Inhalt {
    // -1 stands for a file that could not be opened. An empty file also ends up at -1, as it lacks
    // even the header line that lies() subtracts.
    qint64 zeilen = -1;
    QByteArray hash;
    bool operator==(const Inhalt &) const = default;
};

Inhalt lies(const QString &pfad)
{
    QFile f(pfad);
    Inhalt i;
    if (!f.open(QIODevice::ReadOnly))
        return i;
    const QByteArray b = f.readAll();
    i.zeilen = b.count("\r\n") - 1;
    i.hash = QCryptographicHash::hash(b, QCryptographicHash::Sha256);
    return i;
}

// The minimal writer; zeiten: the two time columns (each with its comma) at p, returning the end.
template <typename Zeiten>
void minimalSchreiben(const QString &ziel, Zeiten zeiten)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(datei().pfad).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::FILE *aus = std::fopen(QFile::encodeName(ziel).constData(), "wb");
    // The stream uses this buffer until fclose(), and setvbuf() must come before the first output.
    // Being static keeps its 256 KiB off the stack.
    static char puffer[1 << 18];
    std::setvbuf(aus, puffer, _IOFBF, sizeof puffer);
    std::fputs("time_utc,time_local,controller,owd,channel,name,value,min,max,count\r\n", aus);
    sqlite3_stmt *st = nullptr;
    // One statement serves every channel. The rows come out channel by channel and by time within
    // each, and the export must keep the same order for the bytes to match.
    sqlite3_prepare_v2(db, "SELECT t, value FROM raw WHERE series = ?1 ORDER BY t", -1, &st, nullptr);
    for (int s = 0; s < kKanaele; ++s) {
        const int owd = 1 + s / 4, kanal = 1 + s % 4;
        // The columns between the times and the value do not change within a channel, so they are
        // formatted once: device 2 channel 3 gives "bench,2,3,Room 2 / Channel 3,".
        char vorne[64];
        const int nv = std::snprintf(vorne, sizeof vorne, "bench,%d,%d,Room %d / Channel %d,", owd, kanal, owd, kanal);
        sqlite3_bind_int(st, 1, serie(owd, kanal));
        while (sqlite3_step(st) == SQLITE_ROW) {
            char z[160];
            char *p = zeiten(sqlite3_column_int64(st, 0), z);
            p = std::copy_n(vorne, nv, p);
            // An INTEGER in the file holds hundredths, so 2150 becomes 21.5; other values are
            // taken as they are.
            const double w = sqlite3_column_type(st, 1) == SQLITE_INTEGER
                                 ? double(float(double(sqlite3_column_int64(st, 1)) / 100.0))
                                 : sqlite3_column_double(st, 1);
            // to_chars() on a float writes the shortest text that reads back as the same float:
            // 20.01 stays "20.01". As a double the same value would print as 20.010000228881836.
            p = std::to_chars(p, z + sizeof z, float(w)).ptr;
            // Raw rows have no min, max or count, so three empty columns close the line.
            p = std::copy_n(",,,\r\n", 5, p);
            std::fwrite(z, 1, size_t(p - z), aus);
        }
        // SQLite refuses to bind to a statement that is still running, so it is reset before the
        // next channel.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    std::fclose(aus);
    sqlite3_close(db);
}

// Writes both time columns, each with its comma: kT0 gives "2026-01-01T00:00:00.000Z,2026-01-01
// 01:00:00.000,". The split into seconds and milliseconds needs t to be 0 or more. localtime_r()
// works in the zone that main() has set.
char *zeitenMitLibc(qint64 t, char *p)
{
    const std::time_t s = std::time_t(t / 1000);
    const int ms = int(t % 1000);
    std::tm u{}, l{};
    gmtime_r(&s, &u);
    localtime_r(&s, &l);
    return p + std::sprintf(p, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ,%04d-%02d-%02d %02d:%02d:%02d.%03d,", u.tm_year + 1900,
                            u.tm_mon + 1, u.tm_mday, u.tm_hour, u.tm_min, u.tm_sec, ms, l.tm_year + 1900, l.tm_mon + 1,
                            l.tm_mday, l.tm_hour, l.tm_min, l.tm_sec, ms);
}

// Written and read on the first call, which comes from pruefen() after a timed loop; later calls
// reuse the row count and the hash.
const Inhalt &referenz()
{
    static const Inhalt r = [] {
        minimalSchreiben(datei().ziel("referenz.csv"), zeitenMitLibc);
        return lies(datei().ziel("referenz.csv"));
    }();
    return r;
}

// Checks the reference for its 1,000,000 rows first, since agreement with an incomplete file would
// mean nothing. Each round overwrites the same file, so it is the last round's output that is
// compared.
void pruefen(benchmark::State &state, const QString &pfad)
{
    const Inhalt i = lies(pfad);
    if (referenz().zeilen != qint64(kKanaele) * kWerte)
        state.SkipWithError("the reference did not write every row");
    else if (!(i == referenz()))
        state.SkipWithError(QStringLiteral("%1 rows, not the reference's bytes").arg(i.zeilen).toUtf8().constData());
    state.SetItemsProcessed(state.iterations() * i.zeilen);
    state.SetBytesProcessed(state.iterations() * QFileInfo(pfad).size());
}

void BM_MinimalSchreiber(benchmark::State &state)
{
    datei();
    for (auto _ : state)
        minimalSchreiben(datei().ziel("minimal.csv"), zeitenMitLibc);
    pruefen(state, datei().ziel("minimal.csv"));
}
BENCHMARK(BM_MinimalSchreiber)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MinimalSchreiberMitQDateTime(benchmark::State &state)
{
    datei();
    const QTimeZone zone(kZone);
    for (auto _ : state)
        minimalSchreiben(datei().ziel("qdatetime.csv"), [&zone](qint64 t, char *p) {
            // The result holds both columns with their commas, as minimalSchreiben() expects at p,
            // so only the making of the time text differs from the case above.
            const QByteArray b = ExportZeit::mitQDateTime(t, zone);
            return std::copy_n(b.constData(), b.size(), p);
        });
    pruefen(state, datei().ziel("qdatetime.csv"));
}
BENCHMARK(BM_MinimalSchreiberMitQDateTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Export(benchmark::State &state)
{
    datei();
    ExportAuftrag a;
    a.controller = datei().controller;
    // One step past the last value, which lies at kT0 + 49,999 steps, so no row is cut off at the
    // end.
    a.bis = kT0 + qint64(kWerte) * kSchritt;
    a.zone = QTimeZone(kZone);
    for (auto _ : state) {
        // Opening the history and the target is part of the measured time. f is closed at the end
        // of each round, so pruefen() finds the complete file.
        Abfrage q(datei().pfad);
        QFile f(datei().ziel("export.csv"));
        if (!q.offen() || !f.open(QIODevice::WriteOnly) || !exportiereCsv(q, a, f)) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    pruefen(state, datei().ziel("export.csv"));
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The C library's local time is the export's zone.
    qputenv("TZ", kZone);
    // localtime_r() need not look at TZ by itself; tzset() makes the C library take up the zone
    // just set.
    tzset();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    return benchmarksLaufen();
}
