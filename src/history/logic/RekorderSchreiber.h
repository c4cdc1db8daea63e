#pragma once
// The recorder's worker side: its connection to the current controller's file, the prepared
// statements, and where the clean-up of old rows stands. Used by Rekorder*.cpp only.

#include "HistorieDatei.h"
#include "Rekorder.h"

#include <QHash>
#include <array>
#include <vector>

namespace velquor::historie {

struct Rekorder::Schreiber {
    sqlite3 *db = nullptr;
    QString key;
    QString seriennummer;
    bool kennungOffen = true;    // key and serial number not yet written to this file
    bool journalKuerzen = false; // a write failed: cut the journal once writes work again
    Anweisung roh, minute, stunde, metaLetzte, metaNeu, serieLetzte, serieFrei;
    // Where each series of this file stands: the time of its newest row and the arrival of the
    // value stored there. A value that arrives at or before that time (two in one millisecond, a
    // flood of more than one a millisecond) is stored right after it, with no search; one that
    // arrives before the value before it (the clock was set back) keeps its own time.
    struct SerienStand {
        bool bekannt = false; // read from the file (or written since it was opened)
        bool leer = true;     // no row yet
        qint64 t = 0, ankunft = 0;
        qint64 hoechste = 0; // the newest time of any row of the series (after the clock was set back, later than t)
    };
    std::array<SerienStand, 310> stand{};
    // The newest row of a series, read at its first value since the file was opened.
    int standLesen(int serie, SerienStand &st);
    // One raw row at t; where t is taken (the clock was set back onto older rows), at the first
    // free millisecond after it, which one lookup finds. SQLITE_DONE when written, t where.
    int rohSchreiben(int serie, double wert, qint64 &t);
    // The raw rows and rollups of a batch, part of the caller's transaction; stand is updated.
    // SQLite result code, SQLITE_OK when written.
    int werteSchreiben(std::array<SerienStand, 310> &stand, const std::vector<Eintrag> &werte);
    qint64 letzteBereinigung = 0;
    // The names last written per series, so that a new file gets them too.
    QHash<int, Metadaten> meta;
    // The corrections last known for this controller, so that a new file gets them too.
    std::shared_ptr<const Kalibrierung> kalibrierung;

    // A clean-up in progress: step i is table i / 270, series i % 270 (OWD 1..30, channels 0..8).
    struct Bereinigung {
        bool aktiv = false;
        quint64 ticket = 0; // the request it serves, 0 for the hourly one
        int schritt = 0;
        qint64 grenzeRoh = 0, grenzeRollup = 0;
    } bereinigung;

    ~Schreiber() { zu(); }
    void zu()
    {
        roh = {};
        minute = {};
        stunde = {};
        metaLetzte = {};
        metaNeu = {};
        serieLetzte = {};
        serieFrei = {};
        stand.fill({});
        schliesse(db);
        db = nullptr;
        kennungOffen = true;
        bereinigung.aktiv = false;
    }
    // Another controller's file from now on.
    void wechsle(const QString &k, const QString &serie)
    {
        if (key != k) {
            zu();
            meta.clear();
            kalibrierung.reset();
            key = k;
            seriennummer.clear();
        }
        if (!serie.isEmpty() && serie != seriennummer) {
            seriennummer = serie;
            kennungOffen = true;
        }
    }
    void vorbereiten()
    {
        roh = Anweisung(db, "INSERT OR IGNORE INTO raw(series, t, value) VALUES(?1, ?2, ?3)");
        const char *upsert = "INSERT INTO %1(series, t, lo, hi, total, n) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
                             " ON CONFLICT(series, t) DO UPDATE SET lo = min(lo, excluded.lo),"
                             " hi = max(hi, excluded.hi), total = total + excluded.total, n = n + excluded.n";
        minute = Anweisung(db, QString::fromLatin1(upsert).arg(QLatin1String("minute")).toUtf8().constData());
        stunde = Anweisung(db, QString::fromLatin1(upsert).arg(QLatin1String("hour")).toUtf8().constData());
        metaLetzte = Anweisung(db, "SELECT name, class, caption FROM meta WHERE series = ?1 ORDER BY since DESC LIMIT 1");
        metaNeu = Anweisung(db, "INSERT OR REPLACE INTO meta(series, since, name, class, caption) VALUES(?1, ?2, ?3, ?4, ?5)");
        serieLetzte = Anweisung(db, "SELECT max(t) FROM raw WHERE series = ?1");
        // The first free millisecond at or after ?2: the end of the run of rows starting there.
        serieFrei = Anweisung(db, "SELECT r.t + 1 FROM raw AS r WHERE r.series = ?1 AND r.t >= ?2 AND NOT EXISTS"
                                  " (SELECT 1 FROM raw AS q WHERE q.series = ?1 AND q.t = r.t + 1) ORDER BY r.t LIMIT 1");
    }
};

} // namespace velquor::historie
