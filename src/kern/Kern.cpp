#include "kern/Kern.h"
#include "kern/ControllerCore.h"

#include "core/logic/ControllerListe.h"
#include "core/logic/IniDatei.h"
#include "core/logic/Logging.h"
#include "core/logic/Meldungsfenster.h"
#include "core/logic/VisuSetup.h"
#include "health/logic/HealthMonitor.h"
#include "alerts/logic/AlertVerteiler.h"
#include "alerts/logic/AlertZeitregeln.h"
#include "alerts/logic/Zusteller.h"
#include "history/logic/HistorieAufzeichnung.h"
#include "history/logic/HistorieEinstellungen.h"
#include "history/logic/Rekorder.h"
#include "link/logic/BefehlsInterpreter.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/SerielleVerbindung.h"
#include "link/logic/TcpVerbindung.h"
#include "mqtt/logic/MqttAnbindung.h"
#include "mqtt/logic/MqttBruecke.h"
#include "influx/logic/InfluxEinstellungen.h"
#include "influx/logic/InfluxSender.h"
#include "kern/WebAnbindung.h"

#include <QDateTime>
#include <limits>

namespace velquor {

Kern::Kern(const Ordner &ordner, QObject *parent)
    : QObject(parent), m_ordner(ordner)
{
    m_ordner.anlegen(); // a failure shows later, where a write fails
    // The class table beside the program: units and display classes of each device class.
    m_klassen = KlassenTabelle::lese(KlassenTabelle::dateiPfad(m_ordner.PfadEXE));
    m_healthUhr = [] { return QDateTime::currentMSecsSinceEpoch(); };

    // The pass-through server lets the configuration tool talk to the first controller.
    m_passThrough = new PassThroughServer(this);
    m_passThrough->setPort(configtoolPortAusUmgebung());
    const QString intern = m_ordner.PfadDateienIntern;
    m_cores.push_back(new ControllerCore(*this, m_ordner, intern.isEmpty() ? QString() : intern + QStringLiteral("Alarms.json")));
    ControllerCore &c = erster();
    m_passThrough->setZeilenZiel([&c](const QString &zeile) { c.SchnittstellenweicheSenden(zeile); });
    m_t = &c.tabellen();
    m_kanalModell = &c.kanalModell();
    m_tcp = c.tcpVerbindung();
    m_health = &c.health();

    teileAufbauen(c);
    m_mqtt = m_teile.front().mqtt;
    m_aufzeichnung = m_teile.front().aufzeichnung.get();
    // Long-term storage: sends from the history files, so it needs nothing from the value road.
    m_influx = std::make_unique<influx::InfluxSender>();
    alertsAufbauen();
    m_web = new WebAnbindung(*this);
    m_healthTimer.setInterval(1000);
    connect(&m_healthTimer, &QTimer::timeout, this, &Kern::healthTakt);

    // The sinks of the program's road hear every controller: the web view and the alerts; the
    // window's chart adds itself for every value.
    for (Sink *sink : std::initializer_list<Sink *>{m_web, m_alarmAlerts.get()})
        m_road.add(sink);
}

void Kern::teileAufbauen(ControllerCore &c)
{
    Teile t;
    // MQTT bridge: every value that may leave the program and the controller's identity, under
    // its key; off while no broker is set.
    t.mqtt = new MqttAnbindung(c.tabellen(), c.kanalModell(), this);
    // Value history: every stored value, in the controller's own file once its key is known.
    t.aufzeichnung = std::make_unique<historie::HistorieAufzeichnung>(
        c.tabellen(), c.kanalModell(), [this](const QString &k, const QString &text, int b) { return meldung(k, text, b); });
    t.aufzeichnung->setzeKalibrierungsQuelle(&c.kalibrierung());
    // The controller's own sinks, in the order they hear what happens; they take the values
    // that may leave the program, and only this controller's.
    for (Sink *sink : std::initializer_list<Sink *>{t.aufzeichnung.get(), t.mqtt, &c.health()})
        c.eigeneStrasse().add(sink);
    m_teile.push_back(std::move(t));
}

MqttAnbindung &Kern::mqttVon(const ControllerCore &c) const
{
    for (std::size_t i = 0; i < m_cores.size(); ++i)
        if (m_cores[i] == &c)
            return *m_teile[i].mqtt;
    return *m_mqtt;
}

historie::HistorieAufzeichnung &Kern::aufzeichnungVon(const ControllerCore &c) const
{
    for (std::size_t i = 0; i < m_cores.size(); ++i)
        if (m_cores[i] == &c)
            return *m_teile[i].aufzeichnung;
    return *m_aufzeichnung;
}

Kern::~Kern()
{
    // The server's threads read the history and hand work to this object: they end first.
    m_web->stoppen();
    for (ControllerCore *c : m_cores)
        c->taktStoppen();
    m_healthTimer.stop();
}

ControllerCore *Kern::controller(const QString &key) const
{
    if (!key.isEmpty())
        for (ControllerCore *c : m_cores)
            if (c->key() == key)
                return c;
    return m_cores.front();
}

ControllerCore &Kern::neuerController(const QString &name, const SettingEinstellungen &ziel, const IniDatei &ini)
{
    const QString intern = m_ordner.PfadDateienIntern;
    auto *c = new ControllerCore(*this, m_ordner,
                                 intern.isEmpty() ? QString() : intern + QStringLiteral("Alarms") + name + QStringLiteral(".json"));
    m_cores.push_back(c);
    teileAufbauen(*c);
    // Its own connection to the broker: its own client ID.
    m_teile.back().mqtt->bruecke().setClientIdMitSchluessel(true);
    c->setImmerVerbinden(m_immerVerbinden);
    // Not from a section until neuerController(ControllerEintrag) says so: the settings leave it be.
    c->m_sektion.clear();
    c->m_name = name;
    c->m_nummer = ControllerListe::MaxController + int(m_cores.size());
    c->m_setting = ziel;
    c->einstellungenAnwenden(ini);
    m_teile.back().mqtt->einstellungenLesen(ini);
    m_teile.back().aufzeichnung->setzeEinstellungen(historie::HistorieEinstellungen::lese(ini));
    m_teile.back().mqtt->setPausiert(m_nurAnzeigen);
    m_teile.back().aufzeichnung->setPausiert(m_nurAnzeigen);
    historieAlerts(*c);
    const alerts::AlertEinstellungen &a = m_alerts->einstellungen();
    c->m_alertZeit->setzeMinuten(a.linkLostMinutes, a.staleMinutes);
    if (m_laeuft)
        c->taktStarten();
    return *c;
}

void Kern::setDisplay(ControllerDisplay *d) { erster().setDisplay(d); }
const ControllerReadModel &Kern::readModel() const { return erster().readModel(); }
BefehlsInterpreter &Kern::interpreter() { return erster().interpreter(); }
Hauptzeitgeber &Kern::zeitgeber() { return erster().zeitgeber(); }
QTimer &Kern::timer1() { return erster().timer1(); }
SerielleVerbindung *Kern::seriell() const { return erster().seriell(); }
Kalibrierung &Kern::kalibrierung() { return erster().kalibrierung(); }
bool Kern::kalibrierungSpeichern(const Kalibrierung &k) { return erster().kalibrierungSpeichern(k); }
const SettingEinstellungen &Kern::linkEinstellungen() const { return erster().linkEinstellungen(); }
void Kern::verbinden() { erster().verbinden(); }
bool Kern::linkOffen() const { return erster().linkOffen(); }
void Kern::BefehlAuswerten(const QString &befehl) { erster().BefehlAuswerten(befehl); }
QString Kern::ausgewaehlteSchnittstelle() const { return erster().ausgewaehlteSchnittstelle(); }
QString Kern::zielAdresse() const { return erster().zielAdresse(); }
int Kern::zielPort() const { return erster().zielPort(); }
bool Kern::tcpGewaehlt() const { return erster().tcpGewaehlt(); }
QString Kern::linkText() const { return erster().linkText(); }
quint64 Kern::linkNeuverbindungen() const { return erster().linkNeuverbindungen(); }

void Kern::einstellungenAnwenden(const IniDatei &ini)
{
    // A secret in the data folder's file is its owner's alone, however the file was made.
    if (!m_t->PfadDateienIntern.isEmpty() && ini.pfad().startsWith(m_t->PfadDateienIntern))
        VisuSetup::schuetzen(ini);
    for (ControllerCore *c : m_cores)
        c->einstellungenAnwenden(ini);
    for (Teile &t : m_teile) {
        t.mqtt->einstellungenLesen(ini);
        t.aufzeichnung->setzeEinstellungen(historie::HistorieEinstellungen::lese(ini));
    }
    m_influx->setzeEinstellungen(InfluxEinstellungen::lese(ini));
    influxQuelle();
    alertEinstellungen(ini);
    m_web->setzeEinstellungen(web::WebEinstellungen::lese(ini));
    // The service's reload takes a calibration edited meanwhile too.
    for (ControllerCore *c : m_cores)
        if (!c->key().isEmpty())
            c->kalibrierungLaden();
    controllerListeAnwenden(ini);
}

void Kern::produktlisteLaden()
{
    m_produktliste.LoadProductlist(m_ordner.PfadEXE, *this);
}

void Kern::taktStarten()
{
    m_laeuft = true;
    for (ControllerCore *c : m_cores)
        c->taktStarten();
    m_healthTimer.start();
}

void Kern::starten(const IniDatei &ini, const Start &s)
{
    const Ablauf ablauf(*this);
    if (s.immerVerbinden)
        setImmerVerbinden(true);
    m_alleVerbinden = s.verbinden;
    produktlisteLaden();
    if (s.nachProduktliste)
        s.nachProduktliste();
    einstellungenAnwenden(ini);
    if (s.nachEinstellungen)
        s.nachEinstellungen();
    // The main timer runs before the link opens: its first tick takes the first lines.
    taktStarten();
    if (s.verbinden)
        for (ControllerCore *c : m_cores)
            c->verbinden();
}

quint64 Kern::beenden(int fristMs)
{
    if (m_beendet)
        return 0;
    m_beendet = true;
    // The server's threads read the history and hand work to this object: they end first.
    m_web->stoppen();
    for (ControllerCore *c : m_cores)
        c->taktStoppen(); // no more lines taken in
    m_healthTimer.stop();
    // The order the house's other systems see: every value on disk, then "offline", then the
    // controllers' links closed.
    quint64 rest = 0;
    for (Teile &t : m_teile)
        if (historie::Rekorder *r = t.aufzeichnung->rekorder())
            rest += r->beenden(fristMs < 0 ? std::numeric_limits<int>::max() : fristMs);
    for (Teile &t : m_teile)
        t.mqtt->bruecke().beenden();
    m_passThrough->serverStoppen();
    for (ControllerCore *c : m_cores)
        c->schliessen();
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
    for (Teile &t : m_teile) {
        t.aufzeichnung->setPausiert(an);
        t.mqtt->setPausiert(an);
    }
    m_web->setPausiert(an);
    m_influx->setPausiert(an);
    // The calibration in effect is the one of whoever records.
    for (ControllerCore *c : m_cores)
        if (!c->key().isEmpty())
            c->kalibrierungLaden();
}

void Kern::healthTakt()
{
    const Ablauf ablauf(*this);
    influxNamen();
    for (ControllerCore *c : m_cores)
        c->healthTakt();
    m_alerts->stehendePruefen();
    m_alerts->takt();
    m_web->takt();
    for (ControllerCore *c : m_cores)
        if (c->display())
            c->display()->healthShown();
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

} // namespace velquor
