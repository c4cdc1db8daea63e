#pragma once
// The program without its windows: the tables and the channel model, the link to the controller
// with the interpreter and the main timer, the pass-through server, the one road of a value with
// the history, the MQTT bridge and the alarm judge, and the automatic reconnect. Both roots put
// the program together from it: the window program derives from it and adds its windows, the
// service runs it as it is. Whatever a window would show, the base logs or leaves alone.

#include "catalogue/logic/Produktliste.h"
#include "core/logic/Hauptzeitgeber.h"
#include "kern/ControllerDisplay.h"
#include "core/logic/Kalibrierung.h"
#include "core/logic/KanalModell.h"
#include "core/logic/KlassenTabelle.h"
#include "core/logic/Ordner.h"
#include "core/logic/OwdTabellen.h"
#include "core/logic/SettingEinstellungen.h"
#include "core/logic/EventRoad.h"
#include "link/logic/ControllerFensterUmgebung.h"
#include "link/logic/InterpreterUmgebung.h"
#include "link/logic/LinkUmgebung.h"
#include "link/logic/Verbindung.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace velquor {

class BefehlsInterpreter;
class HealthMonitor;
class IniDatei;
class MqttAnbindung;
class PassThroughServer;
class SerielleVerbindung;
class TcpVerbindung;
class WebAnbindung;
struct AlarmEntry;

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

class Kern : public QObject,
             public InterpreterUmgebung,
             public TaktUmgebung,
             public LinkUmgebung,
             public ControllerFensterUmgebung {
    Q_OBJECT
public:
    explicit Kern(const Ordner &ordner, QObject *parent = nullptr);
    ~Kern() override;

    OwdTabellen &tabellen() { return *m_t; }
    const Ordner &ordner() const { return m_ordner; }
    const KanalModell &kanalModell() const { return *m_kanalModell; }
    // The one road of what happens at the controller: values and events, to every sink.
    EventRoad &road() { return m_road; }
    BefehlsInterpreter &interpreter() { return *m_interpreter; }
    Hauptzeitgeber &zeitgeber() { return *m_zeitgeber; }
    // The 100 ms main timer (armed anew as each tick begins, so it ticks on under a modal message
    // opened inside a tick); benchmarks stop it and drive ticks themselves.
    QTimer &timer1() { return m_timer1; }
    TcpVerbindung *tcpVerbindung() const { return m_tcp; }
    SerielleVerbindung *seriell() const { return m_seriell; }
    PassThroughServer *passThroughServer() const { return m_passThrough; }
    MqttAnbindung *mqtt() const { return m_mqtt; }
    historie::HistorieAufzeichnung &aufzeichnung() { return *m_aufzeichnung; }
    HealthMonitor &health() { return *m_health; }
    // The web view and /metrics ([Web]).
    WebAnbindung &web() { return *m_web; }
    // The history sent on to a time-series database ([Influx]).
    influx::InfluxSender &influx() { return *m_influx; }
    // Alarm messages to ntfy, a webhook and e-mail ([Alerts]).
    alerts::AlertVerteiler &alerts() { return *m_alerts; }
    // What a window shows of the controller; none: nothing is shown (the service). Not owned.
    void setDisplay(ControllerDisplay *d) { m_display = d; }
    ControllerDisplay *display() const { return m_display; }
    // The clock of the health rules and the alerts (UTC milliseconds); tests set their own.
    void setHealthUhr(std::function<qint64()> uhr) { m_healthUhr = std::move(uhr); }

    // The connected controller's corrections of its values ("Calibration" + key + ".ini"), read
    // when its key becomes known and again with the settings; the interpreter applies them.
    // Empty while no key is known. (KernKalibrierung.cpp)
    Kalibrierung &kalibrierung() { return m_kalibrierung; }
    // Writes the file, applies the corrections at once and records each changed column in the
    // history. False when no controller key is known or the file cannot be written (the user is
    // told; the file on disk and the corrections in use stay as they were).
    bool kalibrierungSpeichern(const Kalibrierung &k);
    // Where the connected controller's calibration file is read from: the data folder, or, for
    // the window beside a running service, the service's (which it then only reads).
    virtual QString kalibrierungsOrdner() const { return m_t->PfadDateienIntern; }

    // The sections of "VisuSetup.ini" the base owns: [SETTING] (the link), [Health], [MQTT],
    // [History], [Alerts] and [Web]; again after a change of the file (the service's reload).
    void einstellungenAnwenden(const IniDatei &ini);
    const SettingEinstellungen &linkEinstellungen() const { return m_setting; }
    // The product list beside the program; its failures go to meldung.
    void produktlisteLaden();
    // Starts the main timer and the health check.
    void taktStarten();

    // What differs between the roots' start: the window program fills its windows between the
    // steps, the service connects at the end and always reconnects.
    struct Start {
        bool verbinden = false;     // opens the link once the main timer runs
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
    // broker, the pass-through server and the controller's link closed. Returns the number of
    // values the history could not write in time. Only the first call does anything.
    quint64 beenden(int fristMs);
    static constexpr int OhneFrist = -1;

    // Opens the link to the selected interface (the service's start, and its reconnect after a
    // change of the link settings); closes an open one first.
    void verbinden();
    // Tries again by itself whenever the link is down, also when the first try failed.
    void setImmerVerbinden(bool an)
    {
        m_immerVerbinden = an;
        m_linkVomNutzerZu = !an; // a link that never came up counts as lost then
    }
    bool linkOffen() const;
    // Neither records nor publishes while on: the window beside a running service, which does.
    void setNurAnzeigen(bool an);
    bool nurAnzeigen() const { return m_nurAnzeigen; }

    // Interprets one line as if the controller had sent it.
    void BefehlAuswerten(const QString &befehl);
    // The link target, owned by [SETTING] (linkEinstellungen()); the controller window edits
    // it through linkZielBearbeitet(). The window program chooses the interface in its list.
    QString ausgewaehlteSchnittstelle() const;
    QString zielAdresse() const { return m_setting.ipAdresse; }
    int zielPort() const { return m_setting.port; }
    bool tcpGewaehlt() const { return m_setting.tcp; }

    // The one-second check of the health rules; the program's own timer calls it.
    void healthTakt();
    // What the link does now, as the status line shows it ("LINK 192.168.1.5:5000").
    QString linkText() const;
    // How often the link came back after it was lost, since the start.
    quint64 linkNeuverbindungen() const { return m_linkNeuverbindungen; }
    // The web view's page of a channel for alert messages; empty without [Web] PublicUrl.
    QString kanalSeite(int owd, int spalte) const;

signals:
    // The link opened or closed (seen by the one-second check).
    void linkGeaendert(bool offen);

public:

    // Meldungsfenster: without a window a message is a log line and nobody answers.
    int meldung(const QString &caption, const QString &text, int knoepfe) override;
    void systemMeldung(const QString &caption, const QString &text) override;

    // InterpreterUmgebung
    void passThroughSenden(const QString &zeile) override;
    void setzeControllerNr(int nr) override;
    void setzeHardware(const QString &text) override;
    void setzeFirmware(const QString &text) override;
    void setzeSeriennummer(const QString &text) override;
    void setzeArtikelnummer(const QString &text) override;
    void ladeControllerEinstellungen() override;
    void owdListeAnhaengen(const QString &itemText) override;
    void LoadProductlistParameter(int classNr, int owdNr) override;
    void infoZeileAktivieren(int zeile, bool buttonAuch) override;
    void infoWertSetzen(int zeile, const QString &text) override;
    void busyIndicatorVerbergen() override;
    void messwert(const Messwert &m) override;
    bool wertAnnehmen(int owdNr, int kanalNr, double wert) override;
    Verbindung *sendeVerbindung() override;

    // TaktUmgebung
    void VerbindeUeberConfigtool() override;
    void tcpEmpfang() override;
    void seriellEmpfang() override;
    void systemInfoAnfordern() override;
    void geraetelisteAnfordern() override;
    void TcpAbfrage() override;
    // The instrument list and captions from the dashboard settings file (without frames unless
    // the display loads them with its own).
    void LadeInstrumenteneinstellungen() override;
    void chartHervorhebungAus() override;
    void chartWertanzeigeAus() override;
    void connectFeldFreigeben() override;
    void Internetabfrage() override;
    // A pause in the values: the dashboard refreshes and the sinks hear the pause.
    void NeuerOwdWert() override;
    void FramesAktualisieren() override;
    void trendTakt(int owd, int kanal) override;

    // LinkUmgebung
    // An automatic reconnect keeps the chart.
    void chartLeeren() override;
    void AlleFramesLoeschen() override;
    void connectFeldAktiv(bool aktiv) override;
    void busyAnzeigen(bool sichtbar) override;
    void passThroughStarten() override;
    void passThroughStoppen() override;
    // Only a display can ask for the configuration tool's route, and an automatic reconnect never does.
    bool VerbindungUeberConfigtoolMoeglich() override;
    void kommunikationFreigeben(bool frei) override;

    // ControllerFensterUmgebung
    void SchnittstellenweicheSenden(const QString &text) override;
    // CONNECT: without a display the same as verbinden(); with one, a click that opens or closes.
    void verbindenUmschalten() override;
    void linkZielBearbeitet(const SettingEinstellungen &e) override;
    // The serial devices there are now, under their stable COM names (the map is kept).
    QStringList zusaetzlicheSchnittstellen() override;

protected:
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

public:
    // Empties the OWD page's values (the tables and the display's panel).
    void OwdWerteLoeschen();

protected:
    // The alarms still active, to the MQTT bridge (after the alarm record was loaded and when the
    // bridge starts under a controller's key).
    void alarmeAnMqtt();
    // The link was lost (not closed by the user) and comes back by itself: a command has nowhere
    // to go, and a modal "PLEASE CONNECT" would hold up the lines once the link is back.
    bool wartetAufReconnect() const;
    void linkZieleSetzen();
    // Before a CONNECT or a connection with new settings: the pending automatic try, the
    // pass-through server's start failure and the protocol state are forgotten.
    void neuerVerbindungsversuch();
    void automatischVerbinden();

    Ordner m_ordner;
    ControllerDisplay *m_display = nullptr;
    std::unique_ptr<OwdTabellen> m_t;
    KlassenTabelle m_klassen;
    std::unique_ptr<KanalModell> m_kanalModell;
    EventRoad m_road;
    Produktliste m_produktliste;
    SettingEinstellungen m_setting;
    TcpVerbindung *m_tcp = nullptr;
    SerielleVerbindung *m_seriell = nullptr;
    PassThroughServer *m_passThrough = nullptr;
    Linkwahl m_linkwahl{nullptr, nullptr};
    std::unique_ptr<BefehlsInterpreter> m_interpreter;
    std::unique_ptr<Hauptzeitgeber> m_zeitgeber;
    QTimer m_timer1;
    std::unique_ptr<HealthMonitor> m_health;
    std::function<qint64()> m_healthUhr;
    QTimer m_healthTimer;
    MqttAnbindung *m_mqtt = nullptr;
    std::unique_ptr<historie::HistorieAufzeichnung> m_aufzeichnung;
    WebAnbindung *m_web = nullptr;
    std::unique_ptr<influx::InfluxSender> m_influx;
    // The long-term storage sends the connected controller's history file (KernInflux.cpp).
    void influxQuelle();
    // What the channel model says of the channels, for the points' names; once a second.
    void influxNamen();
    bool m_linkWarOffen = false;
    // Link losses of this run (UTC ms from, to; -1 while lost), marked in the history window.
    QList<std::pair<qint64, qint64>> m_linkVerluste;
    quint64 m_linkNeuverbindungen = 0;
    bool m_nutzerTrennt = false;         // the user's CONNECT click closes the open link
    bool m_automatischerVersuch = false; // an automatic reconnect is under way
    bool m_immerVerbinden = false;
    bool m_nurAnzeigen = false;

    std::unique_ptr<alerts::Zusteller> m_zusteller;
    std::unique_ptr<alerts::AlertVerteiler> m_alerts;
    std::unique_ptr<alerts::AlertZeitregeln> m_alertZeit;
    bool m_linkVomNutzerZu = true; // closed by the user (or never opened): no link_lost message

    // New [Alerts] settings (the ALERTS window applies them at once).
    void alertEinstellungenAnwenden(const alerts::AlertEinstellungen &e);

    Kalibrierung m_kalibrierung;

private:
    int m_ablauf = 0;
    bool m_beendet = false;
    // The OWDs the connected controller's device list named, and the class each had when the
    // captions, limits and kinds the outward roads use were read for it (0: not read).
    OwdRow<bool> m_inGeraeteliste{};
    OwdRow<int> m_kanaeleGelesen{};
    // Reads them as soon as the device list and the serial key are known, before the value that
    // needs them leaves the program; the dashboard's own load waits for a pause in the values.
    void kanaeleFuerAussenLesen(int owd);
    // Reads the current controller's calibration file; a damaged one is reported.
    void kalibrierungLaden();
    void linkAufbauen();
    void healthAufbauen();
    void alertsAufbauen();
    void alertEinstellungen(const IniDatei &ini);
    // The link's and the devices' times, once a second (KernAlerts.cpp).
    void alertsTakt(bool offen);
    void alertSenden(alerts::AlertEreignis e);
    void alarmAlert(const AlarmEntry &a, bool aktiv);
    // The alerts as a sink of the road: alarms raised and cleared (KernAlerts.cpp).
    class AlarmAlerts;
    std::unique_ptr<Sink> m_alarmAlerts;
    // Puts an event of the current controller on the road (its time: the program's clock unless set).
    void ereignis(ControllerEvent e);
    void alarmAufStrasse(ControllerEvent::Kind art, const AlarmEntry &a);
    // An identity field to the display and the road.
    void identitaetMelden(IdentityField feld, const QString &text);
    const AlarmEntry *m_alarmUnterwegs = nullptr; // the judge's entry while its event is handed on
};

} // namespace velquor
