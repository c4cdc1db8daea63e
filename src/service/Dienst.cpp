/*
 * Runs the core as a service and reports its state to the service manager. starten() claims the
 * data folder, builds the core, hooks up its signals and then reads the settings and connects.
 * neuLaden() checks a newly read file against m_zahlenInKraft, the numbers of the last settings
 * applied, before it lets the core take them over. beenden() sets m_endet, which turns later
 * reloads and repeated ends into no-ops. Controller links and alarms arrive as signals and end up
 * in the log, link changes also in the status text.
 */
#include "service/Dienst.h"

#include "core/logic/IniDatei.h"
#include "core/logic/Logging.h"
#include "core/logic/VisuSetup.h"
#include "health/logic/AlarmLog.h"
#include "health/logic/HealthMonitor.h"
#include "history/logic/HistorieDatei.h"
#include "kern/ControllerCore.h"
#include "kern/Kern.h"
#include "kern/WebAnbindung.h"
#include "kern/Signale.h"
#include "service/Systemd.h"

#include <QCoreApplication>
#include <QTimer>

namespace velquor {

namespace {
// Of the 5 s in which SIGTERM must end the service.
constexpr int HistorieFristMs = 3000;
} // namespace

Dienst::Dienst(const Ordner &ordner, const QString &datenOrdner, QObject *parent)
    : QObject(parent), m_ordner(ordner), m_daten(datenOrdner)
{
}

// Defined here, where Kern is a complete type, because the unique_ptr must be able to delete it.
// Members go in reverse order, m_kern before m_marke, so the data folder stays claimed until the
// core is gone.
Dienst::~Dienst() = default;

// "192.168.1.5:5000" or "COM3".
static QString linkZiel(const ControllerCore &c)
{
    const SettingEinstellungen &l = c.linkEinstellungen();
    // Everything that does not start with "COM", an empty interface included, counts as a network
    // link and is shown as address and port.
    return l.schnittstelle.startsWith(QLatin1String("COM")) ? l.schnittstelle : QStringLiteral("%1:%2").arg(l.ipAdresse).arg(l.port);
}

static bool linkGleich(const SettingEinstellungen &a, const SettingEinstellungen &b)
{
    // tcp counts although linkZiel() does not show it: switching only the protocol also needs a
    // new connection.
    return a.schnittstelle == b.schnittstelle && a.ipAdresse == b.ipAdresse && a.port == b.port && a.tcp == b.tcp;
}

// Precondition for kern(), neuLaden() and beenden(): before this succeeds, m_kern and m_melder may
// still be null.
bool Dienst::starten(QString *fehler)
{
    QString grund;
    if (!m_ordner.anlegen(&grund)) {
        *fehler = grund;
        return false;
    }
    // Comes before the core is built, so a start that is turned down here has touched neither
    // settings nor link. halten() gets fehler itself to fill in the reason.
    if (!m_marke.halten(m_daten, fehler))
        return false;
    // The group of the service's folder may read its history (the window beside the service).
    historie::setzeGruppeDarfLesen(true);

    m_kern = std::make_unique<Kern>(m_ordner);
    m_signale = new Signale(this);
    connect(m_signale, &Signale::beenden, this, [this](int signal) {
        qCInfo(lcService) << "signal" << signal << "- ending";
        beenden();
    });
    connect(m_signale, &Signale::neuLaden, this, &Dienst::neuLaden);
    m_melder = new SystemdMelder(this);

    // Each controller's link on its own, named by its section.
    connect(m_kern.get(), &Kern::controllerLink, this, [this](ControllerCore *c, bool offen) {
        if (offen)
            qCInfo(lcService).noquote() << "controller link up:" << c->linkText() << "-" << c->bezeichnung();
        else
            qCInfo(lcService).noquote() << "controller link down:" << c->bezeichnung();
        statusMelden();
    });
    connect(m_kern.get(), &Kern::controllerHinzugefuegt, this, [this](ControllerCore *c) {
        qCInfo(lcService).noquote() << "controller" << c->bezeichnung() << "added, link" << linkZiel(*c);
        alarmeHoeren(*c);
        statusMelden();
    });
    connect(m_kern.get(), &Kern::controllerZielGeaendert, this, [](ControllerCore *c) {
        qCInfo(lcService).noquote() << "controller" << c->bezeichnung() << "link settings changed: connecting anew to"
                                    << linkZiel(*c);
    });
    connect(m_kern.get(), &Kern::controllerEntfernt, this, [this](ControllerCore *c) {
        qCInfo(lcService).noquote() << "controller" << c->bezeichnung() << "removed: its link and its history end";
        // Told before it goes: the status without it once the event loop runs again.
        QTimer::singleShot(0, this, &Dienst::statusMelden);
    });
    connect(&m_kern->web(), &WebAnbindung::zustandGeaendert, this, [this] {
        if (!m_kern->web().adresse().isEmpty())
            qCInfo(lcService).noquote() << "web view on" << m_kern->web().adresse();
    });
    // The first controller already existed when controllerHinzugefuegt was connected above, so its
    // alarms are hooked up by hand.
    alarmeHoeren(m_kern->erster());

    const IniDatei ini(VisuSetup::lesePfad(m_ordner.PfadDateienIntern, m_ordner.PfadEXE));
    // No numbers are in effect yet, hence the empty list. Unlike in neuLaden(), damage is only
    // logged here and the start goes on.
    const QString schaden = VisuSetup::beschaedigt(ini, {});
    if (!schaden.isEmpty())
        qCWarning(lcService).noquote() << "settings in" << ini.pfad() << "are damaged:" << schaden << "- the defaults apply";
    Kern::Start start;
    start.immerVerbinden = true;
    start.verbinden = true;
    // Holds ini by reference, a local of this function, so the core must run it before starten()
    // returns.
    start.nachEinstellungen = [this, &ini] {
        m_zahlenInKraft = ini.geleseneZahlen();
        if (m_kern->linkEinstellungen().schnittstelle.isEmpty())
            qCInfo(lcService) << "no interface in [SETTING] PORT: ETHERNET";
    };
    m_kern->starten(ini, start);
    qCInfo(lcService).noquote() << "started with data folder" << m_daten << "- link" << m_kern->ausgewaehlteSchnittstelle()
                                << (m_kern->ausgewaehlteSchnittstelle().startsWith(QLatin1String("COM"))
                                        ? QString()
                                        : QStringLiteral("%1:%2").arg(m_kern->zielAdresse()).arg(m_kern->zielPort()));
    // Readiness does not depend on the outcome of the connect; the status text carries the link's
    // state.
    m_melder->bereit(statusText());
    return true;
}

void Dienst::neuLaden()
{
    // Once the end has begun, RELOADING must not follow the STOPPING already sent.
    if (m_endet)
        return;
    // Every way out from here on must pass bereit(), because the service manager counts the reload
    // as finished only at the next READY.
    m_melder->laedtNeu();
    // A copy, since applying the file below changes the core's own settings and the comparison
    // needs the old ones.
    const SettingEinstellungen vorher = m_kern->linkEinstellungen();
    const QString pfad = VisuSetup::lesePfad(m_ordner.PfadDateienIntern, m_ordner.PfadEXE);
    qCInfo(lcService).noquote() << "reading the settings again from" << pfad;
    const IniDatei ini(pfad);
    // A damaged file (replaced by garbage, cut off) would read as the defaults and drop a
    // working link: the settings in effect stay.
    const QString grund = VisuSetup::beschaedigt(ini, m_zahlenInKraft);
    if (!grund.isEmpty()) {
        qCWarning(lcService).noquote() << "settings in" << pfad << "not applied:" << grund << "- the running settings stay";
        m_melder->bereit(statusText());
        return;
    }
    m_kern->einstellungenAnwenden(ini);
    // Updated only after a file was applied, so a rejected one never becomes the measure for the
    // next reload.
    m_zahlenInKraft = ini.geleseneZahlen();
    if (!linkGleich(vorher, m_kern->linkEinstellungen())) {
        qCInfo(lcService) << "link settings changed: connecting anew";
        m_kern->verbinden();
    }
    m_melder->bereit(statusText());
}

void Dienst::beenden()
{
    if (m_endet)
        return;
    m_endet = true;
    // Also stops the watchdog pings, before the history may take up to HistorieFristMs.
    m_melder->endet();
    // The service manager waits a few seconds only: the history gets most of them, and what it
    // cannot write in that time (a flood, a slow disk) is counted in the log.
    if (const quint64 rest = m_kern->beenden(HistorieFristMs))
        qCWarning(lcService) << "the history could not write" << rest << "values before the end";
    qCInfo(lcService) << "ended";
    // Only asks a running event loop to return; without one it has no effect.
    QCoreApplication::exit(0);
}

QString Dienst::statusText() const
{
    const std::vector<ControllerCore *> &cores = m_kern->controller();
    if (cores.size() == 1)
        return m_kern->linkText();
    // "SETTING: LINK 192.168.1.5:5000; Controller2 Cellar: REFUSED (same serial number)"
    QStringList teile;
    for (const ControllerCore *c : cores) {
        const QString zustand = c->abgelehnt() ? QStringLiteral("REFUSED (same serial number)") : c->linkText();
        // remove() edits in place, hence the copy. "[SETTING]" becomes "SETTING".
        teile << QString(c->bezeichnung()).remove(QLatin1Char('[')).remove(QLatin1Char(']')) + QStringLiteral(": ") + zustand;
    }
    return teile.join(QStringLiteral("; "));
}

void Dienst::statusMelden()
{
    if (m_melder)
        m_melder->status(statusText());
}

// Call once per controller, as a second call would log each alarm twice. The handlers keep a
// reference to c, which must live as long as its monitor sends signals.
void Dienst::alarmeHoeren(ControllerCore &c)
{
    HealthMonitor &h = c.health();
    connect(&h, &HealthMonitor::alarmRaised, this, [this, &c](const AlarmEntry &e) { alarmMelden(c, e, true); });
    connect(&h, &HealthMonitor::alarmCleared, this, [this, &c](const AlarmEntry &e) { alarmMelden(c, e, false); });
}

void Dienst::alarmMelden(const ControllerCore &c, const AlarmEntry &e, bool aktiv)
{
    // The outer simplified() drops the blank an empty caption leaves: OWD 3 "Tank", channel 5
    // without caption gives "OWD 3 Tank, channel 5".
    QString wer = QStringLiteral("OWD %1 %2, channel %3 %4").arg(e.owd).arg(e.owdName.simplified()).arg(e.channel).arg(e.caption).simplified();
    // Compared by address: the first controller's alarms carry no controller name.
    if (&c != &m_kern->erster())
        wer += QStringLiteral(" at ") + c.bezeichnung();
    if (aktiv)
        qCWarning(lcService).noquote() << "ALARM" << wer << "at" << alarmValueText(e);
    else
        qCInfo(lcService).noquote() << "alarm cleared:" << wer;
}

} // namespace velquor
