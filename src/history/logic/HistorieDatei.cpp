#include "HistorieDatei.h"
#include "HistorieLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cmath>
#include <sqlite3.h>

namespace velquor::historie {

QString dateiFuerController(const QString &ordner, const QString &key)
{
    if (key.isEmpty())
        return {};
    for (QChar c : key)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return {};
    QString o = ordner;
    if (!o.isEmpty() && !o.endsWith(u'/'))
        o += u'/';
    return o + QStringLiteral("History") + key + QStringLiteral(".sqlite");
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
    " class INTEGER, caption TEXT, PRIMARY KEY(series, since)) WITHOUT ROWID;";

int fuehreAus(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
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

int einrichten(sqlite3 *db)
{
    sqlite3_busy_timeout(db, 2000);
    int rc = fuehreAus(db, "PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK)
        rc = pruefe(db);
    if (rc == SQLITE_OK)
        rc = fuehreAus(db, "PRAGMA synchronous=NORMAL");
    // Appends touch only the last pages of each channel; a small cache keeps memory flat.
    if (rc == SQLITE_OK)
        rc = fuehreAus(db, "PRAGMA cache_size=-512");
    if (rc == SQLITE_OK)
        rc = fuehreAus(db, kSchema);
    return rc;
}

} // namespace

QString legeBeiseite(const QString &pfad)
{
    const QString stempel = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString ziel = pfad + QStringLiteral(".damaged-") + stempel;
    for (int i = 2; QFile::exists(ziel); ++i)
        ziel = pfad + QStringLiteral(".damaged-") + stempel + u'-' + QString::number(i);
    if (!QFile::rename(pfad, ziel))
        return {};
    // The journal belongs to the damaged file; it goes with it.
    for (const char *endung : {"-wal", "-shm"}) {
        const QString neben = pfad + QLatin1String(endung);
        if (QFile::exists(neben))
            QFile::rename(neben, ziel + QLatin1String(endung));
    }
    return ziel;
}

Oeffnung oeffneZumSchreiben(const QString &pfad)
{
    Oeffnung o;
    for (int versuch = 0; versuch < 2; ++versuch) {
        sqlite3 *db = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(pfad).constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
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
    return db;
}

} // namespace velquor::historie
