#include "kern/ControllerCore.h"
#include "kern/Kern.h"

#include "alerts/logic/AlertZeitregeln.h"
#include "core/logic/IniDatei.h"
#include "core/logic/Logging.h"
#include "core/logic/Meldungsfenster.h"
#include "dashboard/logic/DashboardIni.h"
#include "health/logic/HealthMonitor.h"
#include "health/logic/HealthSettings.h"
#include "link/logic/Befehle.h"
#include "link/logic/BefehlsInterpreter.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/SerielleVerbindung.h"
#include "link/logic/TcpVerbindung.h"
#include "mqtt/logic/MqttAnbindung.h"

#include <QDateTime>
#include <QDir>

namespace velquor {

ControllerCore::ControllerCore(Kern &program, const Ordner &ordner, QString alarmFile)
    : QObject(&program), m_p(program), m_t(std::make_unique<OwdTabellen>()), m_alarmFile(std::move(alarmFile))
{
    m_t->PfadEXE = ordner.PfadEXE;
    m_t->PfadDateienIntern = ordner.PfadDateienIntern;
    m_t->Initialisierung();
    m_road.setQuiet(true); // the program's road logs what both carry
    m_kanalModell = std::make_unique<KanalModell>(*m_t, &m_p.m_klassen);
    // The read model hears this controller first, so every later sink reads it up to date.
    m_readModel = std::make_unique<ControllerReadModel>(*m_kanalModell);
    m_road.add(m_readModel.get());

    m_tcp = new TcpVerbindung(*m_t, *this, this);
    m_seriell = new SerielleVerbindung(*m_t, *this, this);
    m_linkwahl = Linkwahl(m_tcp, m_seriell);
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
        const Kern::Ablauf ablauf(m_p);
        m_zeitgeber->Timer1Timer();
    });
    healthAufbauen();
    m_alertZeit = std::make_unique<alerts::AlertZeitregeln>();
}

ControllerCore::~ControllerCore()
{
    m_timer1.stop();
}

const QString &ControllerCore::key() const
{
    return m_t->ControllerSerienNr;
}

QString ControllerCore::bezeichnung() const
{
    if (m_sektion.isEmpty())
        return m_name;
    const QString s = QLatin1Char('[') + m_sektion + QLatin1Char(']');
    return m_name.isEmpty() ? s : s + QLatin1Char(' ') + m_name;
}

void ControllerCore::healthAufbauen()
{
    m_health = std::make_unique<HealthMonitor>(*m_t, [this] { return m_p.m_healthUhr(); });
    m_health->setChannelModel(m_kanalModell.get());
    m_readModel->setStaleRule([this](int owd) { return m_health->isStale(owd); });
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
}

void ControllerCore::einstellungenAnwenden(const IniDatei &ini)
{
    // The first controller's link target is [SETTING]'s; another keeps the one it was made with.
    if (this == &m_p.erster())
        m_setting = SettingEinstellungen::lese(ini);
    HealthSettings h = HealthSettings::read(ini);
    if (m_immerVerbinden)
        h.autoReconnect = true;
    m_health->applySettings(h);
    if (m_health->alarmFile().isEmpty() && !m_alarmFile.isEmpty())
        m_health->setAlarmFile(m_alarmFile);
}

void ControllerCore::taktStarten()
{
    m_timer1.start();
}

void ControllerCore::taktStoppen()
{
    m_timer1.stop();
}

void ControllerCore::schliessen()
{
    if (m_eigeneDurchreiche)
        m_eigeneDurchreiche->serverStoppen();
    m_tcp->schliessen();
    m_seriell->schliessen();
}

// --- Events on the road ------------------------------------------------------------------------

void ControllerCore::ereignis(ControllerEvent e)
{
    e.controller = m_t->ControllerSerienNr;
    if (e.timeMs == 0)
        e.timeMs = m_p.m_healthUhr();
    if (m_abgelehnt) {
        // Its own picture still shows the link going; no sink hears of it.
        if (e.kind == ControllerEvent::Kind::LinkUp || e.kind == ControllerEvent::Kind::LinkDown)
            m_readModel->event(e);
        return;
    }
    m_road.event(e);
    m_p.m_road.event(e);
}

void ControllerCore::alarmAufStrasse(ControllerEvent::Kind art, const AlarmEntry &a)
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

// --- Messages ----------------------------------------------------------------------------------

int ControllerCore::meldung(const QString &caption, const QString &text, int knoepfe)
{
    return m_p.meldung(caption, text, knoepfe);
}

void ControllerCore::systemMeldung(const QString &caption, const QString &text)
{
    m_p.systemMeldung(caption, text);
}

// --- The interpreter's world -------------------------------------------------------------------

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

void ControllerCore::identitaetMelden(IdentityField feld, const QString &text)
{
    if (m_display)
        m_display->identityShown(feld, text);
    ereignis(identitaet(feld, text));
}

void ControllerCore::setzeHardware(const QString &text) { identitaetMelden(IdentityField::Hardware, text); }
void ControllerCore::setzeFirmware(const QString &text) { identitaetMelden(IdentityField::Firmware, text); }
void ControllerCore::setzeArtikelnummer(const QString &text) { identitaetMelden(IdentityField::ArticleNumber, text); }
void ControllerCore::setzeSeriennummer(const QString &text) { identitaetMelden(IdentityField::SerialNumber, text); }

void ControllerCore::ladeControllerEinstellungen()
{
    // Two cores under one key would mix their values in one history and one set of topics.
    if (const ControllerCore *inhaber = m_p.schluesselInhaber(*this, m_t->ControllerSerienNr)) {
        ablehnen(*inhaber);
        return;
    }
    qCInfo(lcProgramm).noquote() << "controller" << m_t->ControllerSerienNr;
    if (m_display)
        m_display->controllerSettingsLoading();
    m_readModel->setController(m_t->ControllerSerienNr);
    // The history opens the controller's file, the MQTT bridge announces it.
    ereignis(identitaet(IdentityField::Key, m_t->ControllerSerienNr));
    alarmeAnMqtt();
    m_p.influxQuelle();
    // The device list that follows is this controller's.
    m_inGeraeteliste.fill(false);
    kalibrierungLaden();
}

void ControllerCore::ablehnen(const ControllerCore &inhaber)
{
    const QString key = m_t->ControllerSerienNr;
    m_abgelehnt = true;
    m_t->ControllerSerienNr.clear();
    m_health->cancelReconnect();
    m_automatischerVersuch = false;
    // Closed on purpose: no link loss to report or alert.
    m_nutzerTrennt = m_linkWarOffen;
    m_linkVomNutzerZu = true;
    meldung(QStringLiteral("INFORMATION"),
            QStringLiteral("%1 ANSWERS WITH THE SERIAL NUMBER %2 OF %3.\n\rITS LINK IS CLOSED AND NOTHING OF IT IS RECORDED;\n\r"
                           "IT IS TRIED AGAIN WHEN THE SETTINGS CHANGE.")
                .arg(bezeichnung(), key, inhaber.bezeichnung()),
            Meldungsfenster::KnopfOk);
    // Not from inside the link's own receive handler.
    QTimer::singleShot(0, this, [this] {
        if (m_abgelehnt)
            schliessen();
    });
}

void ControllerCore::alarmeAnMqtt()
{
    // Home Assistant sees every channel's alarm state, also those standing from an earlier run.
    for (const AlarmEntry &e : m_health->alarmLog().entries())
        if (e.clearedMs < 0) {
            m_p.mqttVon(*this).alarm(e.owd, e.channel, true);
            // Not on the road: a standing alarm is no new one for the alerts.
            ControllerEvent a;
            a.controller = m_t->ControllerSerienNr;
            a.kind = ControllerEvent::Kind::AlarmRaised;
            a.timeMs = e.raisedMs;
            a.owd = e.owd;
            a.column = e.channel;
            m_readModel->event(a);
        }
}

void ControllerCore::LoadProductlistParameter(int classNr, int owdNr)
{
    m_p.m_produktliste.LoadProductlistParameter(*m_t, classNr, owdNr);
    if (OwdTabellen::gueltigeOwd(owdNr)) {
        m_inGeraeteliste[owdNr] = true;
        ControllerEvent e;
        e.kind = ControllerEvent::Kind::DeviceList;
        e.owd = owdNr;
        e.text = m_t->OWD_Name[owdNr];
        ereignis(e);
    }
}

void ControllerCore::messwert(const Messwert &m)
{
    if (m_abgelehnt)
        return;
    if (m.klasseBekannt)
        kanaeleFuerAussenLesen(m.owd);
    const ValueEvent e{m_t->ControllerSerienNr, m};
    m_road.value(e);
    m_p.m_road.value(e);
}

void ControllerCore::kanaeleFuerAussenLesen(int owd)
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

bool ControllerCore::wertAnnehmen(int owdNr, int kanalNr, double wert)
{
    return m_health->acceptValue(owdNr, kanalNr, wert);
}

void ControllerCore::BefehlAuswerten(const QString &befehl)
{
    if (m_abgelehnt)
        return; // the rest of a block from a refused controller
    const Kern::Ablauf ablauf(m_p);
    m_interpreter->BefehlAuswerten(befehl);
}

void ControllerCore::SchnittstellenweicheSenden(const QString &text)
{
    m_interpreter->SchnittstellenweicheSenden(text);
}

void ControllerCore::linkZielBearbeitet(const SettingEinstellungen &e)
{
    m_setting.ipAdresse = e.ipAdresse;
    m_setting.port = e.port;
    m_setting.tcp = e.tcp;
    m_setting.udp = e.udp;
}

void ControllerCore::systemInfoAnfordern()
{
    SchnittstellenweicheSenden(befehl::systemInfo());
    if (m_display)
        m_display->systemInfoRequested();
}

void ControllerCore::geraetelisteAnfordern()
{
    if (m_display)
        m_display->deviceListRequested();
    SchnittstellenweicheSenden(befehl::geraeteliste());
    OwdWerteLoeschen();
}

void ControllerCore::OwdWerteLoeschen()
{
    // The texts belong to the OWD page.
    if (m_display)
        m_display->owdValuesCleared();
}

void ControllerCore::LadeInstrumenteneinstellungen()
{
    if (m_display && m_display->instrumentSettingsLoaded())
        return;
    // The dashboard's own loader without its frames: the captions the channel model names
    // channels by, and the instrument list.
    DashboardIni::dummySchreiben(*m_t);
    DashboardIni::laden(*m_t);
}

// --- Calibration -------------------------------------------------------------------------------

void ControllerCore::kalibrierungLaden()
{
    const QString key = m_t->ControllerSerienNr;
    const QString ordner = m_p.kalibrierungsOrdner();
    const Kalibrierung::Geladen g = m_kalibrierung.lade(ordner, key);
    if (!g.ok) {
        const QString pfad = QDir::toNativeSeparators(ordner + Kalibrierung::dateiName(key));
        const QString text = g.beiseite.isEmpty()
            ? QStringLiteral("THE CALIBRATION FILE \"%1\" COULD NOT BE READ (%2).\n\r"
                             "VALUES ARE SHOWN UNCORRECTED.").arg(pfad, g.grund)
            : QStringLiteral("THE CALIBRATION FILE \"%1\" WAS DAMAGED (%2).\n\rIT WAS MOVED TO \"%3\";\n\r"
                             "VALUES ARE SHOWN UNCORRECTED.").arg(pfad, g.grund, QDir::toNativeSeparators(g.beiseite));
        meldung(QStringLiteral("INFORMATION"), text, Meldungsfenster::KnopfOk);
    }
    // The history file learns what is in effect from now on (written only where it differs).
    ControllerEvent e;
    e.kind = ControllerEvent::Kind::CalibrationChanged;
    e.timeMs = QDateTime::currentMSecsSinceEpoch();
    ereignis(e);
}

bool ControllerCore::kalibrierungSpeichern(const Kalibrierung &k)
{
    const QString key = m_t->ControllerSerienNr;
    if (key.isEmpty()) {
        qCWarning(lcProgramm) << "calibration not saved: no controller is known";
        return false;
    }
    const QString ordner = m_p.kalibrierungsOrdner();
    if (ordner != m_t->PfadDateienIntern) {
        // The service applies and records its own file; a copy here would change nothing there.
        meldung(QStringLiteral("INFORMATION"),
                QStringLiteral("THE VELQUOR SERVICE RECORDS THIS CONTROLLER.\n\rCHANGE THE CALIBRATION IN\n\r\"%1\"\n\r"
                               "AND RELOAD THE SERVICE (systemctl reload velquor).")
                    .arg(QDir::toNativeSeparators(ordner + Kalibrierung::dateiName(key))),
                Meldungsfenster::KnopfOk);
        return false;
    }
    if (!k.speichere(m_t->PfadDateienIntern, key)) {
        systemMeldung(QStringLiteral("INFORMATION"),
                      QStringLiteral("ERROR WRITING \n\r\"") + m_t->PfadDateienIntern + Kalibrierung::dateiName(key)
                          + QLatin1Char('"'));
        return false;
    }
    const Kalibrierung alt = m_kalibrierung;
    m_kalibrierung = k;
    // Each changed column on the road: the history keeps the change.
    ControllerEvent e;
    e.kind = ControllerEvent::Kind::CalibrationChanged;
    e.timeMs = QDateTime::currentMSecsSinceEpoch();
    for (int owd = 1; owd <= MaxOwd; ++owd)
        for (int spalte = 1; spalte <= MaxKanal; ++spalte)
            if (!(alt.korrektur(owd, spalte) == k.korrektur(owd, spalte))) {
                e.owd = owd;
                e.column = spalte;
                ereignis(e);
            }
    return true;
}

} // namespace velquor
