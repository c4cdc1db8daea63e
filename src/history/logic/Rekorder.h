#pragma once
// Records every received value into the controller's history file without holding up the main
// thread: wert() only appends to a bounded queue (core/logic/BatchWorker); its worker thread takes
// what has gathered about once a second and writes it in transactions of up to 5,000 values,
// together with the per-minute and per-hour rollups and the channel names that changed. When the
// queue is full the oldest values go and are counted. A write that fails for want of space or permission keeps the values (within the ring's
// size), reports once, and is tried again each second until it succeeds; values lost meanwhile
// are reported with their number and times. Old rows are deleted in small transactions between
// the writes, so neither the writes nor a reader's flush wait for a long clean-up.

#include "core/logic/BatchWorker.h"
#include "core/logic/Kalibrierung.h"

#include <QObject>
#include <QString>
#include <QTimeZone>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct sqlite3;

namespace velquor::historie {

struct Metadaten {
    QString name;         // the device's name
    int klasse = 0;       // the device class
    QString beschriftung; // the channel's caption
    bool operator==(const Metadaten &) const = default;
};

struct RekorderEinstellungen {
    int rawDays = 30;       // 0: raw values are kept for ever
    int rollupDays = 0;     // 0: rollups are kept for ever
    int kapazitaet = 1 << 18; // values waiting at most
    int intervallMs = 1000;   // one transaction per interval
    int loeschStapel = 5000;  // old rows deleted per transaction
};

// Values that could not be recorded: how many, and when the first and the last of them arrived.
struct Verlust {
    quint64 anzahl = 0;
    qint64 erstes = 0, letztes = 0; // UTC ms
};
// The message for the user, times in the given zone. dauertAn: values are still being lost.
QString verlustText(const Verlust &v, bool dauertAn, const QTimeZone &zone = QTimeZone::systemTimeZone());

class Rekorder : public QObject {
    Q_OBJECT
public:
    using Uhr = std::function<qint64()>; // UTC milliseconds; called by the worker as well
    // The channel's names, or nullopt while they are not settled yet (the device's class or the
    // dashboard's captions not loaded): the recorder asks again at its next look, so a channel's
    // first names in the file are its real ones.
    using MetadatenQuelle = std::function<std::optional<Metadaten>(int owd, int kanal)>;

    Rekorder(const QString &ordner, const RekorderEinstellungen &e, Uhr uhr = {}, QObject *parent = nullptr);
    ~Rekorder() override; // writes what is waiting, then stops the worker

    // From now on values belong to this controller; empty stops recording. seriennummer: as the
    // controller window shows it, kept in the file for the export's list.
    void setzeController(const QString &key, const QString &seriennummer = {});
    QString controller() const { return m_key; }
    // Asked about once a second for the channels that received values since (and those whose
    // names were not settled at the last look).
    void setzeMetadatenQuelle(MetadatenQuelle q) { m_quelle = std::move(q); }

    // One value with the time it arrived (UTC ms). Main thread only. Within a series each value
    // keeps a time of its own: one that arrives in the millisecond of the value before it (or
    // earlier, in a flood) is stored one millisecond after that value.
    void wert(int owd, int kanal, double w, qint64 zeitMs);
    // Takes the names of the channels that received values and queues those that changed.
    void metadatenPruefen();

    // A change of the user's correction of column spalte (1..8; 1 = the main value and channel 1)
    // of the current controller at zeitMs (UTC); written with the next transaction, kept for ever.
    void kalibrierung(int owd, int spalte, const Korrektur &alt, const Korrektur &neu, qint64 zeitMs);
    // The corrections in effect from zeitMs on (a controller's calibration was read): each column
    // whose last correction in the file differs gets a change, so a file that is new, or whose
    // calibration was edited while nothing recorded, still tells corrected from uncorrected
    // values. A new file of the same controller (after loeschen or damage) gets the state again.
    void kalibrierungStand(const Kalibrierung &k, qint64 zeitMs);

    // Waits until every value handed over so far has been written (or its write has failed), at
    // most maxMs (-1: as long as it takes). True when they were written; false when the time ran
    // out (they are written all the same, a moment later) or the write failed.
    bool flush(int maxMs = -1);
    // Deletes old raw values and rollups now and waits for it (also done hourly by the worker).
    void bereinigen();
    // Deletes the controller's history files; the next value starts a new file. False when a
    // file could not be removed.
    bool loeschen(const QString &key);

    // Ends recording within maxMs: what the worker can write in that time is written, the rest is
    // dropped, counted and logged. Returns the number of values not written. Values handed over
    // afterwards are not recorded. The destructor then returns at once.
    quint64 beenden(int maxMs);

    quint64 verworfen() const { return m_verworfen.load(); }
    bool gestoert() const { return m_gestoert.load(); }
    QString datei(const QString &key) const;

signals:
    // Recording stopped (disk full, folder not writable); once until it resumes.
    void stoerung(const QString &text);
    void wiederAufgenommen();
    // Values were lost (the queue was full): once when it begins while the disk takes no writes
    // (dauertAn, what was lost so far), and once with the whole loss when writing works again.
    // Times are UTC ms of the first and the last value lost.
    void werteVerloren(quint64 anzahl, qint64 erstes, qint64 letztes, bool dauertAn);
    // The file was damaged; it was renamed to beiseite and a new one started.
    void neuBegonnen(const QString &beiseite);

private:
    struct Eintrag {
        qint64 t;
        double wert;
        qint32 serie;
        quint32 gen; // index into m_keys: the controller the value belongs to
    };
    struct MetaEintrag {
        qint64 t;
        qint32 serie;
        quint32 gen;
        Metadaten m;
    };
    struct KalibrierEintrag {
        qint64 t;
        quint32 gen;
        int owd = 0, spalte = 0; // both 0 for a whole state (stand)
        Korrektur alt, neu;
        std::shared_ptr<const Kalibrierung> stand;
    };
    struct Schreiber; // the worker's connection and statements
    struct Arbeit;    // what only the worker thread touches, kept from round to round

    // One round of the worker: the values taken from the queue, then the names, calibration,
    // a deletion asked for and a slice of the clean-up. Returns the rest until the next round.
    std::chrono::milliseconds runde(std::vector<Eintrag> &neu);
    // After the last round, on the worker thread.
    void schluss();
    // beenden() and the destructor: asks the worker to stop within maxMs (-1: no limit).
    quint64 ende(int maxMs);
    void schreibeStapel(Schreiber &s, std::vector<Eintrag> &rueckstand, std::vector<MetaEintrag> &meta,
                        std::vector<KalibrierEintrag> &kalib);
    // Part of schreibeStapel's transaction (RekorderKalibrierung.cpp).
    int schreibeKalibrierungen(Schreiber &s, const std::vector<KalibrierEintrag> &kalib);
    // A slice of the clean-up of old rows; the clean-up ticket it completed, else 0.
    quint64 bereinigeStueck(Schreiber &s, quint64 angefordert);
    void melde(int rc, const QString &text);
    void begrenze(std::vector<Eintrag> &v);
    // Under m_mx: counts values lost, arrived from erstes to letztes.
    void verliere(quint64 anzahl, qint64 erstes, qint64 letztes);
    // Under m_mx, at the end of a round of the worker: reports a loss that began or ended.
    void verlustMelden(bool geschrieben);

    const QString m_ordner;
    const RekorderEinstellungen m_e;
    Uhr m_uhr;
    MetadatenQuelle m_quelle;
    QString m_key;

    // Main thread only.
    std::array<bool, 310> m_beruehrt{};
    std::array<qint64, 310> m_beruehrtAb{}; // first value since the names were last taken
    std::array<Metadaten, 310> m_bekannt{};
    std::array<bool, 310> m_bekanntGueltig{};

    // Shared, under m_mx.
    std::mutex m_mx;
    std::condition_variable m_fertig; // a clean-up asked for is done, or the worker ended
    std::vector<MetaEintrag> m_meta;
    std::vector<KalibrierEintrag> m_kalib;
    std::vector<QString> m_keys; // by generation
    std::vector<QString> m_seriennummern; // by generation
    quint32 m_gen = 0;
    bool m_geschrieben = true; // the last round left nothing unwritten
    quint64 m_bereinigenAngefordert = 0, m_bereinigenErledigt = 0;
    Verlust m_verlust;          // since writing last worked
    bool m_verlustGemeldet = false;
    QString m_loeschen;
    bool m_loeschErgebnis = false;
    bool m_stop = false;         // beenden() or the destructor asked the worker to stop
    qint64 m_frist = 0;          // steady-clock ms by which beenden() wants the end; 0: none
    bool m_beendet = false;      // the worker has ended
    quint64 m_ungeschrieben = 0; // values beenden() dropped

    std::atomic<quint64> m_verworfen{0};
    std::atomic<bool> m_gestoert{false};
    std::unique_ptr<Arbeit> m_arbeit;
    std::unique_ptr<BatchWorker<Eintrag>> m_worker; // last: stopped before the rest goes
};

} // namespace velquor::historie
