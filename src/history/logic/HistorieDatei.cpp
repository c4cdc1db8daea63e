#include "HistorieDatei.h"
#include "HistorieLog.h"
#include "core/logic/SichereNamen.h"

#include <atomic>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <limits>
#include <mutex>
#include <vector>
#include <sqlite3.h>

namespace velquor::historie {

QString dateiName(const QString &key)
{
    // Such a name maps to itself as a key again.
    return key.isEmpty() ? QString() : QStringLiteral("History") + sichererSchluessel(key) + QStringLiteral(".sqlite");
}

QString dateiFuerController(const QString &ordner, const QString &key)
{
    return imOrdner(ordner, dateiName(key));
}

GepackterWert packe(double wert)
{
    if (std::isfinite(wert) && std::fabs(wert) < 1e15) {
        const qint64 c = std::llround(wert * 100.0);
        if (double(float(double(c) / 100.0)) == wert)
            return {true, c, 0.0};
    }
    return {false, 0, wert};
}

double entpacke(sqlite3_stmt *st, int spalte)
{
    if (sqlite3_column_type(st, spalte) == SQLITE_INTEGER)
        return double(float(double(sqlite3_column_int64(st, spalte)) / 100.0));
    return sqlite3_column_double(st, spalte);
}

Anweisung::Anweisung(sqlite3 *db, const char *sql)
{
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_st, nullptr) != SQLITE_OK) {
        qCWarning(lcHistorie, "SQL not prepared: %s", sqlite3_errmsg(db));
        m_st = nullptr;
    }
}

Anweisung::~Anweisung()
{
    sqlite3_finalize(m_st);
}

Anweisung &Anweisung::operator=(Anweisung &&o) noexcept
{
    if (this != &o) {
        sqlite3_finalize(m_st);
        m_st = o.m_st;
        o.m_st = nullptr;
    }
    return *this;
}

void Anweisung::zuruecksetzen()
{
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
}

bool istBeschaedigt(int f)
{
    f &= 0xFF;
    return f == SQLITE_CORRUPT || f == SQLITE_NOTADB;
}

bool istSpeicherFehler(int f)
{
    f &= 0xFF;
    return f == SQLITE_FULL || f == SQLITE_IOERR || f == SQLITE_READONLY || f == SQLITE_CANTOPEN
        || f == SQLITE_PERM || f == SQLITE_BUSY || f == SQLITE_LOCKED;
}

void schliesse(sqlite3 *db)
{
    if (db)
        sqlite3_close_v2(db);
}

namespace {

const char *const kSchema =
    "CREATE TABLE IF NOT EXISTS raw(series INTEGER NOT NULL, t INTEGER NOT NULL, value NOT NULL,"
    " PRIMARY KEY(series, t)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS minute(series INTEGER NOT NULL, t INTEGER NOT NULL, lo REAL, hi REAL,"
    " total REAL, n INTEGER, PRIMARY KEY(series, t)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS hour(series INTEGER NOT NULL, t INTEGER NOT NULL, lo REAL, hi REAL,"
    " total REAL, n INTEGER, PRIMARY KEY(series, t)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS meta(series INTEGER NOT NULL, since INTEGER NOT NULL, name TEXT,"
    " class INTEGER, caption TEXT, PRIMARY KEY(series, since)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS info(name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS calibration(t INTEGER NOT NULL, owd INTEGER NOT NULL, col INTEGER NOT NULL,"
    " old_offset REAL NOT NULL, old_gain REAL NOT NULL, new_offset REAL NOT NULL, new_gain REAL NOT NULL);";

int fuehreAus(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int fuehreAus(sqlite3 *db, const QByteArray &sql)
{
    return fuehreAus(db, sql.constData());
}

// The quick check reads every page once; it runs on the recorder's thread.
int pruefe(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            rc = text && qstrcmp(text, "ok") == 0 ? SQLITE_OK : SQLITE_CORRUPT;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

// Version 0 to 1: the main values of the classes that scale channel 1 by a hundredth.

// A value divided by 100 as the program divides it now: a single-precision reading in single
// precision (as the interpreter does), anything else in double.
double durch100(double x)
{
    const float f = float(x);
    return double(f) == x ? double(f / 100.0f) : x / 100.0;
}

// SQL velquor_raw_div100(value): a raw value divided, packed again as packe() packs it.
void sqlRohDurch100(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double w;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
        w = double(float(double(sqlite3_value_int64(argv[0])) / 100.0));
        break;
    case SQLITE_FLOAT:
        w = sqlite3_value_double(argv[0]);
        break;
    default:
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const GepackterWert p = packe(durch100(w));
    if (p.ganz)
        sqlite3_result_int64(ctx, p.c);
    else
        sqlite3_result_double(ctx, p.real);
}

// SQL velquor_div100(x): a rollup's lo or hi divided like the raw values.
void sqlDurch100(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, durch100(sqlite3_value_double(argv[0])));
}

int leseVersion(sqlite3 *db, int *version)
{
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            *version = sqlite3_column_int(st, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

// Divides the channel-0 values of every stretch of time in which the series' class is one of
// hauptwertHundertfach; *serien counts the series touched.
int korrigiereHauptwerte(sqlite3 *db, int *serien)
{
    int rc = sqlite3_create_function_v2(db, "velquor_raw_div100", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        sqlRohDurch100, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "velquor_div100", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        sqlDurch100, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    Anweisung klassen(db, "SELECT since, class FROM meta WHERE series = ?1 ORDER BY since");
    Anweisung roh(db, "UPDATE raw SET value = velquor_raw_div100(value) WHERE series = ?1 AND t BETWEEN ?2 AND ?3");
    Anweisung minute(db, "UPDATE minute SET lo = velquor_div100(lo), hi = velquor_div100(hi), total = total / 100.0"
                         " WHERE series = ?1 AND t BETWEEN ?2 AND ?3");
    Anweisung stunde(db, "UPDATE hour SET lo = velquor_div100(lo), hi = velquor_div100(hi), total = total / 100.0"
                         " WHERE series = ?1 AND t BETWEEN ?2 AND ?3");
    if (!klassen || !roh || !minute || !stunde)
        return sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errcode(db) : SQLITE_ERROR;
    constexpr qint64 anfang = std::numeric_limits<qint64>::min(), ende = std::numeric_limits<qint64>::max();
    for (int owd = 1; owd <= 30 && rc == SQLITE_OK; ++owd) {
        const int s = serie(owd, 0);
        // Stretches [since of a row, since of the next row); the first row's class holds before it.
        std::vector<std::pair<qint64, int>> ab;
        sqlite3_bind_int(klassen.get(), 1, s);
        while ((rc = sqlite3_step(klassen.get())) == SQLITE_ROW)
            ab.emplace_back(ab.empty() ? anfang : sqlite3_column_int64(klassen.get(), 0),
                            sqlite3_column_int(klassen.get(), 1));
        klassen.zuruecksetzen();
        if (rc != SQLITE_DONE)
            return rc;
        rc = SQLITE_OK;
        bool beruehrt = false;
        for (size_t i = 0; i < ab.size() && rc == SQLITE_OK; ++i) {
            if (!hauptwertHundertfach(ab[i].second))
                continue;
            const qint64 bis = i + 1 < ab.size() ? ab[i + 1].first - 1 : ende;
            for (Anweisung *a : {&roh, &minute, &stunde}) {
                sqlite3_bind_int(a->get(), 1, s);
                sqlite3_bind_int64(a->get(), 2, ab[i].first);
                sqlite3_bind_int64(a->get(), 3, bis);
                rc = sqlite3_step(a->get());
                a->zuruecksetzen();
                if (rc != SQLITE_DONE)
                    return rc;
                rc = SQLITE_OK;
            }
            beruehrt = true;
        }
        *serien += beruehrt ? 1 : 0;
    }
    return rc;
}

int einrichten(sqlite3 *db)
{
    sqlite3_busy_timeout(db, 2000);
    int rc = fuehreAus(db, "PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK)
        rc = pruefe(db);
    if (rc == SQLITE_OK)
        rc = fuehreAus(db, "PRAGMA synchronous=NORMAL");
    // A journal that grew (a reader held it, a checkpoint could not run) is cut back to this
    // size the next time it starts over.
    if (rc == SQLITE_OK)
        rc = fuehreAus(db, "PRAGMA journal_size_limit=" + QByteArray::number(JournalGrenze));
    // The recorder writes each batch sorted by channel, so a batch touches each page of a channel
    // once: caches of 2 to 8 MiB wrote no faster than this one, which keeps memory flat.
    if (rc == SQLITE_OK)
        rc = fuehreAus(db, "PRAGMA cache_size=-512");
    if (rc == SQLITE_OK)
        rc = fuehreAus(db, kSchema);
    if (rc == SQLITE_OK)
        rc = bringeAufStand(db);
    return rc;
}

} // namespace

int bringeAufStand(sqlite3 *db)
{
    int version = 0, serien = 0;
    int rc = leseVersion(db, &version);
    if (rc != SQLITE_OK || version >= SchemaVersion)
        return rc;
    // Read again and set inside the one write transaction: two openings at once correct the
    // file once.
    rc = fuehreAus(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return rc;
    rc = leseVersion(db, &version);
    const bool alt = rc == SQLITE_OK && version < SchemaVersion;
    if (alt)
        rc = korrigiereHauptwerte(db, &serien);
    if (alt && rc == SQLITE_OK)
        rc = fuehreAus(db, QByteArray("PRAGMA user_version = " + QByteArray::number(SchemaVersion)).constData());
    if (rc == SQLITE_OK)
        rc = fuehreAus(db, "COMMIT");
    if (rc != SQLITE_OK) {
        fuehreAus(db, "ROLLBACK");
        return rc;
    }
    if (alt && serien > 0)
        qCInfo(lcHistorie, "History file %s: version %d corrected to %d, the main values of %d devices divided by 100",
               sqlite3_db_filename(db, "main"), version, SchemaVersion, serien);
    return SQLITE_OK;
}

QString legeBeiseite(const QString &pfad)
{
    const QString ziel = legeDateiBeiseite(pfad);
    if (ziel.isEmpty())
        return {};
    // The journal belongs to the damaged file; it goes with it.
    for (const char *endung : {"-wal", "-shm"}) {
        const QString neben = pfad + QLatin1String(endung);
        if (QFile::exists(neben))
            QFile::rename(neben, ziel + QLatin1String(endung));
    }
    return ziel;
}

namespace {

std::atomic<bool> g_gruppeDarfLesen{false};

// A new file is made readable by its owner only (and its group, where the service shares its
// folder), whatever the umask; SQLite gives its journal and shared-memory file the database
// file's permissions.
void legeGeschuetztAn(const QString &pfad)
{
    const mode_t modus = g_gruppeDarfLesen ? 0640 : 0600;
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modus);
    if (fd < 0)
        return; // there already, or not creatable: SQLite reports what matters
    ::fchmod(fd, modus);
    ::close(fd);
}

} // namespace

void setzeGruppeDarfLesen(bool an)
{
    g_gruppeDarfLesen = an;
}

Oeffnung oeffneZumSchreiben(const QString &pfad)
{
    Oeffnung o;
    for (int versuch = 0; versuch < 2; ++versuch) {
        legeGeschuetztAn(pfad);
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(pfad).constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK && g_gruppeDarfLesen) {
            // The journal stays when the writer closes: a reader who may not write into the
            // folder can open a WAL file only while its -wal and -shm exist.
            int behalten = 1;
            sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &behalten);
        }
        if (rc == SQLITE_OK)
            rc = einrichten(db);
        if (rc == SQLITE_OK) {
            o.db = db;
            o.fehler = 0;
            return o;
        }
        o.fehler = rc;
        o.text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        if (!istBeschaedigt(rc) || versuch > 0)
            break;
        o.beiseite = legeBeiseite(pfad);
        if (o.beiseite.isEmpty()) {
            o.text = QStringLiteral("damaged file could not be renamed");
            break;
        }
        qCWarning(lcHistorie, "History file %s is damaged; moved to %s, starting a new one",
                  qPrintable(pfad), qPrintable(o.beiseite));
    }
    return o;
}

int loescheAlte(sqlite3 *db, const char *tabelle, int s, qint64 grenze, int maxZeilen, int *geloescht)
{
    *geloescht = 0;
    const QByteArray t(tabelle);
    // The time of the last row of this batch, when there are more old rows than one batch.
    Anweisung letzte(db, ("SELECT t FROM " + t + " WHERE series = ?1 AND t < ?2 ORDER BY t LIMIT 1 OFFSET ?3").constData());
    Anweisung bis(db, ("DELETE FROM " + t + " WHERE series = ?1 AND t <= ?2").constData());
    if (!letzte || !bis)
        return sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errcode(db) : SQLITE_ERROR;
    int rc = fuehreAus(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_bind_int(letzte.get(), 1, s);
    sqlite3_bind_int64(letzte.get(), 2, grenze);
    sqlite3_bind_int(letzte.get(), 3, std::max(1, maxZeilen) - 1);
    rc = sqlite3_step(letzte.get());
    qint64 ende = grenze - 1;
    if (rc == SQLITE_ROW)
        ende = sqlite3_column_int64(letzte.get(), 0);
    letzte.zuruecksetzen();
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        sqlite3_bind_int(bis.get(), 1, s);
        sqlite3_bind_int64(bis.get(), 2, ende);
        rc = sqlite3_step(bis.get());
        *geloescht = sqlite3_changes(db);
        bis.zuruecksetzen();
    }
    if (rc == SQLITE_DONE)
        rc = fuehreAus(db, "COMMIT");
    if (rc != SQLITE_OK) {
        *geloescht = 0;
        fuehreAus(db, "ROLLBACK");
    }
    return rc;
}

int kuerzeJournal(sqlite3 *db)
{
    // Without waiting: a reader or writer in the way means another try later.
    sqlite3_busy_timeout(db, 0);
    int log = -1, kopiert = -1;
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &kopiert);
    sqlite3_busy_timeout(db, 2000);
    return rc;
}

int schreibeKennung(sqlite3 *db, const QString &key, const QString &seriennummer)
{
    Anweisung st(db, "INSERT OR REPLACE INTO info(name, value) VALUES(?1, ?2)");
    if (!st)
        return sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errcode(db) : SQLITE_ERROR;
    int rc = SQLITE_OK;
    for (const auto &[name, wert] : {std::pair{"key", key}, std::pair{"serial", seriennummer}}) {
        if (wert.isEmpty())
            continue; // a serial number not known now does not wipe the one known before
        const QByteArray w = wert.toUtf8();
        sqlite3_bind_text(st.get(), 1, name, -1, SQLITE_STATIC);
        sqlite3_bind_text(st.get(), 2, w.constData(), int(w.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st.get());
        st.zuruecksetzen();
        if (rc != SQLITE_DONE)
            return rc;
        rc = SQLITE_OK;
    }
    return rc;
}

Kennung leseKennung(sqlite3 *db)
{
    Kennung k;
    sqlite3_stmt *st = nullptr;
    // Files written before the table existed have none: nothing known, nothing logged.
    if (sqlite3_prepare_v2(db, "SELECT name, value FROM info WHERE name IN ('key', 'serial')", -1, &st, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString wert = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            (qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "key") == 0 ? k.key : k.seriennummer)
                = wert;
        }
    }
    sqlite3_finalize(st);
    return k;
}

sqlite3 *oeffneZumLesen(const QString &pfad, QString *text)
{
    if (!QFile::exists(pfad)) {
        if (text)
            *text = QStringLiteral("no history file %1").arg(pfad);
        return nullptr;
    }
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(pfad).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        rc = fuehreAus(db, "SELECT count(*) FROM sqlite_schema WHERE name='raw'");
    }
    if (rc != SQLITE_OK) {
        if (text)
            *text = QStringLiteral("cannot read %1: %2").arg(pfad, QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        return nullptr;
    }
    int version = SchemaVersion;
    if (leseVersion(db, &version) == SQLITE_OK && version < SchemaVersion) {
        // Written by an older Velquor and not opened for recording since: corrected first.
        sqlite3 *schreiben = nullptr;
        rc = sqlite3_open_v2(QFile::encodeName(pfad).constData(), &schreiben, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(schreiben, 2000);
            rc = bringeAufStand(schreiben);
        }
        // One line per file: the window reads it again every few seconds.
        static std::mutex mx;
        static QSet<QString> gemeldet;
        const std::lock_guard lk(mx);
        if (rc != SQLITE_OK && !gemeldet.contains(pfad)) {
            gemeldet.insert(pfad);
            qCWarning(lcHistorie,
                      "History file %s is of version %d and could not be corrected (%s): its main values of device "
                      "classes 2000..2999 and 3100..3399 read 100 times too large",
                      qPrintable(pfad), version, sqlite3_errstr(rc));
        }
        sqlite3_close_v2(schreiben);
    }
    return db;
}

} // namespace velquor::historie
