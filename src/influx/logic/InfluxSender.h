#pragma once
// Sends the history to the time-series database, from the history file rather than from memory:
// the file is the buffer, so an outage of the server or a restart of the program loses nothing
// the history still keeps. One worker thread reads the values after the target's stand
// (InfluxStand), sends them in batches of at most 5,000 points or 1 MB, one request at a time,
// and moves the stand on when the server answers 2xx.
//
// Answers: connection errors, 5xx, 429 and anything unexpected wait 1 s doubling to 5 min and
// send the same batch again; 400 (bad data) skips that batch with one log line naming the
// server's complaint; 401 and 403 stop sending until the settings change, keeping the stand.
// A backlog (the oldest value waiting is over 10 s old) splits the stand: the live values go
// first, the gap follows between them in time order. Values the history no longer keeps raw are
// counted as lost and logged.

#include "core/logic/BatchWorker.h"
#include "influx/logic/InfluxEinstellungen.h"
#include "influx/logic/InfluxVersand.h"
#include "history/logic/HistorieNachlese.h"

#include <QMap>
#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace velquor::influx {

// What the program knows of the channels, copied for the worker.
struct Kanalnamen {
    QString controller;                  // serial key
    QMap<int, QString> messung;          // by series (OWD * 10 + channel): "temperature", ...
    std::array<QString, 31> rom{};       // by OWD 1..30
    bool operator==(const Kanalnamen &) const = default;
};

// What the window, the web view and /metrics show.
struct InfluxLage {
    bool an = false;               // a target is set and a history is there to send
    bool gestoppt = false;         // the server refused the login (401/403)
    bool stoert = false;           // the last request failed
    qint64 letzterErfolgMs = -1;   // UTC ms of the last 2xx; -1: none yet
    quint64 wartend = 0;           // values in the history not yet confirmed
    qint64 aeltesterMs = -1;       // UTC ms of the oldest of them; -1: none
    quint64 fehler = 0;            // failed requests since the start
    quint64 gesendet = 0;          // points confirmed since the start
    quint64 verloren = 0;          // values lost before they were sent (the history dropped them)
    QString letzterFehler;         // empty while it works
};

// The state as the INFLUX window shows it, in one line ("OFF", "SENDING: 12 WAITING, LAST OK
// 14:02:03", "FAILING SINCE ...: 503", "STOPPED: THE SERVER REFUSED THE LOGIN (401)").
QString zustandText(const InfluxLage &l, bool zielGesetzt);

class InfluxSender {
public:
    struct Takt {
        int pruefMs = 500;            // a look for new values in the history
        int wartenAbMs = 1000;        // first wait after a failure, doubling
        int wartenBisMs = 300000;     // longest wait
        int backlogMs = 10000;        // an oldest waiting value older than this splits the stand
        int zusammenMs = 30000;       // the split is closed this long after its time at the earliest
        int zaehlenMs = 5000;         // waiting values counted anew
        int namenWartenMs = 10000;    // a series whose names are not in the history yet waits so long
        int neuOeffnenMs = 10000;     // the history file opened anew (a new file under its name)
        size_t maxPunkte = 5000;
        qsizetype maxBytes = 1 << 20;
        Zeitlimits grenzen;
    };

    explicit InfluxSender(Takt takt);
    InfluxSender();
    // Ends the worker; a request under way is abandoned (its batch is sent again next time).
    ~InfluxSender();
    InfluxSender(const InfluxSender &) = delete;
    InfluxSender &operator=(const InfluxSender &) = delete;

    void setzeEinstellungen(const InfluxEinstellungen &e);
    // The one copy of [Influx] in the program; the settings window edits it through aendere().
    InfluxEinstellungen einstellungen() const;
    // A change: saved into datei and applied. Nothing happens when e is what is in effect; false
    // when the file could not be written (then e applies until the program ends).
    bool aendere(const InfluxEinstellungen &e, const QString &datei);
    // The connected controller's history file and the folder that keeps the stand; empty: none.
    void setzeQuelle(const QString &historie, const QString &ordner);
    void setzeNamen(const Kanalnamen &n);
    // Nothing is sent while paused (the window beside a service that sends).
    void setPausiert(bool an);
    InfluxLage lage() const;
    // The stand's file for the settings and source in effect; empty without them.
    QString standDatei() const;

private:
    struct Arbeit;
    static std::unique_ptr<Arbeit> neueArbeit();
    static void neuAnfangen(Arbeit &w, const InfluxEinstellungen &e, const QString &historie, const QString &ordner);
    static bool gestoppt(const Arbeit &w);
    static void setzeArbeitsnamen(Arbeit &w, const Kanalnamen &n);
    // A round of the worker: takes up what changed, then one step unless sending is off.
    std::chrono::milliseconds lauf();
    // One step of the worker: a batch sent, or a look that found nothing; how long to wait
    // before the next (-1: until something changes).
    int runde(Arbeit &w);
    int sende(Arbeit &w, std::vector<historie::Rohpunkt> &punkte, historie::Lesestand &ziel);
    QByteArray zeilen(Arbeit &w, std::vector<historie::Rohpunkt> &punkte);
    void zaehle(Arbeit &w);
    // The names of a series in the history; an empty one is asked again next time.
    static const historie::Namensverlauf &verlauf(Arbeit &w, int serie);
    template <typename F> void melde(F f)
    {
        std::lock_guard lk(m_mx);
        f(m_lage);
    }

    // The worker queues nothing: a change wakes it (BatchWorker::wake), each step says how long it
    // rests.
    struct Anstoss {};

    Takt m_takt;
    mutable std::mutex m_mx;
    quint64 m_version = 1; // changes with the settings or the source
    InfluxEinstellungen m_e;
    QString m_historie, m_ordner;
    Kanalnamen m_namen;
    bool m_pausiert = false;
    InfluxLage m_lage;
    std::atomic<bool> m_abbruch{false};
    std::unique_ptr<Arbeit> m_arbeit;
    std::unique_ptr<BatchWorker<Anstoss>> m_worker; // last: stopped before the rest goes
};

} // namespace velquor::influx
