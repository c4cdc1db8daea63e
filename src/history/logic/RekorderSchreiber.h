#pragma once
// The recorder's worker side: its connection to the current controller's file, the prepared
// statements, and where the clean-up of old rows stands. Used by Rekorder*.cpp only.

#include "HistorieDatei.h"
#include "Rekorder.h"

#include <QHash>

namespace velquor::historie {

struct Rekorder::Schreiber {
    sqlite3 *db = nullptr;
    QString key;
    QString seriennummer;
    bool kennungOffen = true;    // key and serial number not yet written to this file
    bool journalKuerzen = false; // a write failed: cut the journal once writes work again
    Anweisung roh, minute, stunde, metaLetzte, metaNeu;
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
    }
};

} // namespace velquor::historie
