#pragma once
// One controller as the program runs it, without any window: its tables and channel model, both
// links with the choice between them, the interpreter and the main timer (100 ms), the link
// target ([SETTING]), the calibration, the alarm judge with its alarm list, the link state and
// the automatic reconnect. It puts every value and event on the program's road with its key and
// tells its display, if it has one, what a window would show. The program (Kern) holds a list of
// them and the parts they share: the road, the sinks, the messages, the product list.

#include "core/logic/ControllerEvents.h"
#include "core/logic/ControllerReadModel.h"
#include "core/logic/EventRoad.h"
#include "core/logic/Hauptzeitgeber.h"
#include "core/logic/Kalibrierung.h"
#include "core/logic/KanalModell.h"
#include "core/logic/OwdTabellen.h"
#include "core/logic/SettingEinstellungen.h"
#include "kern/ControllerDisplay.h"
#include "link/logic/ControllerFensterUmgebung.h"
#include "link/logic/InterpreterUmgebung.h"
#include "link/logic/LinkUmgebung.h"
#include "link/logic/Verbindung.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

namespace velquor {

class BefehlsInterpreter;
class HealthMonitor;
class IniDatei;
class Kern;
class PassThroughServer;
class SerielleVerbindung;
class TcpVerbindung;
struct AlarmEntry;
struct Ordner;
namespace alerts {
class AlertZeitregeln;
}

class ControllerCore : public QObject,
                       public InterpreterUmgebung,
                       public TaktUmgebung,
                       public LinkUmgebung,
                       public ControllerFensterUmgebung {
    Q_OBJECT
public:
    // alarmFile: where its alarm list is kept, in the program's data folder ("Alarms.json" for
    // the first controller).
    ControllerCore(Kern &program, const Ordner &ordner, QString alarmFile);
    ~ControllerCore() override;

    OwdTabellen &tabellen() { return *m_t; }
    const OwdTabellen &tabellen() const { return *m_t; }
    KanalModell &kanalModell() { return *m_kanalModell; }
    // The one picture of this controller (identity, link, each column's last value with its
    // arrival, marks) that the web view and the CALIBRATION window read.
    const ControllerReadModel &readModel() const { return *m_readModel; }
    BefehlsInterpreter &interpreter() { return *m_interpreter; }
    Hauptzeitgeber &zeitgeber() { return *m_zeitgeber; }
    QTimer &timer1() { return m_timer1; }
    TcpVerbindung *tcpVerbindung() const { return m_tcp; }
    SerielleVerbindung *seriell() const { return m_seriell; }
    HealthMonitor &health() { return *m_health; }
    Kalibrierung &kalibrierung() { return m_kalibrierung; }
    const SettingEinstellungen &linkEinstellungen() const { return m_setting; }
    // The controller's serial key; empty until it said it.
    const QString &key() const;
    // Where it comes from in "VisuSetup.ini": 1 and "SETTING" for the first, n and
    // "Controller<n>" for the others; its Name label (may be empty).
    int nummer() const { return m_nummer; }
    const QString &sektion() const { return m_sektion; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // How messages and logs name it: "[Controller2] Cellar", "[SETTING]".
    QString bezeichnung() const;
    // It answered with the serial key of another core: its link is closed, nothing of it is
    // recorded or published, and it is not tried again until the settings are applied anew.
    bool abgelehnt() const { return m_abgelehnt; }
    // Its pass-through server for the configuration tool on 127.0.0.1: the program's for the
    // first, its own (PassThroughPort) or none for the others.
    PassThroughServer *durchreiche() const;
    // A further controller's own server on this port (0: none); listens while the link is up.
    void setDurchreichePort(quint16 port);
    void setDisplay(ControllerDisplay *d) { m_display = d; }
    ControllerDisplay *display() const { return m_display; }

    // [SETTING] (the link target), [Health] and the alarm list; the calibration again when the
    // key is known.
    void einstellungenAnwenden(const IniDatei &ini);
    bool kalibrierungSpeichern(const Kalibrierung &k);
    void kalibrierungLaden();
    void taktStarten();
    void taktStoppen();
    // Closes both links (the program's end).
    void schliessen();

    void verbinden();
    void setImmerVerbinden(bool an)
    {
        m_immerVerbinden = an;
        m_linkVomNutzerZu = !an; // a link that never came up counts as lost then
    }
    bool linkOffen() const;
    void BefehlAuswerten(const QString &befehl);
    QString ausgewaehlteSchnittstelle() const;
    QString zielAdresse() const { return m_setting.ipAdresse; }
    int zielPort() const { return m_setting.port; }
    bool tcpGewaehlt() const { return m_setting.tcp; }
    // The one-second check of this controller: link state, reconnect, alarms, alert timers.
    void healthTakt();
    QString linkText() const;
    quint64 linkNeuverbindungen() const { return m_linkNeuverbindungen; }
    // Link losses of this run (UTC ms from, to; -1 while lost), marked in the history window.
    const QList<std::pair<qint64, qint64>> &linkVerluste() const { return m_linkVerluste; }
    void OwdWerteLoeschen();
    // Its alarms still active, to the MQTT bridge.
    void alarmeAnMqtt();

    // Meldungsfenster: the program's messages.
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
    int infoOwd() const override;
    void infoTexte(const InfoTexte &texte) override;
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
    void chartTakt() override;
    void connectFeldFreigeben() override;
    void Internetabfrage() override;
    // A pause in the values: the dashboard refreshes and the sinks hear the pause.
    void NeuerOwdWert() override;
    void layoutTakt() override;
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

    // The road of this controller's own sinks (its alarm judge, history and MQTT bridge, which the
    // program adds); everything on it goes on to the program's road too.
    EventRoad &eigeneStrasse() { return m_road; }

    // The judge's entry while the event it raised is handed on (the alerts read it).
    const AlarmEntry *alarmUnterwegs() const { return m_alarmUnterwegs; }

private:
    friend class Kern;
    void linkAufbauen();
    void healthAufbauen();
    void linkZieleSetzen();
    bool wartetAufReconnect() const;
    void neuerVerbindungsversuch();
    void automatischVerbinden();
    void kanaeleFuerAussenLesen(int owd);
    void alertsTakt(bool offen);
    void ereignis(ControllerEvent e);
    void alarmAufStrasse(ControllerEvent::Kind art, const AlarmEntry &a);
    void identitaetMelden(IdentityField feld, const QString &text);
    void ablehnen(const ControllerCore &inhaber);

    Kern &m_p;
    int m_nummer = 1;
    QString m_sektion = QStringLiteral("SETTING");
    QString m_name;
    bool m_abgelehnt = false;
    PassThroughServer *m_eigeneDurchreiche = nullptr; // a child; none for the first
    EventRoad m_road;
    ControllerDisplay *m_display = nullptr;
    std::unique_ptr<OwdTabellen> m_t;
    std::unique_ptr<KanalModell> m_kanalModell;
    std::unique_ptr<ControllerReadModel> m_readModel;
    SettingEinstellungen m_setting;
    TcpVerbindung *m_tcp = nullptr;
    SerielleVerbindung *m_seriell = nullptr;
    Linkwahl m_linkwahl{nullptr, nullptr};
    std::unique_ptr<BefehlsInterpreter> m_interpreter;
    std::unique_ptr<Hauptzeitgeber> m_zeitgeber;
    QTimer m_timer1;
    std::unique_ptr<HealthMonitor> m_health;
    QString m_alarmFile;
    Kalibrierung m_kalibrierung;
    std::unique_ptr<alerts::AlertZeitregeln> m_alertZeit;
    const AlarmEntry *m_alarmUnterwegs = nullptr;

    bool m_linkWarOffen = false;
    QList<std::pair<qint64, qint64>> m_linkVerluste;
    quint64 m_linkNeuverbindungen = 0;
    bool m_nutzerTrennt = false;         // the user's CONNECT click closes the open link
    bool m_automatischerVersuch = false; // an automatic reconnect is under way
    bool m_immerVerbinden = false;
    bool m_linkVomNutzerZu = true; // closed by the user (or never opened): no link_lost message
    // The OWDs the device list named, and the class each had when the captions, limits and kinds
    // the outward roads use were read for it (0: not read).
    OwdRow<bool> m_inGeraeteliste{};
    OwdRow<int> m_kanaeleGelesen{};
};

} // namespace velquor
