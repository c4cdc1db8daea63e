#pragma once
// Creates the windows in their fixed order and wires them together: it is the one place that
// implements the narrow interfaces through which the interpreter, the transports, the main timer
// and the controller window reach each other. Windows stay thin; rules live in the plain classes.

#include "catalogue/logic/Produktliste.h"
#include "core/logic/Hauptzeitgeber.h"
#include "core/logic/OnlineFeld.h"
#include "core/logic/Ordner.h"
#include "core/logic/OwdTabellen.h"
#include "core/logic/KanalModell.h"
#include "core/logic/Wertstrasse.h"
#include "core/logic/Meldungsfenster.h"
#include "dashboard/logic/KonfigUmgebung.h"
#include "link/logic/ControllerFensterUmgebung.h"
#include "link/logic/InterpreterUmgebung.h"
#include "link/logic/LinkUmgebung.h"
#include "link/logic/Verbindung.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

namespace velquor {

class HealthMonitor;
class IniDatei;
class AlarmWindow;
class DesktopNotifier;

class TForm1;
class TcpVerbindung;
class TForm6;
class TForm7;
class TForm8;
class TForm15;
class TForm16;
class PassThroughServer;
class SerielleVerbindung;
class BefehlsInterpreter;
class Chartlines;
class TForm17;
class OnlineProbe;
class TForm4;
class TForm5;
class DashboardSeite;
class MqttAnbindung;
class HistorieAnbindung;

class Anwendung : public QObject,
                  public InterpreterUmgebung,
                  public TaktUmgebung,
                  public LinkUmgebung,
                  public ControllerFensterUmgebung,
                  public KonfigUmgebung {
    Q_OBJECT
public:
    Anwendung(const Ordner &ordner, QObject *parent = nullptr);
    ~Anwendung() override;

    // Shows the main window; FormShow runs once all windows exist.
    void starten();
    OwdTabellen &tabellen() { return *m_t; }
    TForm1 *form1() const { return m_form1.get(); }
    TForm6 *form6() const { return m_form6.get(); }
    TForm7 *form7() const { return m_form7.get(); }
    TForm17 *form17() const { return m_form17.get(); }
    Chartlines &chartlines() { return *m_chartlines; }
    TForm8 *form8() const { return m_form8.get(); }
    TForm15 *form15() const { return m_form15.get(); }
    TForm16 *form16() const { return m_form16.get(); }
    TcpVerbindung *tcpVerbindung() const { return m_tcp; }
    PassThroughServer *passThroughServer() const { return m_passThrough; }
    SerielleVerbindung *seriell() const { return m_seriell; }
    TForm4 *form4() const { return m_form4.get(); }
    TForm5 *form5() const { return m_form5.get(); }
    DashboardSeite *dashboard() const { return m_dashboard.get(); }
    MqttAnbindung *mqtt() const { return m_mqtt; }
    HistorieAnbindung *historie() const { return m_historie.get(); }
    BefehlsInterpreter &interpreter() { return *m_interpreter; }
    Hauptzeitgeber &zeitgeber() { return *m_zeitgeber; }
    // The 100 ms main timer; benchmarks stop it and drive ticks themselves.
    QTimer &timer1() { return m_timer1; }
    const QString &homeSoftwareVersion() const { return m_homeSoftwareVersion; }
    // The plain system message box; tests replace it so nothing blocks.
    void setSystemMeldung(std::function<void(const QString &, const QString &)> f) { m_systemMeldung = std::move(f); }

    void FormShow();
    void FormSaveState();
    void Text4Click();          // CONNECT clicked: verbindenUmschalten
    void Text1Click();          // ONLINE
    void ListBox1Change(const QString &eintrag);
    void OwdWerteLoeschen();
    void MenuItem1Click();      // chart menu SETTINGS ...: the chart lines window

    // Interprets one line as if the controller had sent it.
    void BefehlAuswerten(const QString &befehl);
    // Text of the selected entry of the controller window's interface list.
    QString ausgewaehlteSchnittstelle() const;

    // Meldungsfenster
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
    void chartHervorhebungAus() override;
    void chartWertanzeigeAus() override;
    void connectFeldFreigeben() override;
    void tcpEmpfang() override;
    void seriellEmpfang() override;
    void systemInfoAnfordern() override;
    void geraetelisteAnfordern() override;
    void TcpAbfrage() override;
    void Internetabfrage() override;
    void LadeInstrumenteneinstellungen() override;
    void NeuerOwdWert() override;
    void FramesAktualisieren() override;
    void trendTakt(int owd, int kanal) override;

    // KonfigUmgebung (the dashboard configuration window)
    void NeuerOwdWert(int modus) override;
    void WriteIniEinstellungen() override;

    // LinkUmgebung
    void chartLeeren() override;
    void AlleFramesLoeschen() override;
    void connectFeldAktiv(bool aktiv) override;
    void busyAnzeigen(bool sichtbar) override;
    void passThroughStarten() override;
    void passThroughStoppen() override;
    bool VerbindungUeberConfigtoolMoeglich() override;
    void kommunikationFreigeben(bool frei) override;

    // ControllerFensterUmgebung
    void SchnittstellenweicheSenden(const QString &text) override;
    void verbindenUmschalten() override;
    QStringList zusaetzlicheSchnittstellen() override;

    // The one road of received values, and the one channel model everything outside the
    // dashboard's frames names channels by.
    Wertstrasse &wertstrasse() { return m_wertstrasse; }
    const KanalModell &kanalModell() const { return *m_kanalModell; }

public:
    // Stale data, the 85 °C rule, alarms and the automatic reconnect (AnwendungHealth.cpp).
    HealthMonitor &health() { return *m_health; }
    AlarmWindow *alarmFenster() const { return m_alarmFenster.get(); }
    // The clock of the health rules (UTC milliseconds); tests set their own.
    void setHealthUhr(std::function<qint64()> uhr) { m_healthUhr = std::move(uhr); }
    // The one-second check of the health rules; the program's own timer calls it.
    void healthTakt();

private:
    // The links, the pass-through server and their wiring (AnwendungLink.cpp).
    void linkAufbauen();
    // Points the links at what the controller window holds now.
    void linkZieleSetzen();
    void healthAufbauen();
    void healthEinstellungen(const IniDatei &ini);
    // The alarms still active, to the MQTT bridge (after the alarm record was loaded and when the
    // bridge starts under a controller's key).
    void alarmeAnMqtt();
    // Opens the history window with the channel descriptions and the time marks it shows.
    void historieZeigen();
    void automatischVerbinden();
    bool linkOffen() const;
    // The link was lost (not closed by the user) and comes back by itself: a command has nowhere
    // to go, and a modal "PLEASE CONNECT" would hold up the lines once the link is back.
    bool wartetAufReconnect() const;
    QString linkText() const;
    void farbschema();
    void updateAufraeumen();
    void onlineErgebnis(qint64 ms);
    void onlineZeigen();

    Ordner m_ordner;
    std::unique_ptr<OwdTabellen> m_t;
    KlassenTabelle m_klassen;
    std::unique_ptr<KanalModell> m_kanalModell;
    Wertstrasse m_wertstrasse;
    std::unique_ptr<Chartlines> m_chartlines; // outlives the windows that show it
    Produktliste m_produktliste;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm7> m_form7;
    TcpVerbindung *m_tcp = nullptr;
    std::unique_ptr<TForm6> m_form6;
    std::unique_ptr<TForm17> m_form17;
    std::unique_ptr<TForm8> m_form8;
    std::unique_ptr<TForm15> m_form15;
    std::unique_ptr<TForm16> m_form16;
    PassThroughServer *m_passThrough = nullptr;
    SerielleVerbindung *m_seriell = nullptr;
    Linkwahl m_linkwahl{nullptr, nullptr};
    std::unique_ptr<BefehlsInterpreter> m_interpreter;
    std::unique_ptr<Hauptzeitgeber> m_zeitgeber;
    OnlineProbe *m_probe = nullptr;
    std::unique_ptr<OnlineFeld> m_onlineFeld;
    std::optional<OnlineFeld::Aussehen> m_onlineGezeigt;
    QTimer m_timer1;
    QString m_startfarbe, m_endfarbe;
    double m_aktiviertX = 0, m_aktiviertY = 0;
    QString m_internetHost;
    quint16 m_internetPort = 443;
    QString m_homeSoftwareVersion;
    bool m_gezeigt = false;
    std::function<void(const QString &, const QString &)> m_systemMeldung;
    std::unique_ptr<HealthMonitor> m_health;
    std::unique_ptr<AlarmWindow> m_alarmFenster;
    DesktopNotifier *m_notifier = nullptr;
    std::function<qint64()> m_healthUhr;
    QTimer m_healthTimer;
    bool m_linkWarOffen = false;
    // Link losses of this run (UTC ms from, to; -1 while lost), marked in the history window.
    QList<std::pair<qint64, qint64>> m_linkVerluste;
    bool m_nutzerTrennt = false;       // the user's CONNECT click closes the open link
    bool m_automatischerVersuch = false; // an automatic reconnect is under way
    // Dashboard: declared last so its frames' owner goes before the main window does.
    std::unique_ptr<TForm4> m_form4;
    std::unique_ptr<TForm5> m_form5;
    std::unique_ptr<DashboardSeite> m_dashboard;
    MqttAnbindung *m_mqtt = nullptr;
    std::unique_ptr<HistorieAnbindung> m_historie; // value history and its window
};

} // namespace velquor
