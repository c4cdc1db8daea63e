#pragma once
// What the web view shows, as one picture taken on the main thread: the devices and channels with
// their captions, values as the dashboard shows them, units and marks, the alarm list and a few
// figures of the program's health. The server's threads only read a picture; a new one replaces
// the old as a whole, so no request ever waits for the window.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace velquor::web {

struct WebEingang {
    QString name;
    bool an = false;
};

struct WebKanal {
    int kanal = 0;  // the history's channel: 0 = the device's main value
    int spalte = 1; // the dashboard column 1..8
    QString beschriftung;
    QString art; // "bar", "trend", "barchart", "lcd", "gauge", "inputs", "status", "none"
    std::optional<double> wert;
    QString text; // as the dashboard shows it; empty without a value
    QString einheit;
    bool alarm = false;
    QList<WebEingang> eingaenge; // digital inputs only: 8
    QString groesse;    // the class table's device class ("temperature"); empty when none
    QString stateClass; // "measurement", "total_increasing", ...
    qint64 wertMs = -1; // when the value arrived (UTC ms); -1 without one
};

struct WebGeraet {
    int owd = 0;
    QString name, modell;
    bool stale = false;
    QList<WebKanal> kanaele;
    QString rom; // the 1-Wire ROM code from the device list; empty while unknown
};

struct WebAlarm {
    int owd = 0, spalte = 0;
    int kanal = 0; // the history's channel shown in that column (0: the main value)
    QString geraet, beschriftung, text, einheit, detail;
    qint64 seitMs = 0, bisMs = -1; // -1: still active
    bool quittiert = false;
    QString zustellung; // where its messages went ("ntfy 03:12, mail waiting (...)"); empty: none
};

// One alert target as /metrics and the alarm page show it.
struct WebAlertZiel {
    QString name;        // "ntfy", "webhook", "mail"
    bool an = false;     // set in [Alerts]
    int wartend = 0;     // messages in its queue
    quint64 fehler = 0;  // failed deliveries since the program started
    QString stoerung;    // why it fails now; empty while it works
};

// One controller's part of the picture.
struct WebController {
    QString controller; // serial key; empty while unknown
    QString name;       // its Name label; empty when none is set
    bool linkOffen = false;
    qint64 letzterWertMs = -1; // last value received; -1 none yet
    int alarmeAktiv = 0, alarmeUnquittiert = 0;
    QString historieDatei; // its history file; empty: none recorded
    QList<WebGeraet> geraete;
    QList<WebAlarm> alarme;          // newest first
    quint64 linkNeuverbindungen = 0; // the link came back after a loss, since the start
    quint64 werteEmpfangen = 0;      // values that reached the web view, since the start

    // What /api/values and /api/alarms send for this controller, made once per picture.
    QByteArray werteJson, alarmeJson;
};

// The whole picture: the first controller is the picture's own WebController part (so that a
// program with one controller fills just that), the others follow in `weitere`; beside them
// what belongs to the program as a whole.
struct WebLage : WebController {
    qint64 zeitMs = 0; // when the picture was taken (UTC ms)
    bool mqttVerbunden = false;
    quint64 historieVerworfen = 0;
    QString version; // the program's
    QList<WebAlertZiel> alertZiele;
    // The long-term storage ([Influx]): off while no target is set or nothing is recorded.
    bool influxAn = false;
    quint64 influxWartend = 0;         // values of the history not yet confirmed by the database
    qint64 influxAeltesterMs = -1;     // UTC ms of the oldest of them; -1: none
    quint64 influxFehler = 0;          // failed requests since the start
    qint64 influxLetzterErfolgMs = -1; // UTC ms of the last confirmed batch; -1: none
    QString influxStoerung;            // why sending fails now; empty while it works
    QList<WebController> weitere;      // the controllers after the first, in the program's order

    // /api/values without a controller: the first one's object, and with several a "controllers"
    // array of every controller's object. ereignis is that as one message of the live stream.
    QByteArray alleWerteJson;
    QByteArray ereignis;

    // The first controller, then the others.
    QList<const WebController *> controllers() const;
    // The controller named by a request: the first without a key; nullptr when none has it.
    const WebController *finde(const std::optional<QString> &key) const;
};

// A series of the history for the channel page and /api/history.
struct WebReihe {
    enum class Status { Ok, KeineHistorie, UnbekannterKanal, Fehler };
    Status status = Status::Ok;
    QString fehler;
    int owd = 0, kanal = 0;
    QString beschriftung, geraet, einheit;
    qint64 vonMs = 0, bisMs = 0;
    QString aufloesung; // "raw", "minute", "hour", "none"
    struct Punkt {
        qint64 t = 0;
        double wert = 0;
        std::optional<double> lo, hi;
    };
    QList<Punkt> punkte;
    QByteArray csv; // the CSV download instead of the points
};

// Fills every controller's werteJson and alarmeJson, alleWerteJson and ereignis. loginNoetig: a password is set, so whoever receives an answer
// is logged in and may acknowledge.
void baueJson(WebLage &lage, bool loginNoetig);

// loginNoetig: the page offers LOGOUT.
QByteArray reiheJson(const WebReihe &r, bool loginNoetig);

// ISO 8601 in UTC with a "Z" ("2027-01-04T01:02:03Z"; with milliseconds when mitMs).
QString isoZeit(qint64 ms, bool mitMs = false);

} // namespace velquor::web
