#include "kern/Kern.h"

#include "core/logic/IniDatei.h"
#include "core/logic/Logging.h"
#include "core/logic/Meldungsfenster.h"
#include "core/logic/VisuSetup.h"
#include "dashboard/logic/DashboardIni.h"
#include "health/logic/HealthMonitor.h"
#include "health/logic/HealthSettings.h"
#include "alerts/logic/AlertVerteiler.h"
#include "alerts/logic/AlertZeitregeln.h"
#include "alerts/logic/Zusteller.h"
#include "history/logic/HistorieAufzeichnung.h"
#include "history/logic/HistorieEinstellungen.h"
#include "history/logic/Rekorder.h"
#include "link/logic/Befehle.h"
#include "link/logic/BefehlsInterpreter.h"
#include "link/logic/ComZuordnung.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/SerielleVerbindung.h"
#include "link/logic/TcpVerbindung.h"
#include "mqtt/logic/MqttAnbindung.h"
#include "mqtt/logic/MqttBruecke.h"
#include "influx/logic/InfluxEinstellungen.h"
#include "influx/logic/InfluxSender.h"
#include "kern/WebAnbindung.h"

#include <QDateTime>
#include <QSerialPortInfo>
#include <limits>

namespace velquor {

Kern::Kern(const Ordner &ordner, QObject *parent)
    : QObject(parent), m_ordner(ordner), m_t(std::make_unique<OwdTabellen>())
{
    m_t->PfadEXE = ordner.PfadEXE;
    m_t->PfadDateien = ordner.PfadDateien;
    m_t->PfadDateienIntern = ordner.PfadDateienIntern;
    m_ordner.anlegen(); // a failure shows later, where a write fails
    m_t->Initialisierung();
    // The class table beside the program: units and display classes of each device class.
    m_klassen = KlassenTabelle::lese(KlassenTabelle::dateiPfad(m_t->PfadEXE));
    m_kanalModell = std::make_unique<KanalModell>(*m_t, &m_klassen);

    m_tcp = new TcpVerbindung(*m_t, *this, this);
    m_seriell = new SerielleVerbindung(*m_t, *this, this);
    m_linkwahl = Linkwahl(m_tcp, m_seriell);
    m_passThrough = new PassThroughServer(this);
    linkAufbauen();
    m_interpreter = std::make_unique<BefehlsInterpreter>(*m_t, *this);
    m_interpreter->setzeKalibrierung(&m_kalibrierung);
    m_zeitgeber = std::make_unique<Hauptzeitgeber>(*m_t, *this);
    // Qt gives a timer no further timeout while its own handler runs, and a modal message opened
    // inside a tick runs its event loop right there. Armed anew as each tick begins, the timer
    // ticks on under it (each trigger of a tick is consumed before its action runs).
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(100);
    connect(&m_timer1, &QTimer::timeout, this, [this] {
        m_timer1.start();
        const Ablauf ablauf(*this);
        m_zeitgeber->Timer1Timer();
    });

    // MQTT bridge: every value that may leave the program and the controller's identity; off
    // while no broker is set.
    m_mqtt = new MqttAnbindung(*m_t, *m_kanalModell, this);
    // Value history: every stored value, opened when the serial key is known.
    m_aufzeichnung = std::make_unique<historie::HistorieAufzeichnung>(
        *m_t, *m_kanalModell, [this](const QString &c, const QString &t, int b) { return meldung(c, t, b); });
    // Long-term storage: sends from the history files, so it needs nothing from the value road.
    m_influx = std::make_unique<influx::InfluxSender>();
    healthAufbauen();
    alertsAufbauen();
    m_web = new WebAnbindung(*this);
    m_aufzeichnung->setzeKalibrierungsQuelle(&m_kalibrierung);

    // The sinks of the road, in the order they hear what happens. They take the values that may
    // leave the program; the window's chart adds itself for every value.
    for (Sink *sink : std::initializer_list<Sink *>{m_aufzeichnung.get(), m_mqtt, m_health.get(), m_web, m_alarmAlerts.get()})
        m_road.add(sink);
}

void Kern::ereignis(ControllerEvent e)
{
    e.controller = m_t->ControllerSerienNr;
    if (e.timeMs == 0)
        e.timeMs = m_healthUhr();
    m_road.event(e);
}

void Kern::alarmAufStrasse(ControllerEvent::Kind art, const AlarmEntry &a)
{
    ControllerEvent e;
    e.kind = art;
    e.timeMs = art == ControllerEvent::Kind::AlarmCleared ? a.clearedMs : a.raisedMs;
    e.owd = a.owd;
    e.column = a.channel;
    e.text = a.caption;
    m_alarmUnterwegs = &a;
    ereignis(e);
    m_alarmUnterwegs = nullptr;
}

Kern::~Kern()
{
    // The server's threads read the history and hand work to this object: they end first.
    m_web->stoppen();
    m_timer1.stop();
    m_healthTimer.stop();
}

void Kern::healthAufbauen()
{
    m_healthUhr = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_health = std::make_unique<HealthMonitor>(*m_t, [this] { return m_healthUhr(); });
    m_health->setChannelModel(m_kanalModell.get());
    // The channel model says which channels carry a temperature.
    m_health->setTemperatureRule([this](int owd, int kanal) {
        return m_kanalModell->beschreibung(owd, kanal).deviceClass == QLatin1String("temperature");
    });
    // The judge's verdicts go on the road for every sink.
    connect(m_health.get(), &HealthMonitor::alarmRaised, this,
            [this](const AlarmEntry &e) { alarmAufStrasse(ControllerEvent::Kind::AlarmRaised, e); });
    connect(m_health.get(), &HealthMonitor::alarmCleared, this,
            [this](const AlarmEntry &e) { alarmAufStrasse(ControllerEvent::Kind::AlarmCleared, e); });
    connect(m_health.get(), &HealthMonitor::alarmsAcknowledged, this, [this] {
        ControllerEvent e;
        e.kind = ControllerEvent::Kind::AlarmAcknowledged;
        ereignis(e);
    });
    connect(m_health.get(), &HealthMonitor::alarmFileFailed, this, [this](const QString &pfad) {
        systemMeldung(QStringLiteral("INFORMATION"), QStringLiteral("ERROR WRITING \n\r\"") + pfad + QLatin1Char('"'));
    });
    connect(m_health.get(), &HealthMonitor::alarmFileDamaged, this,
            [this](const QString &pfad, const QString &beiseite, const QString &grund) {
                const QString text = beiseite.isEmpty()
                    ? QStringLiteral("THE ALARM LIST \"%1\" IS DAMAGED (%2)\n\rAND COULD NOT BE MOVED ASIDE.\n\r"
                                     "NEW ALARMS ARE KEPT UNTIL VELQUOR ENDS.").arg(pfad, grund)
                    : QStringLiteral("THE ALARM LIST WAS DAMAGED (%1).\n\rIT WAS MOVED TO \"%2\";\n\r"
                                     "A NEW ONE IS STARTED.").arg(grund, beiseite);
                systemMeldung(QStringLiteral("INFORMATION"), text);
            });
    m_healthTimer.setInterval(1000);
    connect(&m_healthTimer, &QTimer::timeout, this, &Kern::healthTakt);
}

void Kern::einstellungenAnwenden(const IniDatei &ini)
{
    // A secret in the data folder's file is its owner's alone, however the file was made.
    if (!m_t->PfadDateienIntern.isEmpty() && ini.pfad().startsWith(m_t->PfadDateienIntern))
        VisuSetup::schuetzen(ini);
    m_setting = SettingEinstellungen::lese(ini);
    HealthSettings h = HealthSettings::read(ini);
    if (m_immerVerbinden)
        h.autoReconnect = true;
    m_health->applySettings(h);
    if (m_health->alarmFile().isEmpty() && !m_t->PfadDateienIntern.isEmpty())
        m_health->setAlarmFile(m_t->PfadDateienIntern + QStringLiteral("Alarms.json"));
    m_mqtt->einstellungenLesen(ini);
    m_aufzeichnung->setzeEinstellungen(historie::HistorieEinstellungen::lese(ini));
    m_influx->setzeEinstellungen(InfluxEinstellungen::lese(ini));
    influxQuelle();
    alertEinstellungen(ini);
    m_web->setzeEinstellungen(web::WebEinstellungen::lese(ini));
    // The service's reload takes a calibration edited meanwhile too.
    if (!m_t->ControllerSerienNr.isEmpty())
        kalibrierungLaden();
}

void Kern::produktlisteLaden()
{
    m_produktliste.LoadProductlist(m_t->PfadEXE, *this);
}

void Kern::taktStarten()
{
    m_timer1.start();
    m_healthTimer.start();
}

void Kern::starten(const IniDatei &ini, const Start &s)
{
    const Ablauf ablauf(*this);
    if (s.immerVerbinden)
        setImmerVerbinden(true);
    produktlisteLaden();
    if (s.nachProduktliste)
        s.nachProduktliste();
    einstellungenAnwenden(ini);
    if (s.nachEinstellungen)
        s.nachEinstellungen();
    // The main timer runs before the link opens: its first tick takes the first lines.
    taktStarten();
    if (s.verbinden)
        verbinden();
}

quint64 Kern::beenden(int fristMs)
{
    if (m_beendet)
        return 0;
    m_beendet = true;
    // The server's threads read the history and hand work to this object: they end first.
    m_web->stoppen();
    m_timer1.stop(); // no more lines taken in
    m_healthTimer.stop();
    // The order the house's other systems see: every value on disk, then "offline", then the
    // controller's link closed.
    quint64 rest = 0;
    if (historie::Rekorder *r = m_aufzeichnung->rekorder())
        rest = r->beenden(fristMs < 0 ? std::numeric_limits<int>::max() : fristMs);
    m_mqtt->bruecke().beenden();
    passThroughStoppen();
    m_tcp->schliessen();
    m_seriell->schliessen();
    return rest;
}

void Kern::setNurAnzeigen(bool an)
{
    // The link closing at the end must not bring the paused roads back to life: the bridge
    // would announce itself and then say "offline" for a service that goes on.
    if (an == m_nurAnzeigen || m_beendet)
        return;
    m_nurAnzeigen = an;
    qCInfo(lcProgramm) << (an ? "a Velquor service records and publishes: this program only shows"
                              : "recording and publishing here again");
    m_aufzeichnung->setPausiert(an);
    m_mqtt->setPausiert(an);
    m_web->setPausiert(an);
    m_influx->setPausiert(an);
    // The calibration in effect is the one of whoever records.
    if (!m_t->ControllerSerienNr.isEmpty())
        kalibrierungLaden();
}

// --- Messages ---------------------------------------------------------------------------------

int Kern::meldung(const QString &caption, const QString &text, int knoepfe)
{
    Q_UNUSED(knoepfe)
    qCWarning(lcProgramm).noquote() << caption + QLatin1String(": ") + QString(text).replace(QLatin1String("\n\r"), QLatin1String(" "));
    return 0;
}

void Kern::systemMeldung(const QString &caption, const QString &text)
{
    meldung(caption, text, Meldungsfenster::KnopfOk);
}

// --- The interpreter's world ------------------------------------------------------------------

namespace {
ControllerEvent identitaet(IdentityField feld, const QString &text)
{
    ControllerEvent e;
    e.kind = ControllerEvent::Kind::Identity;
    e.field = feld;
    e.text = text;
    return e;
}
} // namespace

void Kern::identitaetMelden(IdentityField feld, const QString &text)
{
    if (m_display)
        m_display->identityShown(feld, text);
    ereignis(identitaet(feld, text));
}

void Kern::setzeHardware(const QString &text) { identitaetMelden(IdentityField::Hardware, text); }
void Kern::setzeFirmware(const QString &text) { identitaetMelden(IdentityField::Firmware, text); }
void Kern::setzeArtikelnummer(const QString &text) { identitaetMelden(IdentityField::ArticleNumber, text); }
void Kern::setzeSeriennummer(const QString &text) { identitaetMelden(IdentityField::SerialNumber, text); }

void Kern::ladeControllerEinstellungen()
{
    qCInfo(lcProgramm).noquote() << "controller" << m_t->ControllerSerienNr;
    if (m_display)
        m_display->controllerSettingsLoading();
    // The history opens the controller's file, the MQTT bridge announces it.
    ereignis(identitaet(IdentityField::Key, m_t->ControllerSerienNr));
    alarmeAnMqtt();
    influxQuelle();
    // The device list that follows is this controller's.
    m_inGeraeteliste.fill(false);
    kalibrierungLaden();
}

void Kern::alarmeAnMqtt()
{
    // Home Assistant sees every channel's alarm state, also those standing from an earlier run.
    for (const AlarmEntry &e : m_health->alarmLog().entries())
        if (e.clearedMs < 0)
            m_mqtt->alarm(e.owd, e.channel, true);
}

void Kern::LoadProductlistParameter(int classNr, int owdNr)
{
    m_produktliste.LoadProductlistParameter(*m_t, classNr, owdNr);
    if (OwdTabellen::gueltigeOwd(owdNr)) {
        m_inGeraeteliste[owdNr] = true;
        ControllerEvent e;
        e.kind = ControllerEvent::Kind::DeviceList;
        e.owd = owdNr;
        e.text = m_t->OWD_Name[owdNr];
        ereignis(e);
    }
}

void Kern::messwert(const Messwert &m)
{
    if (m.klasseBekannt)
        kanaeleFuerAussenLesen(m.owd);
    m_road.value(ValueEvent{m_t->ControllerSerienNr, m});
}

void Kern::kanaeleFuerAussenLesen(int owd)
{
    if (!OwdTabellen::gueltigeOwd(owd) || !m_inGeraeteliste[owd] || m_t->ControllerSerienNr.isEmpty())
        return;
    if (m_t->BeschriftungGeladen[owd] && m_kanaeleGelesen[owd] == m_t->ProductsCsvOwdTypNr[owd])
        return;
    // One read for every OWD of the list; a CONNECT empties the tables, a new list may change a class.
    DashboardIni::kanaeleLesen(*m_t, m_inGeraeteliste);
    for (int o = 1; o <= MaxOwd; ++o)
        if (m_inGeraeteliste[o])
            m_kanaeleGelesen[o] = m_t->ProductsCsvOwdTypNr[o];
}

bool Kern::wertAnnehmen(int owdNr, int kanalNr, double wert)
{
    return m_health->acceptValue(owdNr, kanalNr, wert);
}

void Kern::BefehlAuswerten(const QString &befehl)
{
    const Ablauf ablauf(*this);
    m_interpreter->BefehlAuswerten(befehl);
}

void Kern::SchnittstellenweicheSenden(const QString &text)
{
    m_interpreter->SchnittstellenweicheSenden(text);
}

void Kern::linkZielBearbeitet(const SettingEinstellungen &e)
{
    m_setting.ipAdresse = e.ipAdresse;
    m_setting.port = e.port;
    m_setting.tcp = e.tcp;
    m_setting.udp = e.udp;
}

void Kern::systemInfoAnfordern()
{
    SchnittstellenweicheSenden(befehl::systemInfo());
    if (m_display)
        m_display->systemInfoRequested();
}

void Kern::geraetelisteAnfordern()
{
    if (m_display)
        m_display->deviceListRequested();
    SchnittstellenweicheSenden(befehl::geraeteliste());
    OwdWerteLoeschen();
}

void Kern::OwdWerteLoeschen()
{
    for (QString &w : m_t->OwdWert)
        w = QStringLiteral("0");
    m_t->OwdInfoZeileAktiv.fill(false);
    if (m_display)
        m_display->owdValuesCleared();
}

void Kern::LadeInstrumenteneinstellungen()
{
    if (m_display && m_display->instrumentSettingsLoaded())
        return;
    // The dashboard's own loader without its frames: the captions the channel model names
    // channels by, and the instrument list.
    DashboardIni::dummySchreiben(*m_t);
    DashboardIni::laden(*m_t);
}

} // namespace velquor
