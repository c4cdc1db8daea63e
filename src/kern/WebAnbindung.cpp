/*
 * Draws pictures of the controllers, the alert targets, the MQTT link and the Influx sender, and
 * hands them to a web server it starts and stops itself. Values and alarm events only arm a short
 * timer; when it ends, senden draws, while takt draws when that timer is idle. Both build the
 * picture with bild and keep its merkmale, by which takt tells the server whether something
 * changed. Settings and pause meet in anwenden, which ends the old server before it tries a new
 * one, so the same port can be bound again.
 */
#include "kern/WebAnbindung.h"
#include "kern/Kern.h"
#include "kern/ControllerCore.h"

#include "alerts/logic/AlertVerteiler.h"
#include "core/logic/Zahlen.h"
#include "dashboard/logic/Anzeigeregeln.h"
#include "health/logic/HealthMonitor.h"
#include "history/logic/HistorieAufzeichnung.h"
#include "history/logic/HistorieDatei.h"
#include "influx/logic/InfluxSender.h"
#include "mqtt/logic/MqttAnbindung.h"
#include "mqtt/logic/MqttBruecke.h"
#include "web/logic/WebLog.h"
#include "web/logic/WebServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace velquor {

namespace {

// Keine, like a number outside the enumeration, leaves the switch and yields "none".
QString artText(InstrumentArt a)
{
    switch (a) {
    case InstrumentArt::Balken: return QStringLiteral("bar");
    case InstrumentArt::Trend: return QStringLiteral("trend");
    case InstrumentArt::Balkendiagramm: return QStringLiteral("barchart");
    case InstrumentArt::Lcd: return QStringLiteral("lcd");
    case InstrumentArt::Zeiger: return QStringLiteral("gauge");
    case InstrumentArt::DigitalEingaenge: return QStringLiteral("inputs");
    case InstrumentArt::Geraetestatus: return QStringLiteral("status");
    case InstrumentArt::Keine: break;
    }
    return QStringLiteral("none");
}

} // namespace

WebAnbindung::WebAnbindung(Kern &kern) : QObject(&kern), m_kern(kern)
{
    // Values come in bursts: one picture for a burst, at most four a second.
    m_bald.setSingleShot(true);
    m_bald.setInterval(250);
    connect(&m_bald, &QTimer::timeout, this, &WebAnbindung::senden);
}

// The server's acknowledge callback holds this object, so the server must end while it still
// exists. stoppen neither uses m_kern nor emits, so it also works when the parent's QObject
// destructor deletes its children and Kern's own members are already gone.
WebAnbindung::~WebAnbindung()
{
    stoppen();
}

void WebAnbindung::stoppen()
{
    m_bald.stop();
    m_adresse.clear();
    if (m_server) {
        m_server->stoppen();
        m_server.reset();
        qCInfo(web::lcWeb) << "web view stopped";
    }
}

void WebAnbindung::setzeEinstellungen(const web::WebEinstellungen &e)
{
    // Equal settings change nothing while the server runs, when they are not active, or after a
    // failed start with them. A refused address is therefore tried again only after a change or a
    // pause.
    if (e == m_e && (m_server || !m_hindernis.isEmpty() || !e.aktiv()))
        return;
    m_e = e;
    anwenden();
}

void WebAnbindung::setPausiert(bool an)
{
    if (an == m_pausiert)
        return;
    // Settings that arrive during a pause are stored in m_e all the same, so lifting the pause
    // starts with the latest ones.
    m_pausiert = an;
    anwenden();
}

void WebAnbindung::anwenden()
{
    stoppen();
    m_hindernis.clear();
    if (!m_e.aktiv() || m_pausiert) {
        emit zustandGeaendert();
        return;
    }
    web::Lauschadresse adresse;
    m_hindernis = web::startHindernis(m_e, &adresse);
    if (m_hindernis.isEmpty()) {
        web::WebServer::Quellen q;
        q.reihe = &webReihe;
        // From a server thread: the alarm record belongs to the main thread. The key names the
        // controller whose alarm judge acknowledges (the first's while its key is unknown).
        q.quittieren = [this](const QString &key) {
            QMetaObject::invokeMethod(
                this, [this, key] { m_kern.controller(key)->health().acknowledgeAll(); }, Qt::QueuedConnection);
        };
        m_server = std::make_unique<web::WebServer>(m_e, q);
        senden(); // the first picture before the first request
        if (m_server->starten(adresse)) {
            // The port is the one the server reports. A host with a colon is an IPv6 address and
            // needs brackets in a URL: "::1" becomes "[::1]".
            m_adresse = QStringLiteral("%1://%2:%3/")
                            .arg(m_server->https() ? QStringLiteral("https") : QStringLiteral("http"),
                                 adresse.host.contains(u':') ? u'[' + adresse.host + u']' : adresse.host)
                            .arg(m_server->port());
            qCInfo(web::lcWeb).noquote() << "web view on" << m_adresse;
        } else {
            m_hindernis = m_server->fehler();
            m_server.reset();
        }
    }
    if (!m_hindernis.isEmpty()) {
        qCWarning(web::lcWeb).noquote() << "web view off:" << m_hindernis;
        m_kern.systemMeldung(QStringLiteral("INFORMATION"),
                             QStringLiteral("THE WEB VIEW IS OFF:\n\r") + m_hindernis);
    }
    emit zustandGeaendert();
}

void WebAnbindung::wert(const QString &controller, const Messwert &m)
{
    if (!OwdTabellen::gueltigeOwd(m.owd) || m.spalte < 1 || m.spalte > MaxKanal)
        return;
    // Counted even while no server runs, so a view started later shows the total since this object
    // was made.
    ++m_werteEmpfangen[controller];
    geaendert();
}

void WebAnbindung::value(const ValueEvent &e)
{
    wert(e.controller, e.value);
}

void WebAnbindung::event(const ControllerEvent &e)
{
    using K = ControllerEvent::Kind;
    if (e.kind == K::AlarmRaised || e.kind == K::AlarmCleared || e.kind == K::AlarmAcknowledged)
        geaendert();
}

void WebAnbindung::geaendert()
{
    // A running timer is not started anew: values at 0, 100 and 200 ms give one picture at about
    // 250 ms, where a restart each time would put it off for as long as values keep coming.
    if (m_server && !m_bald.isActive())
        m_bald.start();
}

void WebAnbindung::takt()
{
    if (!m_server || m_bald.isActive())
        return;
    // Once a second for the ages and the stale marks; the live pages get it only when something
    // they show changed (new values always go out through senden, by the short timer).
    auto l = bild();
    QByteArray m = merkmale(*l);
    const bool anders = m != m_letzteMerkmale;
    m_letzteMerkmale = std::move(m);
    m_server->setzeLage(std::move(l), anders);
}

void WebAnbindung::senden()
{
    if (!m_server)
        return;
    auto l = bild();
    // Kept here as well, so that the next takt doesn't announce marks this picture already
    // brought.
    m_letzteMerkmale = merkmale(*l);
    m_server->setzeLage(std::move(l));
}

// Packs the marks into bytes that takt compares for equality only. Values and their times are not
// in them, so growing ages alone are no change. A controller "K1" named "Halle" with its link up,
// 2 active alarms, 1 unacknowledged and 5 listed begins with "K1#Halle#L2/1/5".
QByteArray WebAnbindung::merkmale(const web::WebLage &l)
{
    QByteArray m;
    for (const web::WebController *c : l.controllers()) {
        m += c->controller.toUtf8() + '#' + c->name.toUtf8() + '#';
        m += c->linkOffen ? 'L' : 'l';
        m += QByteArray::number(c->alarmeAktiv) + '/' + QByteArray::number(c->alarmeUnquittiert) + '/'
            + QByteArray::number(c->alarme.size());
        for (const web::WebGeraet &g : c->geraete) {
            m += QByteArray::number(g.owd) + (g.stale ? 's' : '-') + g.name.toUtf8();
            for (const web::WebKanal &k : g.kanaele)
                m += (k.alarm ? 'A' : '-') + k.beschriftung.toUtf8();
        }
        // Where the alarms' messages went.
        for (const web::WebAlarm &a : c->alarme)
            m += a.zustellung.toUtf8() + '|';
        m += '\n';
    }
    // Whether an alert target fails.
    for (const web::WebAlertZiel &z : l.alertZiele)
        m += z.stoerung.toUtf8() + '|';
    m += l.influxStoerung.toUtf8();
    return m;
}

void WebAnbindung::controllerBild(ControllerCore &core, web::WebController &l) const
{
    const OwdTabellen &t = core.tabellen();
    const KanalModell &modell = core.kanalModell();
    const ControllerReadModel &rm = core.readModel();
    HealthMonitor &health = core.health();
    const QString &controller = rm.controller();
    l.controller = controller;
    l.name = core.name();
    l.linkOffen = rm.link().up;
    l.letzterWertMs = rm.lastValueMs();
    l.alarmeAktiv = health.activeAlarmCount();
    l.alarmeUnquittiert = health.unacknowledgedCount();
    l.linkNeuverbindungen = core.linkNeuverbindungen();
    l.werteEmpfangen = m_werteEmpfangen.value(controller);
    // Without a recorder, a file already in the internal folder still serves the history, but only
    // if it exists. Without a key no path is set.
    if (const historie::Rekorder *r = m_kern.aufzeichnungVon(core).rekorder()) {
        if (!controller.isEmpty())
            l.historieDatei = r->datei(controller);
    } else if (!controller.isEmpty()) {
        const QString pfad = historie::dateiFuerController(t.PfadDateienIntern, controller);
        if (QFileInfo::exists(pfad))
            l.historieDatei = pfad;
    }

    for (int owd = 1; owd <= MaxOwd; ++owd) {
        web::WebGeraet g;
        g.owd = owd;
        for (int k = 1; k <= MaxKanal; ++k) {
            // Only columns the tables mark as present appear; a device with none of them is left
            // out below.
            if (!t.OWD_Kanal_vorhanden[owd][k])
                continue;
            const ControllerReadModel::Channel r = rm.channel(owd, k);
            web::WebKanal c;
            // The column is the place in the tables, the channel is what the read model names for
            // it; webReihe finds a channel by the latter.
            c.spalte = k;
            c.kanal = r.channel;
            c.beschriftung = r.caption;
            const InstrumentArt art = r.kind;
            c.art = artText(art);
            c.einheit = r.description.einheit;
            c.groesse = r.description.deviceClass;
            c.stateClass = r.description.stateClass;
            c.alarm = r.alarm;
            c.wert = r.number;
            c.text = r.text;
            c.wertMs = r.timeMs;
            if (art == InstrumentArt::DigitalEingaenge) {
                // Input e is bit e - 1: a value of 5 (binary 101) turns inputs 1 and 3 on, and the
                // text becomes "2 on". Without a value all eight are listed as off and the text
                // stays the read model's.
                const long long bits = c.wert ? std::llround(*c.wert) : 0;
                QStringList an;
                for (int e = 1; e <= 8; ++e) {
                    const web::WebEingang i{modell.eingangName(owd, c.kanal, e), c.wert && ((bits >> (e - 1)) & 1)};
                    if (i.an)
                        an << i.name;
                    c.eingaenge.append(i);
                }
                // Short: the page shows each input's state beside it.
                if (c.wert)
                    c.text = QStringLiteral("%1 on").arg(an.size());
            }
            g.kanaele.append(c);
        }
        if (g.kanaele.isEmpty())
            continue;
        const ControllerReadModel::Device d = rm.device(owd);
        g.name = d.name;
        g.modell = d.model;
        g.stale = d.stale;
        g.rom = t.OWD_Rom[owd];
        l.geraete.append(g);
    }

    const auto &eintraege = health.alarmLog().entries();
    // From the log's end backwards and at most 200, so of 250 entries the first 50 are left out.
    // The active and unacknowledged counts come from the monitor and are not cut by this.
    for (auto it = eintraege.rbegin(); it != eintraege.rend() && l.alarme.size() < 200; ++it) {
        const AlarmEntry &e = *it;
        // The value without its unit (the page shows the unit beside it); inputs by their states.
        const QString text = e.detail.isEmpty() ? modell.wertText(e.owd, e.channel, e.value) : alarmValueText(e);
        // The channel whose values the column shows now (the main value or channel 1 share column 1).
        l.alarme.append(web::WebAlarm{e.owd, e.channel, rm.historyChannel(e.owd, e.channel), e.owdName, e.caption, text, e.unit, e.detail,
                                      e.raisedMs, e.clearedMs, e.acknowledged,
                                      m_kern.alerts().zustellung(e.owd, e.channel, e.raisedMs, controller)});
    }
}

// Makes a new object on each call; senden and takt give it away and don't change it afterwards, so
// a server thread can go on reading an older picture.
std::shared_ptr<web::WebLage> WebAnbindung::bild() const
{
    auto l = std::make_shared<web::WebLage>();
    const std::vector<ControllerCore *> &cores = m_kern.controller();
    // The first controller's part goes into the WebLage itself, the others into weitere. front()
    // needs a non-empty list; controllerEntfernen keeps to this by refusing to remove the first
    // core.
    controllerBild(*cores.front(), *l);
    for (size_t i = 1; i < cores.size(); ++i)
        controllerBild(*cores[i], l->weitere.emplace_back());
    l->zeitMs = m_kern.health().now();
    MqttBruecke &mqtt = m_kern.mqtt()->bruecke();
    l->mqttVerbunden = mqtt.zustand() == MqttBruecke::Zustand::Verbunden;
    for (const ControllerCore *c : cores)
        if (const historie::Rekorder *r = m_kern.aufzeichnungVon(*c).rekorder())
            l->historieVerworfen += r->verworfen();

    l->version = QCoreApplication::applicationVersion();
    const alerts::AlertVerteiler &verteiler = m_kern.alerts();
    const alerts::AlertEinstellungen &ae = verteiler.einstellungen();
    for (const auto &[ziel, an] : {std::pair{alerts::Ziel::Ntfy, ae.ntfyAn()}, std::pair{alerts::Ziel::Webhook, ae.webhookAn()},
                                   std::pair{alerts::Ziel::Mail, ae.mailAn()}})
        l->alertZiele.append(web::WebAlertZiel{alerts::zielName(ziel), an, verteiler.wartend(ziel),
                                               verteiler.fehlschlaege(ziel), verteiler.stoerung(ziel)});
    const influx::InfluxLage il = m_kern.influx().lage();
    l->influxAn = il.an;
    l->influxWartend = il.wartend;
    l->influxAeltesterMs = il.aeltesterMs;
    l->influxFehler = il.fehler;
    l->influxLetzterErfolgMs = il.letzterErfolgMs;
    // merkmale includes this text, so a new or cleared error reaches the live pages through takt.
    l->influxStoerung = il.letzterFehler;
    return l;
}

} // namespace velquor
