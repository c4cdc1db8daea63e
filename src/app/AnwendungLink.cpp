// The links to the controller as the program wires them: CONNECT, the send switch, the receive
// polls, the pass-through server and the messages the links show.
#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "chart/ui/TForm17.h"
#include "core/logic/Logging.h"
#include "health/logic/HealthMonitor.h"
#include "link/logic/BefehlsInterpreter.h"
#include "link/logic/SerielleVerbindung.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/TcpVerbindung.h"
#include "link/ui/TForm6.h"
#include "widgets/StatusFeld.h"
#include "widgets/TForm7.h"

#include <QMessageBox>
#include <QSerialPortInfo>

namespace velquor {

void Anwendung::linkAufbauen()
{
    const quint16 toolPort = configtoolPortAusUmgebung();
    m_passThrough->setPort(toolPort);
    m_tcp->setConfigtoolPort(toolPort);
    m_passThrough->setZeilenZiel([this](const QString &zeile) { SchnittstellenweicheSenden(zeile); });
    // Every line either link receives goes to the interpreter.
    for (Verbindung *link : {m_linkwahl.tcp(), m_linkwahl.seriell()})
        connect(link, &Verbindung::zeilenEmpfangen, this, [this](const QStringList &zeilen) {
            for (const QString &zeile : zeilen)
                BefehlAuswerten(zeile);
        });
}

void Anwendung::linkZieleSetzen()
{
    m_tcp->setZiel(m_form6->ipAdresse(), quint16(qBound(0, m_form6->port(), 65535)));
    m_seriell->setPortname(ausgewaehlteSchnittstelle());
}

// --- CONNECT ----------------------------------------------------------------------------------

void Anwendung::Text4Click()
{
    verbindenUmschalten();
}

void Anwendung::verbindenUmschalten()
{
    // One click per second: the main timer enables the field again after 10 ticks.
    if (!m_form1->Rectangle8->isEnabled())
        return;
    m_form1->Rectangle8->setEnabled(false);
    m_zeitgeber->connectSperre = 10;
    // The user takes over: no automatic try is pending any more, and a link closed by this
    // click was not lost.
    m_health->cancelReconnect();
    m_automatischerVersuch = false;
    m_nutzerTrennt = linkOffen();
    m_passThrough->ServerStartFehlerZuruecksetzen();
    m_interpreter->verbindungZurueckgesetzt();
    m_form17->MyInit();
    Verbindung *link = m_linkwahl.zumVerbinden(ausgewaehlteSchnittstelle(), m_form6->tcpGewaehlt(),
                                               m_t->ConfigtoolVerbunden);
    if (!link)
        return;
    linkZieleSetzen();
    if (link->verbunden() || link->verbindet())
        link->schliessen();
    else
        link->oeffnen();
}

void Anwendung::connectFeldFreigeben()
{
    m_form1->Rectangle8->setEnabled(true);
}

void Anwendung::connectFeldAktiv(bool aktiv)
{
    if (aktiv)
        m_form1->Rectangle8->setFarben(QColor::fromRgba(m_t->ButtonfarbeAktivEnd), QColor::fromRgba(m_t->ButtonfarbeAktivStart));
    else
        m_form1->Rectangle8->setFarben(QColor::fromRgba(m_t->ButtonfarbeInaktivEnd), QColor::fromRgba(m_t->ButtonfarbeInaktivStart));
}

void Anwendung::busyAnzeigen(bool sichtbar)
{
    m_form1->setBusy(sichtbar);
}

void Anwendung::busyIndicatorVerbergen()
{
    m_form1->setBusy(false);
}

void Anwendung::kommunikationFreigeben(bool frei)
{
    m_form6->setKommunikationAktiv(frei);
}

QString Anwendung::ausgewaehlteSchnittstelle() const
{
    return m_form6->ausgewaehlteSchnittstelle();
}

QStringList Anwendung::zusaetzlicheSchnittstellen()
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

// --- Configuration tool and pass-through server ---------------------------------------------

void Anwendung::passThroughStarten()
{
    m_passThrough->serverStarten();
}

void Anwendung::passThroughStoppen()
{
    m_passThrough->serverStoppen();
}

void Anwendung::passThroughSenden(const QString &zeile)
{
    m_passThrough->anClientsSenden(zeile);
}

bool Anwendung::VerbindungUeberConfigtoolMoeglich()
{
    if (m_automatischerVersuch)
        return false; // an automatic reconnect never asks
    return m_passThrough->VerbindungUeberConfigtoolMoeglich();
}

void Anwendung::VerbindeUeberConfigtool()
{
    m_tcp->VerbindeUeberConfigtool();
}

// --- Receiving and sending --------------------------------------------------------------------

void Anwendung::tcpEmpfang()
{
    m_tcp->abfragen();
}

void Anwendung::seriellEmpfang()
{
    // A closed port has nothing to take; the selected entry is looked at only when it is open.
    if (m_seriell->verbunden() && m_linkwahl.gewaehlt(ausgewaehlteSchnittstelle()) == m_seriell)
        m_seriell->abfragen();
}

void Anwendung::TcpAbfrage()
{
    m_tcp->TcpAbfrage(m_linkwahl.gewaehlt(ausgewaehlteSchnittstelle()) == m_tcp);
}

void Anwendung::BefehlAuswerten(const QString &befehl)
{
    m_interpreter->BefehlAuswerten(befehl);
}

void Anwendung::SchnittstellenweicheSenden(const QString &text)
{
    m_interpreter->SchnittstellenweicheSenden(text);
}

Verbindung *Anwendung::sendeVerbindung()
{
    Verbindung *link = m_linkwahl.zumSenden(ausgewaehlteSchnittstelle(), m_t->ConfigtoolVerbunden);
    if (link && wartetAufReconnect()) {
        qCInfo(lcLink) << "command not sent while the link comes back";
        return nullptr;
    }
    return link;
}

// --- Messages ---------------------------------------------------------------------------------

int Anwendung::meldung(const QString &caption, const QString &text, int knoepfe)
{
    return m_form7->MyShow(caption, text, knoepfe);
}

void Anwendung::systemMeldung(const QString &caption, const QString &text)
{
    if (m_systemMeldung) {
        m_systemMeldung(caption, text);
        return;
    }
    QMessageBox::information(nullptr, caption, meldungstextFuerAnzeige(text));
}

} // namespace velquor
