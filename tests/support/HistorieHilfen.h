#pragma once
// What the history tests share: a recorder on a temporary folder with a clock the test sets,
// a look at the file with plain SQL, and files of an older schema version.

#include "history/logic/HistorieAbfrage.h"
#include "history/logic/HistorieDatei.h"
#include "history/logic/Rekorder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QStringList>
#include <QTimeZone>
#include <atomic>
#include <memory>
#include <sqlite3.h>

namespace testhilfe {

inline qint64 utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

struct Aufnahme {
    std::atomic<qint64> jetzt{0}; // read by the worker too
    std::unique_ptr<velquor::historie::Rekorder> rec;
    Aufnahme(const QString &ordner, velquor::historie::RekorderEinstellungen e = {})
    {
        e.intervallMs = 3'600'000; // only flush() writes, so the test decides when
        rec = std::make_unique<velquor::historie::Rekorder>(ordner, e, [this] { return jetzt.load(); });
    }
    void wert(qint64 t, int owd, int kanal, double w)
    {
        jetzt = t;
        rec->wert(owd, kanal, w, t);
    }
};

// A fresh folder below tmp for each test.
inline QString neuerOrdner(const QTemporaryDir &tmp, int &lauf)
{
    const QString o = tmp.path() + QStringLiteral("/l") + QString::number(++lauf);
    QDir().mkpath(o);
    return o;
}

// Rows of a query as text, columns separated by "|".
inline QStringList sql(const QString &datei, const char *abfrage)
{
    QStringList zeilen;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(datei).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, abfrage, -1, &st, nullptr) != SQLITE_OK)
            zeilen << QStringLiteral("SQL error: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QStringList felder;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                felder << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            zeilen << felder.join(u'|');
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return zeilen;
}

// Runs SQL on a file with a connection of its own; false on an error.
inline bool sqlAusfuehren(const QString &datei, const char *anweisungen)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(datei).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(db, anweisungen, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Makes a recorded file one that Velquor wrote before schema version 1: the tables and the packing
// of values are the same, only the version (and whatever the values were then) differs.
inline bool alsVersion0(const QString &datei)
{
    return sqlAusfuehren(datei, "PRAGMA user_version = 0");
}

} // namespace testhilfe
