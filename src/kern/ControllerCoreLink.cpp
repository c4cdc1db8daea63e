// A controller's links as its core runs them: the receive polls, the send switch, the
// one-second check with the link state and the automatic reconnect.
#include "kern/ControllerCore.h"
#include "kern/Kern.h"

#include "core/logic/Logging.h"
#include "health/logic/HealthMonitor.h"
#include "link/logic/BefehlsInterpreter.h"
#include "link/logic/ComZuordnung.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/SerielleVerbindung.h"
#include "link/logic/TcpVerbindung.h"
#include "mqtt/logic/MqttAnbindung.h"
#include "mqtt/logic/MqttBruecke.h"
#include "kern/WebAnbindung.h"

#include <QSerialPortInfo>

namespace velquor {

void ControllerCore::linkAufbauen()
{
    m_tcp->setConfigtoolPort(configtoolPortAusUmgebung());
    // Every line either link receives goes to the interpreter.
    for (Verbindung *link : {m_linkwahl.tcp(), m_linkwahl.seriell()})
        connect(link, &Verbindung::zeilenEmpfangen, this, [this](const QStringList &zeilen) {
            const Kern::Ablauf ablauf(m_p); // a message waits until the whole block is read
            for (const QString &zeile : zeilen)
                BefehlAuswerten(zeile);
        });
}

QString ControllerCore::ausgewaehlteSchnittstelle() const
{
    if (m_display)
        if (std::optional<QString> s = m_display->chosenInterface())
            return *s;
    return m_setting.schnittstelle.isEmpty() ? QStringLiteral("ETHERNET") : m_setting.schnittstelle;
}

void ControllerCore::linkZieleSetzen()
{
    m_tcp->setZiel(zielAdresse(), quint16(qBound(0, zielPort(), 65535)));
    m_seriell->setPortname(ausgewaehlteSchnittstelle());
}

QStringList ControllerCore::zusaetzlicheSchnittstellen()
{
    // The serial devices the system reports get a COM name once; the names whose device
    // exists now are offered.
    QStringList geraete;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        geraete << info.systemLocation();
    ComZuordnung zuordnung;
    const QStringList namen = aktualisiereComNamen(zuordnung, m_t->PfadDateienIntern, m_t->PfadEXE, geraete);
    m_seriell->setZuordnung(zuordnung);
    return namen;
}

void ControllerCore::neuerVerbindungsversuch()
{
    // Someone takes over (a click, new settings): no automatic try is pending any more.
    m_health->cancelReconnect();
    m_automatischerVersuch = false;
    m_abgelehnt = false; // tried again on purpose
    if (PassThroughServer *s = durchreiche())
        s->ServerStartFehlerZuruecksetzen();
    m_interpreter->verbindungZurueckgesetzt();
    m_readModel->setController(m_t->ControllerSerienNr); // none now: the picture empties
}

void ControllerCore::verbinden()
{
    neuerVerbindungsversuch();
    const QString schnittstelle = ausgewaehlteSchnittstelle();
    if (schnittstelle.startsWith(QLatin1String("COM")))
        zusaetzlicheSchnittstellen(); // the COM name's device as it is now
    for (Verbindung *offen : {m_linkwahl.tcp(), m_linkwahl.seriell()})
        if (offen->verbunden() || offen->verbindet()) {
            m_nutzerTrennt = true;
            offen->schliessen();
        }
    Verbindung *link = m_linkwahl.zumVerbinden(schnittstelle, tcpGewaehlt(), false);
    if (!link) {
        qCWarning(lcLink).noquote() << "no link for the interface" << schnittstelle;
        return;
    }
    linkZieleSetzen();
    link->oeffnen();
}

bool ControllerCore::linkOffen() const
{
    return m_tcp->TcpVerbunden() || m_seriell->CommOpened();
}

bool ControllerCore::wartetAufReconnect() const
{
    if (!m_health->settings().autoReconnect || linkOffen() || m_nutzerTrennt)
        return false;
    // Lost since the last check, or already waiting for the next try.
    return m_linkWarOffen || m_health->reconnectWaiting();
}

QString ControllerCore::linkText() const
{
    if (m_seriell->CommOpened()) {
        const QString name = ausgewaehlteSchnittstelle();
        const int nummer = name.mid(3).toInt();
        return QStringLiteral("LINK ") + name + QLatin1Char(' ') + m_seriell->zuordnung().pfad(nummer);
    }
    if (m_tcp->TcpVerbunden())
        return QStringLiteral("LINK %1:%2").arg(m_tcp->host()).arg(zielPort());
    if (m_health->reconnectWaiting()) {
        const qint64 s = qMax<qint64>(0, (m_health->reconnectDueMs() - m_p.m_healthUhr() + 999) / 1000);
        return QStringLiteral("RECONNECTING IN %1 s").arg(s);
    }
    return QStringLiteral("NOT CONNECTED");
}

void ControllerCore::healthTakt()
{
    const bool offen = linkOffen();
    if (offen != m_linkWarOffen) {
        // The alarm judge and the MQTT bridge hear it from the road.
        ControllerEvent e;
        e.kind = offen ? ControllerEvent::Kind::LinkUp : ControllerEvent::Kind::LinkDown;
        e.byUser = !offen && m_nutzerTrennt;
        if (offen)
            e.text = linkText().mid(5); // without "LINK "
        ereignis(e);
        if (!offen && !m_nutzerTrennt) {
            m_linkVerluste.append({m_p.m_healthUhr(), -1});
            if (m_linkVerluste.size() > 1000)
                m_linkVerluste.removeFirst();
        }
        else if (offen && !m_linkVerluste.isEmpty() && m_linkVerluste.last().second < 0) {
            m_linkVerluste.last().second = m_p.m_healthUhr();
            ++m_linkNeuverbindungen;
        }
        m_linkWarOffen = offen;
        m_linkVomNutzerZu = !offen && m_nutzerTrennt;
        m_nutzerTrennt = false;
        if (offen)
            m_automatischerVersuch = false;
        if (this == &m_p.erster())
            emit m_p.linkGeaendert(offen);
        emit m_p.controllerLink(this, offen);
    }
    if (!offen && m_immerVerbinden && !m_abgelehnt && !m_tcp->verbindet())
        m_health->planReconnect();
    if (!offen && !m_abgelehnt && m_health->reconnectDue())
        automatischVerbinden();
    m_health->check();
    // A device that went quiet reads as unavailable in the home-automation system.
    for (int owd = 1; owd <= MaxOwd; ++owd)
        if (m_t->OWD_Aktiv[owd])
            m_p.mqttVon(*this).bruecke().geraetFrisch(owd, !m_health->isStale(owd));
    alertsTakt(offen);
}

void ControllerCore::automatischVerbinden()
{
    // Over the same interface as before, without the questions and the chart reset of a click.
    m_automatischerVersuch = true;
    if (PassThroughServer *s = durchreiche())
        s->ServerStartFehlerZuruecksetzen();
    // The serial key stays: the same controller comes back, and a new key would load its chart
    // settings again, which starts the chart afresh.
    Verbindung *link = m_linkwahl.zumVerbinden(ausgewaehlteSchnittstelle(), tcpGewaehlt(), false);
    if (!link || link->verbunden() || link->verbindet())
        return;
    qCInfo(lcLink).noquote() << "trying the link again:" << ausgewaehlteSchnittstelle();
    linkZieleSetzen();
    link->wiederOeffnen();
    // A port that did not open is not offered to the configuration tool: nobody clicked.
    if (!link->verbunden() && !link->verbindet())
        m_t->ConfigtoolAnfrage = false;
}

// --- Configuration tool and pass-through server ---------------------------------------------

// The program's pass-through server serves the first controller; another has its own when its
// section names a PassThroughPort.
PassThroughServer *ControllerCore::durchreiche() const
{
    return this == &m_p.erster() ? m_p.m_passThrough : m_eigeneDurchreiche;
}

void ControllerCore::setDurchreichePort(quint16 port)
{
    if (this == &m_p.erster())
        return;
    const quint16 alt = m_eigeneDurchreiche ? m_eigeneDurchreiche->port() : 0;
    if (port == alt)
        return;
    const bool lief = m_eigeneDurchreiche && m_eigeneDurchreiche->aktiv();
    delete m_eigeneDurchreiche;
    m_eigeneDurchreiche = nullptr;
    if (port == 0)
        return;
    m_eigeneDurchreiche = new PassThroughServer(this);
    m_eigeneDurchreiche->setPort(port);
    m_eigeneDurchreiche->setZeilenZiel([this](const QString &zeile) { SchnittstellenweicheSenden(zeile); });
    if (lief || linkOffen())
        m_eigeneDurchreiche->serverStarten();
}

void ControllerCore::passThroughStarten()
{
    if (PassThroughServer *s = durchreiche())
        s->serverStarten();
}

void ControllerCore::passThroughStoppen()
{
    if (PassThroughServer *s = durchreiche())
        s->serverStoppen();
}

void ControllerCore::passThroughSenden(const QString &zeile)
{
    if (PassThroughServer *s = durchreiche())
        s->anClientsSenden(zeile);
}

void ControllerCore::VerbindeUeberConfigtool()
{
    m_tcp->VerbindeUeberConfigtool();
}

// --- Receiving and sending --------------------------------------------------------------------

void ControllerCore::tcpEmpfang()
{
    m_tcp->abfragen();
}

void ControllerCore::seriellEmpfang()
{
    // A closed port has nothing to take; the selected entry is looked at only when it is open.
    if (m_seriell->verbunden() && m_linkwahl.gewaehlt(ausgewaehlteSchnittstelle()) == m_seriell)
        m_seriell->abfragen();
}

void ControllerCore::TcpAbfrage()
{
    m_tcp->TcpAbfrage(m_linkwahl.gewaehlt(ausgewaehlteSchnittstelle()) == m_tcp);
}

Verbindung *ControllerCore::sendeVerbindung()
{
    Verbindung *link = m_linkwahl.zumSenden(ausgewaehlteSchnittstelle(), m_t->ConfigtoolVerbunden);
    if (link && wartetAufReconnect()) {
        qCInfo(lcLink) << "command not sent while the link comes back";
        return nullptr;
    }
    return link;
}

} // namespace velquor
