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

MqttBruecke::MqttBruecke(const OwdTabellen &tabellen, QObject *parent)
    : QObject(parent), m_t(tabellen), m_verbindung(new MqttVerbindung(this))
{
    m_e.Host.clear();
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
    if (key != m_themen.schluesselId()) {
        // Another controller: nothing of the previous one is sent under the new key.
        m_gesehen.fill(0);
        m_offen.clear();
    }
    m_themen = MqttThemen(m_e, m_t.ControllerSerienNr);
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
    // A broker may have lost retained configs with its store: send them all again.
    for (QByteArray &g : m_gesendet)
        g.clear();
    m_controllerGesendet.clear();
    discoveryPruefen();
    const QHash<QByteArray, QByteArray> offen = std::exchange(m_offen, {});
    for (auto it = offen.cbegin(); it != offen.cend(); ++it)
        senden(it.key(), it.value());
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
    if (m_e.Discovery && thema == m_themen.haStatus() && inhalt.trimmed() == Online) {
        for (QByteArray &g : m_gesendet)
            g.clear();
        m_controllerGesendet.clear();
        discoveryPruefen();
    }
}

void MqttBruecke::discoveryPruefen()
{
    if (!m_e.Discovery || !m_verbindung->verbunden())
        return;
    const DiscoveryRahmen r{m_themen, &m_klassen, m_e.ExpireAfter, QStringLiteral(VELQUOR_VERSION)};
    const QByteArray controller = controllerDiscovery(m_identitaet, r);
    if (controller != m_controllerGesendet) {
        m_verbindung->veroeffentliche(m_themen.discoveryController().toUtf8(), controller, true, 1);
        m_controllerGesendet = controller;
    }
    for (int owd = 1; owd <= MaxOwd; ++owd) {
        if (!m_gesehen[owd])
            continue;
        const QByteArray config = owdDiscovery(m_t, owd, m_gesehen[owd], r);
        // An OWD without present channels (just after CONNECT) keeps its last config.
        if (config.isEmpty() || config == m_gesendet[owd])
            continue;
        m_verbindung->veroeffentliche(m_themen.discoveryOwd(owd).toUtf8(), config, true, 1);
        m_gesendet[owd] = config;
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
    const int stil = kanalStil(m_t, owd, kanal);
    if (stil == 6) {
        const qint64 bits = rundeGerade(wert);
        for (int e = 1; e <= 8; ++e)
            senden(m_themen.eingang(owd, kanal, e).toUtf8(),
                   (bits >> (e - 1)) & 1 ? QByteArrayLiteral("ON") : QByteArrayLiteral("OFF"));
    } else if (stil == 7) {
        senden(m_themen.praesenz(owd, kanal).toUtf8(), QByteArrayLiteral("ON"));
    }
}

void MqttBruecke::senden(const QByteArray &thema, const QByteArray &inhalt)
{
    if (m_verbindung->veroeffentliche(thema, inhalt, true))
        ++m_veroeffentlicht;
    else
        m_offen.insert(thema, inhalt); // the latest value per topic
}

} // namespace velquor
