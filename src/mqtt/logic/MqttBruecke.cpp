#include "mqtt/logic/MqttBruecke.h"
#include "core/logic/Zahlen.h"
#include "mqtt/logic/MqttLog.h"
#include "mqtt/logic/MqttVerbindung.h"

#ifndef VELQUOR_VERSION
#define VELQUOR_VERSION "0.0.0"
#endif

namespace velquor {

namespace {
constexpr int ersteWartezeitMs = 1000;
constexpr int laengsteWartezeitMs = 60000;
const QByteArray Online = QByteArrayLiteral("online");
const QByteArray Offline = QByteArrayLiteral("offline");
} // namespace

MqttBruecke::MqttBruecke(const OwdTabellen &tabellen, const KanalModell &modell, QObject *parent)
    : QObject(parent), m_t(tabellen), m_modell(modell), m_verbindung(new MqttVerbindung(this))
{
    m_e.Host.clear();
    m_uhr.start();
    m_wiederholung.setSingleShot(true);
    connect(&m_wiederholung, &QTimer::timeout, this, &MqttBruecke::versuch);
    m_pruefen.setInterval(1000);
    connect(&m_pruefen, &QTimer::timeout, this, &MqttBruecke::discoveryPruefen);
    connect(m_verbindung, &MqttVerbindung::verbundenSignal, this, &MqttBruecke::beiVerbunden);
    connect(m_verbindung, &MqttVerbindung::getrennt, this, &MqttBruecke::beiGetrennt);
    connect(m_verbindung, &MqttVerbindung::abgewiesen, this, [this](const QString &grund) {
        // Asking again with the same name and password gets the same answer.
        m_pruefen.stop();
        setzeZustand(Zustand::Fehler, grund);
    });
    connect(m_verbindung, &MqttVerbindung::nachricht, this, &MqttBruecke::beiNachricht);
}

MqttBruecke::~MqttBruecke()
{
    anhalten();
}

void MqttBruecke::setzeEinstellungen(const MqttEinstellungen &e)
{
    if (e == m_e && m_laeuft)
        return;
    anhalten();
    m_e = e;
    starten();
}

void MqttBruecke::beenden()
{
    anhalten();
    setzeZustand(Zustand::Aus);
}

void MqttBruecke::controllerBekannt()
{
    const QString key = mqttId(m_t.ControllerSerienNr);
    if (key.isEmpty() || (m_laeuft && key == m_themen.schluesselId()))
        return;
    anhalten();
    starten();
}

void MqttBruecke::starten()
{
    if (!m_e.aktiv()) {
        setzeZustand(Zustand::Aus);
        return;
    }
    const QString key = mqttId(m_t.ControllerSerienNr);
    if (key.isEmpty()) {
        setzeZustand(Zustand::Wartet);
        return;
    }
    if (!m_themen.schluesselId().isEmpty() && key != m_themen.schluesselId()) {
        // Another controller: nothing of the previous one is sent under the new key, and the
        // previous one's OWDs leave the home-automation system. (States that came before the
        // first key are this controller's.)
        for (int owd = 1; owd <= MaxOwd; ++owd) {
            if (!m_komponenten[owd].isEmpty())
                m_entfernen.insert(m_themen.discoveryOwd(owd));
            m_komponenten[owd].clear();
            m_gesendet[owd].clear();
        }
        m_gesehen.fill(0);
        m_offen.clear();
        for (auto &zeile : m_alarm)
            zeile.fill(std::nullopt);
        m_frisch.fill(std::nullopt);
    }
    m_themen = MqttThemen(m_e, m_t.ControllerSerienNr, m_idMitSchluessel);
    for (auto &zeile : m_wertThemen)
        for (QByteArray &t : zeile)
            t.clear();
    m_laeuft = true;
    m_wartezeit = ersteWartezeitMs;
    versuch();
}

void MqttBruecke::anhalten()
{
    m_wiederholung.stop();
    m_pruefen.stop();
    if (m_laeuft)
        m_verbindung->trenne({m_themen.status(), Offline});
    m_laeuft = false;
}

void MqttBruecke::versuch()
{
    if (!m_laeuft)
        return;
    if (m_verbindung->aktiv()) {
        // The previous attempt, given up, is still in its name lookup: try once it is over.
        m_wiederholung.start(100);
        return;
    }
    setzeZustand(Zustand::Verbindet);
    if (!m_verbindung->verbinde(m_e, m_themen.clientId(), {m_themen.status(), Offline}))
        setzeZustand(Zustand::Fehler, m_verbindung->grund()); // a setting to fix first
}

void MqttBruecke::setzeZustand(Zustand z, const QString &grund)
{
    if (z == m_zustand && grund == m_grund)
        return;
    m_zustand = z;
    m_grund = grund;
    if (z == Zustand::Fehler)
        qCWarning(mqttLog) << "broker" << m_e.Host << "port" << m_e.Port << ":" << grund;
    emit zustandGeaendert();
}

QString MqttBruecke::zustandText() const
{
    switch (m_zustand) {
    case Zustand::Aus: return QStringLiteral("OFF");
    case Zustand::Wartet: return QStringLiteral("WAITING FOR THE CONTROLLER'S SERIAL NUMBER");
    case Zustand::Verbindet: return QStringLiteral("CONNECTING");
    case Zustand::Verbunden: return QStringLiteral("CONNECTED");
    case Zustand::Fehler: return QStringLiteral("FAILED: ") + m_grund;
    }
    return {};
}

void MqttBruecke::beiVerbunden()
{
    m_wartezeit = ersteWartezeitMs;
    m_verbindung->veroeffentliche(m_themen.status().toUtf8(), Online, true, 1);
    if (m_e.Discovery)
        m_verbindung->abonniere(m_themen.haStatus());
    // A broker may have lost retained configs and states with its store: send them all again.
    alleDiscoveryNeu();
    if (m_link)
        zustandSenden(m_themen.link(), *m_link);
    for (int owd = 1; owd <= MaxOwd; ++owd)
        frischSenden(owd);
    for (int owd = 1; owd <= MaxOwd; ++owd)
        for (int k = 1; k <= MaxKanal; ++k)
            if (m_alarm[owd][k])
                zustandSenden(m_themen.alarm(owd, k), *m_alarm[owd][k]);
    // Kept values go with the expiry they have left; one that is too old by now is stale.
    const QHash<QByteArray, Offen> offen = std::exchange(m_offen, {});
    const qint64 jetzt = m_uhr.elapsed();
    for (auto it = offen.cbegin(); it != offen.cend(); ++it) {
        int rest = 0;
        if (m_e.ExpireAfter > 0) {
            rest = int((qint64(m_e.ExpireAfter) * 1000 - (jetzt - it->seitMs)) / 1000);
            if (rest <= 0)
                continue;
        }
        if (m_verbindung->veroeffentliche(it.key(), it->inhalt, true, 0, rest))
            ++m_veroeffentlicht;
        else
            m_offen.insert(it.key(), *it);
    }
    m_pruefen.start();
    setzeZustand(Zustand::Verbunden);
}

void MqttBruecke::beiGetrennt(const QString &grund)
{
    m_pruefen.stop();
    if (!m_laeuft)
        return;
    const int ms = m_wartezeit;
    setzeZustand(Zustand::Fehler, grund + QStringLiteral(" (next try in %1 s)").arg(ms / 1000));
    m_wartezeit = qMin(m_wartezeit * 2, laengsteWartezeitMs);
    m_wiederholung.start(ms);
    emit wiederholungGeplant(ms);
}

void MqttBruecke::beiNachricht(const QString &thema, const QByteArray &inhalt)
{
    // The home-automation system restarted and forgot what it was told.
    if (m_e.Discovery && thema == m_themen.haStatus() && inhalt.trimmed() == Online)
        alleDiscoveryNeu();
}

void MqttBruecke::alleDiscoveryNeu()
{
    for (QByteArray &g : m_gesendet)
        g.clear();
    m_controllerGesendet.clear();
    discoveryPruefen();
}

void MqttBruecke::discoveryPruefen()
{
    if (!m_e.Discovery || !m_verbindung->verbunden())
        return;
    for (auto it = m_entfernen.begin(); it != m_entfernen.end();)
        it = m_verbindung->veroeffentliche(it->toUtf8(), {}, true, 1) ? m_entfernen.erase(it) : std::next(it);
    const DiscoveryRahmen r{m_themen, m_e.ExpireAfter, QStringLiteral(VELQUOR_VERSION)};
    const QByteArray controller = controllerDiscovery(m_identitaet, r);
    if (controller != m_controllerGesendet
        && m_verbindung->veroeffentliche(m_themen.discoveryController().toUtf8(), controller, true, 1))
        m_controllerGesendet = controller;
    for (int owd = 1; owd <= MaxOwd; ++owd)
        owdDiscoveryPruefen(owd, r);
}

void MqttBruecke::owdDiscoveryPruefen(int owd, const DiscoveryRahmen &r)
{
    QMap<QString, QString> &bisher = m_komponenten[owd];
    // Names are final once the class is known and the dashboard has loaded the captions (after
    // CONNECT, once the first values were in): until then nothing is described or removed.
    if ((!m_gesehen[owd] && bisher.isEmpty()) || !m_modell.namenBekannt(owd))
        return;
    const QByteArray thema = m_themen.discoveryOwd(owd).toUtf8();
    OwdKonfig k = owdDiscovery(m_t, m_modell, owd, m_gesehen[owd], r);
    if (k.komponenten.isEmpty()) {
        // No present channel: the OWD left the device list.
        if (!bisher.isEmpty() && m_verbindung->veroeffentliche(thema, {}, true, 1)) {
            bisher.clear();
            m_gesendet[owd].clear();
        }
        return;
    }
    QMap<QString, QString> verschwunden;
    for (auto it = bisher.cbegin(); it != bisher.cend(); ++it)
        if (!k.komponenten.contains(it.key()))
            verschwunden.insert(it.key(), it.value());
    if (verschwunden.isEmpty() && k.json == m_gesendet[owd])
        return;
    const QByteArray config = verschwunden.isEmpty() ? k.json : owdDiscovery(m_t, m_modell, owd, m_gesehen[owd], r, verschwunden).json;
    if (!m_verbindung->veroeffentliche(thema, config, true, 1))
        return;
    // Later configs leave the removed components out.
    m_gesendet[owd] = k.json;
    bisher = std::move(k.komponenten);
    // Every alarm entity has a state at once: off unless the alarm judge said otherwise.
    const QString geraet = m_themen.owdGeraet(owd);
    for (int kanal = 1; kanal <= MaxKanal; ++kanal) {
        if (!m_alarm[owd][kanal] && bisher.contains(geraet + QStringLiteral("_%1_alarm").arg(kanal))) {
            m_alarm[owd][kanal] = false;
            zustandSenden(m_themen.alarm(owd, kanal), false);
        }
    }
}

const QByteArray &MqttBruecke::wertThema(int owd, int kanal)
{
    QByteArray &t = m_wertThemen[owd][kanal];
    if (t.isEmpty())
        t = m_themen.wert(owd, kanal).toUtf8();
    return t;
}

void MqttBruecke::wert(int owd, int kanal, double wert)
{
    if (!m_laeuft || !OwdTabellen::gueltigeOwd(owd) || kanal < 0 || kanal > MaxKanal)
        return;
    const QByteArray text = mqttWertText(wert);
    if (text.isEmpty())
        return;
    m_gesehen[owd] |= quint16(1u << kanal);
    senden(wertThema(owd, kanal), text);
    const int spalte = KanalModell::spalte(kanal);
    switch (m_modell.art(owd, kanal)) {
    case InstrumentArt::DigitalEingaenge: {
        const qint64 bits = rundeGerade(wert);
        for (int e = 1; e <= 8; ++e)
            senden(m_themen.eingang(owd, spalte, e).toUtf8(),
                   (bits >> (e - 1)) & 1 ? QByteArrayLiteral("ON") : QByteArrayLiteral("OFF"));
        break;
    }
    case InstrumentArt::Geraetestatus:
        senden(m_themen.praesenz(owd, spalte).toUtf8(), QByteArrayLiteral("ON"));
        break;
    default:
        break;
    }
}

void MqttBruecke::alarm(int owd, int kanal, bool aktiv)
{
    if (!OwdTabellen::gueltigeOwd(owd) || !OwdTabellen::gueltigerKanal(kanal))
        return;
    m_alarm[owd][kanal] = aktiv;
    if (m_laeuft)
        zustandSenden(m_themen.alarm(owd, kanal), aktiv);
}

void MqttBruecke::linkZustand(bool verbunden)
{
    m_link = verbunden;
    if (m_laeuft)
        zustandSenden(m_themen.link(), verbunden);
}

void MqttBruecke::geraetFrisch(int owd, bool frisch)
{
    if (!OwdTabellen::gueltigeOwd(owd) || m_frisch[owd] == frisch)
        return;
    m_frisch[owd] = frisch;
    if (m_laeuft && m_verbindung->verbunden())
        frischSenden(owd);
}

void MqttBruecke::frischSenden(int owd)
{
    if (m_frisch[owd] && m_verbindung->veroeffentliche(m_themen.verfuegbar(owd).toUtf8(), *m_frisch[owd] ? Online : Offline, true, 1))
        ++m_veroeffentlicht;
}

void MqttBruecke::zustandSenden(const QString &thema, bool an)
{
    if (m_verbindung->veroeffentliche(thema.toUtf8(), an ? QByteArrayLiteral("ON") : QByteArrayLiteral("OFF"), true, 1))
        ++m_veroeffentlicht;
}

void MqttBruecke::senden(const QByteArray &thema, const QByteArray &inhalt)
{
    if (m_verbindung->veroeffentliche(thema, inhalt, true, 0, qMax(0, m_e.ExpireAfter)))
        ++m_veroeffentlicht;
    else
        m_offen.insert(thema, {inhalt, m_uhr.elapsed()}); // the latest value per topic
}

} // namespace velquor
