// What the core tells its display: the parts of the interpreter's, the main timer's and the
// links' world that only a window shows. Without a display nothing happens.
#include "kern/ControllerCore.h"
#include "kern/Kern.h"

#include "link/logic/PassThroughServer.h"
#include "link/logic/SerielleVerbindung.h"
#include "link/logic/TcpVerbindung.h"

namespace velquor {

void ControllerCore::setzeControllerNr(int nr)
{
    if (m_display)
        m_display->controllerNumberShown(nr);
}

void ControllerCore::owdListeAnhaengen(const QString &itemText)
{
    if (m_display)
        m_display->deviceListEntry(itemText);
}

int ControllerCore::infoOwd() const
{
    return m_display ? m_display->infoOwd() : 0;
}

void ControllerCore::infoTexte(const InfoTexte &texte)
{
    if (m_display)
        m_display->infoTexts(texte);
}

void ControllerCore::busyIndicatorVerbergen()
{
    if (m_display)
        m_display->busy(false);
}

void ControllerCore::busyAnzeigen(bool sichtbar)
{
    if (m_display)
        m_display->busy(sichtbar);
}

void ControllerCore::chartTakt()
{
    if (m_display)
        m_display->chartTick();
}

void ControllerCore::connectFeldFreigeben()
{
    if (m_display)
        m_display->connectUnlocked();
}

void ControllerCore::Internetabfrage()
{
    if (m_display)
        m_display->onlineCheckDue();
}

void ControllerCore::NeuerOwdWert()
{
    if (m_display)
        m_display->dashboardRefresh();
    m_road.pause(m_t->ControllerSerienNr);
    m_p.m_road.pause(m_t->ControllerSerienNr);
}

void ControllerCore::layoutTakt()
{
    if (m_display)
        m_display->layoutTick();
}

void ControllerCore::trendTakt(int owd, int kanal)
{
    if (m_display)
        m_display->trendTick(owd, kanal);
}

void ControllerCore::chartLeeren()
{
    if (m_display && !m_automatischerVersuch)
        m_display->chartCleared();
}

void ControllerCore::AlleFramesLoeschen()
{
    if (m_display)
        m_display->framesCleared();
}

void ControllerCore::connectFeldAktiv(bool aktiv)
{
    if (m_display)
        m_display->connectActive(aktiv);
}

void ControllerCore::kommunikationFreigeben(bool frei)
{
    if (m_display)
        m_display->communicationEnabled(frei);
}

bool ControllerCore::VerbindungUeberConfigtoolMoeglich()
{
    if (!m_display || m_automatischerVersuch || !m_display->canAskForConfigtool())
        return false;
    return m_p.m_passThrough->VerbindungUeberConfigtoolMoeglich();
}

void ControllerCore::verbindenUmschalten()
{
    if (!m_display) {
        verbinden();
        return;
    }
    // One click per second: the main timer lets the display take clicks again after 10 ticks.
    if (!m_display->connectClickTaken())
        return;
    m_zeitgeber->connectSperre = 10;
    // The user takes over; a link closed by this click was not lost.
    m_nutzerTrennt = linkOffen();
    neuerVerbindungsversuch();
    m_display->chartRestarted();
    Verbindung *link = m_linkwahl.zumVerbinden(ausgewaehlteSchnittstelle(), tcpGewaehlt(), m_t->ConfigtoolVerbunden);
    if (!link)
        return;
    linkZieleSetzen();
    if (link->verbunden() || link->verbindet())
        link->schliessen();
    else
        link->oeffnen();
}

} // namespace velquor
