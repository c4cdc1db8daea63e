#pragma once
// One SQLite file per controller in the data folder: its name, its tables, how values are packed
// into them, and what happens to a file that SQLite reports as damaged.
//
// Tables (series = OWD * 10 + channel, channel 0 the main value; t in UTC milliseconds):
//   raw(series, t, value)                    every value, kept RawDays
//   minute(series, t, lo, hi, total, n)      per-minute rollups, t = start of the minute
//   hour(series, t, lo, hi, total, n)        per-hour rollups for ranges of months and years
//   meta(series, since, name, class, caption) the channel's names from "since" on
//   info(name, value)                        "key": the controller's key, "serial": its serial
//                                            number as the controller window shows it
//   calibration(t, owd, col, old_offset, old_gain, new_offset, new_gain)
//                                            the user's corrections changed at t for column col
//                                            (1: the main value and channel 1); kept for ever
// A raw value is stored as an integer c meaning c / 100 in single precision when that gives back
// exactly the same number (the controller sends hundredths), otherwise as a REAL. That halves the
// size of a row for the usual values and loses nothing.
//
// Schema version: PRAGMA user_version (in the file's header, so it needs no table and changes in
// the same transaction as the rows). 0: written before version 1, where the main value (channel
// 0) of device classes 2000..2999 and 3100..3399 was stored unscaled, 100 times too large, while
// channel 1 was divided by 100. 1: every value as the program shows it. Any opening of a file of
// version 0 (the recorder's, the window's, the export's) first corrects it once, in one
// transaction, and sets version 1 in the same transaction (see bringeAufStand). The calibration
// table came later without a new version: the recorder adds it to any file it opens, a reader
// takes a file without it as one without changes, and older programs pass it by.

#include <QString>
#include <QtGlobal>

struct sqlite3;
struct sqlite3_stmt;

namespace velquor::historie {

constexpr int serie(int owd, int kanal) { return owd * 10 + kanal; }
constexpr int serieOwd(int s) { return s / 10; }
constexpr int serieKanal(int s) { return s % 10; }
constexpr qint64 MinuteMs = 60'000;
constexpr qint64 StundeMs = 3'600'000;
constexpr qint64 TagMs = 86'400'000;

// "History" + key + ".sqlite" in the folder; empty for an empty key. A key that cannot be part of
// a file name as it is (a path separator, a control character, over 200 bytes) gets "_" for each
// such character, is cut, and ends in "~" and 8 hex digits of its hash; such a name, read back as
// a key, names the same file.
QString dateiFuerController(const QString &ordner, const QString &key);
// The file name alone.
QString dateiName(const QString &key);

// The journal (-wal) is cut back to this many bytes when it starts over.
constexpr qint64 JournalGrenze = 1 << 20;

// Packing of raw values (see above).
struct GepackterWert {
    bool ganz;     // true: c holds hundredths
    qint64 c;
    double real;
};
GepackterWert packe(double wert);
double entpacke(sqlite3_stmt *st, int spalte);

// A prepared statement that finalizes itself.
class Anweisung {
public:
    Anweisung() = default;
    Anweisung(sqlite3 *db, const char *sql);
    ~Anweisung();
    Anweisung(Anweisung &&o) noexcept : m_st(o.m_st) { o.m_st = nullptr; }
    Anweisung &operator=(Anweisung &&o) noexcept;
    Anweisung(const Anweisung &) = delete;
    Anweisung &operator=(const Anweisung &) = delete;
    sqlite3_stmt *get() const { return m_st; }
    explicit operator bool() const { return m_st != nullptr; }
    // Clears bindings and resets for the next run.
    void zuruecksetzen();

private:
    sqlite3_stmt *m_st = nullptr;
};

// Result of opening a file for writing.
struct Oeffnung {
    sqlite3 *db = nullptr;
    int fehler = 0;        // SQLite result code of the failure, 0 when opened
    QString beiseite;      // a damaged file was renamed to this name
    QString text;          // what went wrong, for the log and the message
};

constexpr int SchemaVersion = 1;

// True for a device class whose main value the files of version 0 hold 100 times too large.
constexpr bool hauptwertHundertfach(int klasse)
{
    return (klasse >= 2000 && klasse <= 2999) || (klasse >= 3100 && klasse <= 3399);
}

// Brings a file opened for writing (tables in place) to SchemaVersion. From version 0: every
// channel-0 series is divided by 100 over each stretch of time in which its meta rows give a
// class of hauptwertHundertfach (the first row's class also before it; a series without meta rows
// stays as it is); raw values keep their packing (packe), rollups are taken by the start of
// their minute or hour, lo and hi are divided like the raw values, total by 100, n stays. A file
// already at the version, or at a newer one, is left alone. SQLite result code, SQLITE_OK (0)
// when done.
int bringeAufStand(sqlite3 *db);

// Opens (creates) the file for the recorder: WAL journal, tables, schema version (a file of an
// older version is corrected before anything is written to it). A file SQLite reports as not a
// database or as corrupt is renamed aside (never deleted) and a new one is started. A new file
// (and so its journal) is readable and writable by its owner only.
Oeffnung oeffneZumSchreiben(const QString &pfad);
// New history files readable by the group too (0640 instead of 0600): the service's folder is
// shared with the group whose members' windows show its history.
void setzeGruppeDarfLesen(bool an);
// Renames a damaged file (and its journal) to name + ".damaged-" + UTC time stamp; the new name,
// or empty when it could not be renamed.
QString legeBeiseite(const QString &pfad);
// Opens an existing file read-only; nullptr (and *text) when it does not exist or cannot be read.
// A file of an older version is first brought up to date through a short-lived writing
// connection; when that cannot be done (no write access, busy) it is read as it is and one line
// is logged.
sqlite3 *oeffneZumLesen(const QString &pfad, QString *text);
void schliesse(sqlite3 *db);

// Deletes at most maxZeilen rows of the series older than grenze, oldest first, in one
// transaction of its own, so the write lock is held only briefly. *geloescht: rows deleted; fewer
// than maxZeilen means none older are left. SQLite result code.
int loescheAlte(sqlite3 *db, const char *tabelle, int serie, qint64 grenze, int maxZeilen, int *geloescht);
// Writes the journal into the file and cuts it to nothing; SQLITE_BUSY when a reader or writer
// was in the way (it does not wait for them).
int kuerzeJournal(sqlite3 *db);

// Whose history a file holds, as far as the file knows it.
struct Kennung {
    QString key;
    QString seriennummer;
};
// Part of a write transaction of the caller's; an empty value leaves the one stored.
int schreibeKennung(sqlite3 *db, const QString &key, const QString &seriennummer);
Kennung leseKennung(sqlite3 *db);

bool istBeschaedigt(int sqliteFehler);
// A failure that goes away when the disk has room again or the folder is writable.
bool istSpeicherFehler(int sqliteFehler);

} // namespace velquor::historie
