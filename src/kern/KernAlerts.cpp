// Alerts as the program's core raises them: alarms raised and cleared, the controller link lost
// for LinkLostMinutes and back, a device stale for StaleMinutes and fresh again, the history
// failing and recovered. The distributor sends them to ntfy, a webhook and e-mail.
#include "kern/Kern.h"
#include "kern/ControllerCore.h"

#include "alerts/logic/AlertEinstellungen.h"
#include "alerts/logic/AlertVerteiler.h"
#include "alerts/logic/AlertZeitregeln.h"
#include "alerts/logic/CurlZusteller.h"
#include "core/logic/Aussenzahlen.h"
#include "core/logic/IniDatei.h"
#include "core/logic/KanalModell.h"
#include "health/logic/AlarmLog.h"
#include "health/logic/HealthMonitor.h"
#include "history/logic/HistorieAufzeichnung.h"
#include "kern/WebAnbindung.h"

namespace velquor {

using alerts::AlertEreignis;
using alerts::EreignisArt;

namespace {

AlertEreignis alarmEreignis(const AlarmEntry &a, bool aktiv, const KanalModell &modell, const QString &seite)
{
    AlertEreignis e;
    e.seite = seite;
    e.art = aktiv ? EreignisArt::AlarmRaised : EreignisArt::AlarmCleared;
    e.owd = a.owd;
    e.kanal = a.channel;
    e.geraet = a.owdName.simplified();
    e.name = a.caption;
    e.wertText = alarmValueText(a);
    e.alarmMs = a.raisedMs;
    e.zeitMs = aktiv || a.clearedMs < 0 ? a.raisedMs : a.clearedMs;
    if (a.detail.isEmpty()) {
        // A measured value: the number as shown with the channel's decimals, its unit and the
        // limit the alarm judge saw it cross.
        const int stellen = modell.stellen(a.owd, a.channel);
        e.wert = festZahl(a.value, stellen);
        e.wertText = festTextOrtsueblich(a.value, stellen);
        if (!a.unit.isEmpty())
            e.wertText += u' ' + a.unit;
        e.einheit = a.unit;
        if (a.limit)
            e.grenze = kurzeGleitzahl(*a.limit);
    }
    return e;
}

} // namespace

// Alarms raised and cleared, from the road, as alert messages with what the record keeps of them.
class Kern::AlarmAlerts : public Sink {
public:
    explicit AlarmAlerts(Kern &k) : m_k(k) {}
    void value(const ValueEvent &) override {}
    void event(const ControllerEvent &e) override
    {
        using K = ControllerEvent::Kind;
        if (e.kind != K::AlarmRaised && e.kind != K::AlarmCleared)
            return;
        const bool aktiv = e.kind == K::AlarmRaised;
        ControllerCore *c = m_k.controller(e.controller);
        if (!c)
            return;
        // A channel the user just muted ends its alarm quietly.
        if (!aktiv && c->health().settings().isMuted(e.owd, e.column))
            return;
        // The judge's entry as it reported it (the value when cleared); else the record's latest.
        if (const AlarmEntry *a = c->alarmUnterwegs(); a && a->owd == e.owd && a->channel == e.column) {
            m_k.alarmAlert(*c, *a, aktiv);
            return;
        }
        const auto &l = c->health().alarmLog().entries();
        for (auto it = l.rbegin(); it != l.rend(); ++it)
            if (it->owd == e.owd && it->channel == e.column) {
                m_k.alarmAlert(*c, *it, aktiv);
                return;
            }
    }

private:
    Kern &m_k;
};

void Kern::alertsAufbauen()
{
    m_zusteller = std::make_unique<alerts::CurlZusteller>();
    const QString queue = m_t->PfadDateienIntern.isEmpty() ? QString() : m_t->PfadDateienIntern + QStringLiteral("Alerts.queue.json");
    m_alerts = std::make_unique<alerts::AlertVerteiler>(*m_zusteller, queue, [this] { return m_healthUhr(); });
    // A repeat goes out only while the alarm stands and nobody acknowledged it.
    m_alerts->setzeAlarmAbfrage([this](const QString &key, int owd, int kanal) {
        for (const AlarmEntry &e : controller(key)->health().alarmLog().entries())
            if (e.owd == owd && e.channel == kanal && e.clearedMs < 0 && !e.acknowledged)
                return true;
        return false;
    });
    // Alarms standing when a target is switched on, or from the last run, go once when not yet sent.
    m_alerts->setzeStehendeAbfrage([this] {
        QList<AlertEreignis> l;
        if (m_nurAnzeigen)
            return l;
        m_alerts->setzeErstenController(erster().key());
        for (ControllerCore *c : m_cores)
            for (const AlarmEntry &a : c->health().alarmLog().entries()) {
                // Sent once the device and the controller are named, as a new alarm would be.
                if (!c->linkOffen() || a.clearedMs >= 0 || c->health().settings().isMuted(a.owd, a.channel) || c->key().isEmpty()
                    || !c->kanalModell().namenBekannt(a.owd))
                    continue;
                AlertEreignis e = alarmEreignis(a, true, c->kanalModell(), kanalSeite(*c, a.owd, a.channel));
                nennen(e, *c);
                l.append(e);
            }
        return l;
    });
    m_alarmAlerts = std::make_unique<AlarmAlerts>(*this);
    historieAlerts(erster());
}

void Kern::historieAlerts(ControllerCore &c)
{
    historie::HistorieAufzeichnung *h = &aufzeichnungVon(c);
    connect(h, &historie::HistorieAufzeichnung::gestoert, this, [this, &c](const QString &text) {
        AlertEreignis e;
        e.art = EreignisArt::HistoryFailing;
        e.zeitMs = m_healthUhr();
        e.detail = text;
        nennen(e, c);
        alertSenden(e);
    });
    connect(h, &historie::HistorieAufzeichnung::wiederAufgenommen, this, [this, &c] {
        AlertEreignis e;
        e.art = EreignisArt::HistoryOk;
        e.zeitMs = m_healthUhr();
        nennen(e, c);
        alertSenden(e);
    });
}

void Kern::alertEinstellungen(const IniDatei &ini)
{
    alertEinstellungenAnwenden(alerts::AlertEinstellungen::lese(ini));
}

void Kern::alertEinstellungenAnwenden(const alerts::AlertEinstellungen &a)
{
    for (ControllerCore *c : m_cores)
        c->m_alertZeit->setzeMinuten(a.linkLostMinutes, a.staleMinutes);
    m_zusteller->setzeEinstellungen(a);
    m_alerts->setzeEinstellungen(a);
}

void Kern::alertSenden(AlertEreignis e)
{
    // Beside a running service the service sends.
    if (m_nurAnzeigen)
        return;
    if (e.controller.isEmpty())
        e.controller = erster().key();
    m_alerts->setzeErstenController(erster().key());
    m_alerts->ereignis(e);
}


void Kern::alarmAlert(ControllerCore &c, const AlarmEntry &a, bool aktiv)
{
    AlertEreignis e = alarmEreignis(a, aktiv, c.kanalModell(), kanalSeite(c, a.owd, a.channel));
    nennen(e, c);
    alertSenden(e);
}

void Kern::nennen(AlertEreignis &e, const ControllerCore &c) const
{
    e.controller = c.key();
    // With one controller the messages stay as they always were.
    e.controllerName = m_cores.size() > 1 ? (c.name().isEmpty() ? c.key() : c.name()) : QString();
}

QString Kern::kanalSeite(const ControllerCore &c, int owd, int spalte) const
{
    return alerts::kanalSeite(m_alerts->einstellungen().publicUrl, owd, c.readModel().historyChannel(owd, spalte));
}

void ControllerCore::alertsTakt(bool offen)
{
    const qint64 jetzt = m_p.m_healthUhr();
    for (AlertEreignis e : m_alertZeit->link(offen || m_linkVomNutzerZu, jetzt)) {
        m_p.nennen(e, *this);
        m_p.alertSenden(e);
    }
    // While the link is down its loss is the event, not every device's silence; the devices'
    // times stand still meanwhile (a device stale before the loss is not "fresh" because of it).
    for (int owd = 1; offen && owd <= MaxOwd; ++owd) {
        for (AlertEreignis e : m_alertZeit->geraet(owd, m_health->isStale(owd), jetzt)) {
            e.owd = owd;
            e.geraet = m_kanalModell->geraetName(owd);
            m_p.nennen(e, *this);
            m_p.alertSenden(e);
        }
    }
}

} // namespace velquor
