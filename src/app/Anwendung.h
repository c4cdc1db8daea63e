#pragma once
// The window program: the program's core (Kern) with its windows. Creates the windows in their
// fixed order and wires them to the core; what the core tells of its controller the windows
// show as its ControllerDisplay. Windows stay thin; rules live in the plain classes.

#include "core/logic/ControllerListe.h"
#include "core/logic/OnlineFeld.h"
#include "dashboard/logic/KonfigUmgebung.h"
#include "kern/Kern.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

namespace velquor {

class IniDatei;
class AlarmWindow;
class Meldungsschlange;
class DesktopNotifier;

class TForm1;
class TForm6;
class TForm7;
class TForm8;
class TForm15;
class TForm16;
class Chartlines;
class TForm17;
class OnlineProbe;
class TForm4;
class TForm5;
class DashboardSeite;
class HistorieAnbindung;
class KalibrierFenster;
class MqttFenster;
class InfluxFenster;
namespace historie {
struct Markierung;
}
namespace alerts {
class AlertFenster;
class CurlZusteller;
}

class Anwendung : public Kern, public KonfigUmgebung, private ControllerDisplay {
    Q_OBJECT
public:
    Anwendung(const Ordner &ordner, QObject *parent = nullptr);
    ~Anwendung() override;

    // Shows the main window; FormShow runs once all windows exist.
    void starten();
    using Kern::starten;
    TForm1 *form1() const { return m_form1.get(); }
    TForm6 *form6() const { return m_form6.get(); }
    TForm7 *form7() const { return m_form7.get(); }
    TForm17 *form17() const { return m_form17.get(); }
    Chartlines &chartlines() { return *m_chartlines; }
    TForm8 *form8() const { return m_form8.get(); }
    TForm15 *form15() const { return m_form15.get(); }
    TForm16 *form16() const { return m_form16.get(); }
    TForm4 *form4() const { return m_form4.get(); }
    TForm5 *form5() const { return m_form5.get(); }
    DashboardSeite *dashboard() const { return m_dashboard.get(); }
    HistorieAnbindung *historie() const { return m_historie.get(); }
    const QString &homeSoftwareVersion() const { return m_homeSoftwareVersion; }
    // The plain system message box; tests replace it so nothing blocks.
    void setSystemMeldung(std::function<void(const QString &, const QString &)> f) { m_systemMeldung = std::move(f); }
    // Messages that need no answer, raised while the core was busy with the controller: shown
    // after that work from the event loop, one after the other (AnwendungLink.cpp).
    Meldungsschlange &meldungen() { return *m_meldungen; }

    void FormShow();
    void FormSaveState();
    void Text4Click();          // CONNECT clicked: verbindenUmschalten
    void Text1Click();          // ONLINE
    void ListBox1Change(const QString &eintrag);
    void MenuItem1Click();      // chart menu SETTINGS ...: the chart lines window

    // The MQTT settings window.
    MqttFenster *mqttFenster();
    InfluxFenster *influxFenster();
    // The ALERTS window (reached from the ALARMS list).
    alerts::AlertFenster *alertFenster();
    // The CALIBRATION window, and showing it for the OWD selected on the OWD page
    // (AnwendungKalibrierung.cpp).
    KalibrierFenster *kalibrierFenster();
    void kalibrierungZeigen();
    // A column's last value before the correction (from the core's read model); nullopt while
    // none came since the link opened.
    std::optional<double> rohwert(int owd, int spalte) const;

    // Meldungsfenster
    int meldung(const QString &caption, const QString &text, int knoepfe) override;
    void systemMeldung(const QString &caption, const QString &text) override;

    // KonfigUmgebung (the dashboard configuration window); three of its names are the core's too.
    void NeuerOwdWert(int modus) override;
    void WriteIniEinstellungen() override;
    void AlleFramesLoeschen() override;
    void FramesAktualisieren() override;
    void busyIndicatorVerbergen() override;

    // Stale data, the 85 °C rule, alarms and the automatic reconnect (AnwendungHealth.cpp).
    AlarmWindow *alarmFenster() const { return m_alarmFenster.get(); }
    // Where a Velquor service keeps its files ("[Service] Folder"); while the window is connected
    // through that service's pass-through server it records and publishes nothing itself.
    QString serviceOrdner() const { return m_serviceOrdner; }
    QString kalibrierungsOrdner() const override;

    // Several controllers (AnwendungController.cpp): the core whose pages the window shows, and
    // showing another (its index in controller()); the bar above the pages chooses it.
    ControllerCore &gezeigt() const;
    int gezeigtIndex() const { return m_gezeigtIndex; }
    void controllerZeigen(int index);
    // The bar's labels and states from the cores; once a second and on every link change.
    void controllerBarFuellen();

protected:
    // ControllerDisplay: what the windows show of the controller.
    void identityShown(IdentityField field, const QString &text) override;
    void controllerNumberShown(int nr) override;
    void controllerSettingsLoading() override;
    void systemInfoRequested() override;
    void deviceListRequested() override;
    void deviceListEntry(const QString &line) override;
    void owdValuesCleared() override;
    int infoOwd() const override;
    void infoTexts(const InfoTexte &texts) override;
    void busy(bool shown) override;
    void connectActive(bool active) override;
    bool connectClickTaken() override;
    void connectUnlocked() override;
    void communicationEnabled(bool on) override;
    bool canAskForConfigtool() override { return true; }
    // The selected entry of the controller window's interface list.
    std::optional<QString> chosenInterface() const override;
    void chartRestarted() override;
    void chartCleared() override;
    void chartTick() override;
    void framesCleared() override;
    void dashboardRefresh() override;
    void layoutTick() override;
    void trendTick(int owd, int channel) override;
    bool instrumentSettingsLoaded() override;
    void healthShown() override;
    void onlineCheckDue() override;

private:

    void fensterHealthAufbauen();
    // The dashboard page with its configuration and settings windows on a controller's tables.
    void dashboardAufbauen(OwdTabellen &t);
    void controllerBarAufbauen();
    // The core of a controller key; null for an empty key or a controller not run here.
    ControllerCore *laufenderController(const QString &key) const;
    void alertFensterAufbauen();
    void kalibrierungAufbauen();
    // The history window's marks of calibration changes of a controller in [von, bis].
    QList<historie::Markierung> kalibrierMarken(const QString &controller, qint64 von, qint64 bis) const;
    // What the windows show of the [Health] settings the core applied.
    void healthEinstellungen();
    // Opens the history window with the channel descriptions and the time marks it shows.
    void historieZeigen();
    // Connected through a running service's pass-through server: it records and publishes.
    void nebenDemServicePruefen();
    void farbschema();
    void updateAufraeumen();
    void onlineErgebnis(qint64 ms);
    void onlineZeigen();

    std::unique_ptr<Chartlines> m_chartlines; // outlives the windows that show it
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm7> m_form7;
    std::unique_ptr<TForm6> m_form6;
    std::unique_ptr<TForm17> m_form17;
    std::unique_ptr<TForm8> m_form8;
    std::unique_ptr<TForm15> m_form15;
    std::unique_ptr<TForm16> m_form16;
    OnlineProbe *m_probe = nullptr;
    std::unique_ptr<OnlineFeld> m_onlineFeld;
    std::optional<OnlineFeld::Aussehen> m_onlineGezeigt;
    QString m_startfarbe, m_endfarbe;
    double m_aktiviertX = 0, m_aktiviertY = 0;
    QString m_internetHost;
    quint16 m_internetPort = 443;
    QString m_homeSoftwareVersion;
    bool m_gezeigt = false;
    std::function<void(const QString &, const QString &)> m_systemMeldung;
    std::unique_ptr<Meldungsschlange> m_meldungen;
    void meldungenAufbauen();
    void systemMeldungZeigen(const QString &caption, const QString &text);
    std::unique_ptr<AlarmWindow> m_alarmFenster;
    DesktopNotifier *m_notifier = nullptr;
    // Dashboard: declared last so its frames' owner goes before the main window does.
    std::unique_ptr<TForm4> m_form4;
    std::unique_ptr<TForm5> m_form5;
    std::unique_ptr<DashboardSeite> m_dashboard;
    std::unique_ptr<HistorieAnbindung> m_historie; // the history window beside the recording
    MqttFenster *m_mqttFenster = nullptr;
    InfluxFenster *m_influxFenster = nullptr;
    alerts::AlertFenster *m_alertFenster = nullptr;
    alerts::CurlZusteller *m_testZusteller = nullptr; // the ALERTS window's TEST buttons
    quint64 m_testNummer = 0;
    std::unique_ptr<Sink> m_chartSink; // every value, to the chart
    QString m_serviceOrdner;
    std::unique_ptr<KalibrierFenster> m_kalibrierFenster;
    QString m_kalibrierController; // whose calibration the window was opened with
    int m_gezeigtIndex = 0;
    QTimer m_barTakt;
    std::unique_ptr<Sink> m_linkWechsel; // link changes of any controller, for the bar
};

} // namespace velquor
