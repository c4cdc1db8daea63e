#pragma once
// The program without its windows: a list of controller cores (ControllerCore: tables, links,
// interpreter, main timer, alarm judge, reconnect), the one road of what happens at them, and the
// parts they share: the history, the MQTT bridge, the web view, the alerts, the long-term
// storage, the pass-through server, the settings, the product list and the class table. Both
// roots put the program together from it: the window program derives from it, adds its windows
// and shows the first controller; the service runs it as it is.

#include "catalogue/logic/Produktliste.h"
#include "core/logic/ControllerReadModel.h"
#include "core/logic/EventRoad.h"
#include "core/logic/Hauptzeitgeber.h"
#include "core/logic/Kalibrierung.h"
#include "core/logic/KanalModell.h"
#include "core/logic/KlassenTabelle.h"
#include "core/logic/Meldungsfenster.h"
#include "core/logic/Ordner.h"
#include "core/logic/OwdTabellen.h"
#include "core/logic/SettingEinstellungen.h"
#include "kern/ControllerDisplay.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace velquor {

class BefehlsInterpreter;
class ControllerCore;
class HealthMonitor;
class IniDatei;
class MqttAnbindung;
class PassThroughServer;
class SerielleVerbindung;
class TcpVerbindung;
class WebAnbindung;
struct AlarmEntry;
struct ControllerEintrag;

namespace influx {
class InfluxSender;
}
namespace historie {
class HistorieAufzeichnung;
}
namespace alerts {
struct AlertEinstellungen;
struct AlertEreignis;
class AlertVerteiler;
class AlertZeitregeln;
class Zusteller;
}

class Kern : public QObject, public virtual Meldungsfenster {
    Q_OBJECT
public:
    // Makes the first controller's core.
    explicit Kern(const Ordner &ordner, QObject *parent = nullptr);
    ~Kern() override;

    // The controllers' cores; the first is made with the program and stays.
    const std::vector<ControllerCore *> &controller() const { return m_cores; }
    ControllerCore &erster() { return *m_cores.front(); }
    const ControllerCore &erster() const { return *m_cores.front(); }
    // The core of a controller key; an empty or unknown key gives the first.
    ControllerCore *controller(const QString &key) const;
    // Another controller: its own link target, its alarm list "Alarms" + name + ".json" in the
    // data folder; its settings are applied and, once the program runs, its main timer starts.
    ControllerCore &neuerController(const QString &name, const SettingEinstellungen &ziel, const IniDatei &ini);
    // The core of a [ControllerN] section: its alarm list "Alarms" + section + ".json", its
    // Name label; connected at once when the program connects every controller (the service).
    ControllerCore &neuerController(const ControllerEintrag &e, const IniDatei &ini);
    // Ends a further controller: its main timer, its history on disk, "offline" for its
    // entities, its link closed, then the core and its parts are gone. The first stays.
    void controllerEntfernen(ControllerCore &c);

    // The first controller's parts, as the windows and tests know them.
    OwdTabellen &tabellen() { return *m_t; }
    const Ordner &ordner() const { return m_ordner; }
    const KanalModell &kanalModell() const { return *m_kanalModell; }
    // The first controller's picture that the web view and the CALIBRATION window read.
    const ControllerReadModel &readModel() const;
    // The one road of what happens at the controllers: values and events, to every sink.
    EventRoad &road() { return m_road; }
    BefehlsInterpreter &interpreter();
    Hauptzeitgeber &zeitgeber();
    // The 100 ms main timer (armed anew as each tick begins, so it ticks on under a modal message
    // opened inside a tick); benchmarks stop it and drive ticks themselves.
    QTimer &timer1();
    TcpVerbindung *tcpVerbindung() const { return m_tcp; }
    SerielleVerbindung *seriell() const;
    PassThroughServer *passThroughServer() const { return m_passThrough; }
    MqttAnbindung *mqtt() const { return m_mqtt; }
    // The MQTT bridge and the history of a controller (the first's: mqtt(), aufzeichnung()).
    MqttAnbindung &mqttVon(const ControllerCore &c) const;
    historie::HistorieAufzeichnung &aufzeichnungVon(const ControllerCore &c) const;
    historie::HistorieAufzeichnung &aufzeichnung() { return *m_aufzeichnung; }
    HealthMonitor &health() { return *m_health; }
    // The web view and /metrics ([Web]).
    WebAnbindung &web() { return *m_web; }
    // The history sent on to a time-series database ([Influx]).
    influx::InfluxSender &influx() { return *m_influx; }
    // Alarm messages to ntfy, a webhook and e-mail ([Alerts]).
    alerts::AlertVerteiler &alerts() { return *m_alerts; }
    // The clock of the health rules and the alerts (UTC milliseconds); tests set their own.
    void setHealthUhr(std::function<qint64()> uhr) { m_healthUhr = std::move(uhr); }
    // What a window shows of the first controller; none: nothing is shown (the service). Not owned.
    void setDisplay(ControllerDisplay *d);

    // The first controller's corrections of its values ("Calibration" + key + ".ini"), read
    // when its key becomes known and again with the settings; the interpreter applies them.
    // Empty while no key is known.
    Kalibrierung &kalibrierung();
    // Writes the file, applies the corrections at once and records each changed column in the
    // history. False when no controller key is known or the file cannot be written (the user is
    // told; the file on disk and the corrections in use stay as they were).
    bool kalibrierungSpeichern(const Kalibrierung &k);
    // Where the connected controller's calibration file is read from: the data folder, or, for
    // the window beside a running service, the service's (which it then only reads).
    virtual QString kalibrierungsOrdner() const { return m_t->PfadDateienIntern; }

    // The sections of "VisuSetup.ini" the base owns: [SETTING] (the link), [Controller2..16]
    // (a core each; a section gone ends its core, a changed link reconnects only that one, a
    // refused section is one message), [Health], [MQTT], [History], [Alerts] and [Web]; again
    // after a change of the file (the service's reload).
    void einstellungenAnwenden(const IniDatei &ini);
    const SettingEinstellungen &linkEinstellungen() const;
    // The product list beside the program; its failures go to meldung.
    void produktlisteLaden();
    // Starts the main timers and the health check.
    void taktStarten();

    // What differs between the roots' start: the window program fills its windows between the
    // steps, the service connects at the end and always reconnects.
    struct Start {
        bool verbinden = false;     // opens every controller's link once the main timers run
        bool immerVerbinden = false; // setImmerVerbinden(true) before the settings are applied
        std::function<void()> nachProduktliste;  // after the product list, before the settings
        std::function<void()> nachEinstellungen; // after the settings, before the main timer
    };
    // The one start of the program: the product list, the settings of "VisuSetup.ini" (ini),
    // the main timer with the health check, then the link if asked. A message raised meanwhile
    // waits for the end of the start (Ablauf).
    void starten(const IniDatei &ini, const Start &s);
    // The one orderly end: the web view's server, no more lines taken in, every value of the
    // history on disk (within fristMs; negative: however long it takes), "offline" on the
    // broker, the pass-through server and the controllers' links closed. Returns the number of
    // values the history could not write in time. Only the first call does anything.
    quint64 beenden(int fristMs);
    static constexpr int OhneFrist = -1;

    // Opens the first controller's link to the selected interface (the service's start, and its
    // reconnect after a change of the link settings); closes an open one first.
    void verbinden();
    // Tries again by itself whenever the link is down, also when the first try failed.
    void setImmerVerbinden(bool an); // every controller's
    // The core that holds this serial key, other than `ausser` and not refused; none: free.
    ControllerCore *schluesselInhaber(const ControllerCore &ausser, const QString &key) const;
    bool linkOffen() const;
    // Neither records nor publishes while on: the window beside a running service, which does.
    void setNurAnzeigen(bool an);
    bool nurAnzeigen() const { return m_nurAnzeigen; }

    // Interprets one line as if the first controller had sent it.
    void BefehlAuswerten(const QString &befehl);
    // The link target, owned by [SETTING] (linkEinstellungen()); the controller window edits
    // it. The window program chooses the interface in its list.
    QString ausgewaehlteSchnittstelle() const;
    QString zielAdresse() const;
    int zielPort() const;
    bool tcpGewaehlt() const;

    // The one-second check of the health rules; the program's own timer calls it.
    void healthTakt();
    // What the link does now, as the status line shows it ("LINK 192.168.1.5:5000").
    QString linkText() const;
    // How often the link came back after it was lost, since the start.
    quint64 linkNeuverbindungen() const;
    // The web view's page of a channel for alert messages; empty without [Web] PublicUrl.
    QString kanalSeite(const ControllerCore &c, int owd, int spalte) const;

    // Meldungsfenster: without a window a message is a log line and nobody answers.
    int meldung(const QString &caption, const QString &text, int knoepfe) override;
    void systemMeldung(const QString &caption, const QString &text) override;

signals:
    // The first controller's link opened or closed (seen by the one-second check).
    void linkGeaendert(bool offen);
    // A controller's link opened or closed (seen by the one-second check).
    void controllerLink(velquor::ControllerCore *c, bool offen);
    // A core was made from the settings, or is about to go.
    void controllerHinzugefuegt(velquor::ControllerCore *c);
    void controllerEntfernt(velquor::ControllerCore *c);
    // A further controller's link target changed with the settings (it connects anew).
    void controllerZielGeaendert(velquor::ControllerCore *c);

protected:
    friend class ControllerCore;
    // Work that a message must not hold up: a received block being interpreted, a tick of the
    // main timer, the one-second check, the window program's start-up. A message that needs no
    // answer raised meanwhile is shown after it (the window program); the core only logs it.
    bool imAblauf() const { return m_ablauf > 0; }
    class Ablauf {
    public:
        explicit Ablauf(Kern &k) : m_k(k) { ++m_k.m_ablauf; }
        ~Ablauf() { --m_k.m_ablauf; }
        Ablauf(const Ablauf &) = delete;
        Ablauf &operator=(const Ablauf &) = delete;

    private:
        Kern &m_k;
    };

    Ordner m_ordner;
    KlassenTabelle m_klassen;
    Produktliste m_produktliste;
    EventRoad m_road;
    PassThroughServer *m_passThrough = nullptr;
    std::vector<ControllerCore *> m_cores; // children of the program
    // What the program makes for each controller, by the index of its core.
    struct Teile {
        std::unique_ptr<historie::HistorieAufzeichnung> aufzeichnung;
        MqttAnbindung *mqtt = nullptr;
    };
    std::vector<Teile> m_teile;
    // Makes a controller's history and MQTT bridge and adds its sinks to its road.
    void teileAufbauen(ControllerCore &c);
    // The first controller's parts, for the windows.
    OwdTabellen *m_t = nullptr;
    KanalModell *m_kanalModell = nullptr;
    TcpVerbindung *m_tcp = nullptr;
    HealthMonitor *m_health = nullptr;
    std::function<qint64()> m_healthUhr;
    QTimer m_healthTimer;
    MqttAnbindung *m_mqtt = nullptr;                   // the first controller's
    historie::HistorieAufzeichnung *m_aufzeichnung = nullptr; // the first controller's
    WebAnbindung *m_web = nullptr;
    std::unique_ptr<influx::InfluxSender> m_influx;
    // The long-term storage sends the connected controller's history file (KernInflux.cpp).
    void influxQuelle();
    // What the channel model says of the channels, for the points' names; once a second.
    void influxNamen();
    bool m_nurAnzeigen = false;

    std::unique_ptr<alerts::Zusteller> m_zusteller;
    std::unique_ptr<alerts::AlertVerteiler> m_alerts;

    // New [Alerts] settings (the ALERTS window applies them at once).
    void alertEinstellungenAnwenden(const alerts::AlertEinstellungen &e);

private:
    int m_ablauf = 0;
    bool m_beendet = false;
    bool m_laeuft = false; // the main timers run
    bool m_immerVerbinden = false;
    bool m_alleVerbinden = false; // every controller is connected (the service)
    // [Controller2..16] from the settings: cores made, changed and ended.
    void controllerListeAnwenden(const IniDatei &ini);
    void alertsAufbauen();
    // A controller's history failing and recovered, as alerts.
    void historieAlerts(ControllerCore &c);
    void alertEinstellungen(const IniDatei &ini);
    void alertSenden(alerts::AlertEreignis e);
    void alarmAlert(ControllerCore &c, const AlarmEntry &a, bool aktiv);
    // Names the controller in an alert: its key, and with more than one controller its Name
    // (its key when it has none) for the title and text.
    void nennen(alerts::AlertEreignis &e, const ControllerCore &c) const;
    // The alerts as a sink of the road: alarms raised and cleared (KernAlerts.cpp).
    class AlarmAlerts;
    std::unique_ptr<Sink> m_alarmAlerts;
};

} // namespace velquor
