// The links to the controller as the window shows them: CONNECT, the fields the links colour,
// the controller window's target and the messages the links show. The links themselves run in
// the controller's core (kern/ControllerCoreLink.cpp).
#include "app/Anwendung.h"
#include "kern/ControllerCore.h"
#include "app/TForm1.h"
#include "chart/ui/TForm17.h"
#include "core/logic/Logging.h"
#include "core/logic/Meldungsschlange.h"
#include "health/logic/HealthMonitor.h"
#include "link/logic/BefehlsInterpreter.h"
#include "link/logic/SerielleVerbindung.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/TcpVerbindung.h"
#include "kern/ServiceMarke.h"
#include "link/ui/TForm6.h"
#include "widgets/Buttonfarben.h"
#include "widgets/StatusFeld.h"
#include "widgets/TForm7.h"

#include <QApplication>
#include <QMessageBox>

namespace velquor {

// --- CONNECT ----------------------------------------------------------------------------------

void Anwendung::Text4Click()
{
    gezeigt().verbindenUmschalten();
}

bool Anwendung::connectClickTaken()
{
    // One click per second: the main timer enables the field again after 10 ticks.
    if (!m_form1->Rectangle8->isEnabled())
        return false;
    m_form1->Rectangle8->setEnabled(false);
    return true;
}

void Anwendung::chartRestarted()
{
    m_form17->MyInit();
}

void Anwendung::connectUnlocked()
{
    m_form1->Rectangle8->setEnabled(true);
}

void Anwendung::connectActive(bool aktiv)
{
    // The links colour the field as they open and close: the moment to see whether this link
    // goes through a running service.
    nebenDemServicePruefen();
    if (aktiv)
        m_form1->Rectangle8->setFarben(QColor::fromRgba(ButtonfarbeAktivEnd), QColor::fromRgba(ButtonfarbeAktivStart));
    else
        m_form1->Rectangle8->setFarben(QColor::fromRgba(ButtonfarbeInaktivEnd), QColor::fromRgba(ButtonfarbeInaktivStart));
}

void Anwendung::busy(bool sichtbar)
{
    m_form1->setBusy(sichtbar);
}

void Anwendung::communicationEnabled(bool frei)
{
    m_form6->setKommunikationAktiv(frei);
}

std::optional<QString> Anwendung::chosenInterface() const
{
    return m_form6->ausgewaehlteSchnittstelle();
}


void Anwendung::nebenDemServicePruefen()
{
    // Through 127.0.0.1 to a pass-through server that a running service holds: the service
    // records and publishes, this window only shows.
    setNurAnzeigen(m_t->ConfigtoolVerbunden && m_tcp->TcpVerbunden() && ServiceMarke::laeuft(m_serviceOrdner));
}

QString Anwendung::kalibrierungsOrdner() const
{
    // Beside the service the window shows the values as the service corrects them.
    return nurAnzeigen() ? ServiceMarke::internOrdner(m_serviceOrdner) : Kern::kalibrierungsOrdner();
}

// --- Configuration tool and pass-through server ---------------------------------------------


// --- Messages ---------------------------------------------------------------------------------

void Anwendung::meldungenAufbauen()
{
    m_meldungen = std::make_unique<Meldungsschlange>(
        [this](const Meldungsschlange::Meldung &m) {
            if (m.system)
                systemMeldungZeigen(m.caption, m.text);
            else
                m_form7->MyShow(m.caption, m.text, Meldungsfenster::KnopfOk);
        },
        // A question open now keeps its window: the next message waits until it is answered.
        [] { return QApplication::activeModalWidget() == nullptr; });
}

int Anwendung::meldung(const QString &caption, const QString &text, int knoepfe)
{
    // Nothing to answer: shown once the work under way is done, never inside it (logged now, in
    // case the program ends first).
    if (knoepfe == Meldungsfenster::KnopfOk && imAblauf()) {
        Kern::meldung(caption, text, knoepfe);
        m_meldungen->anstellen({caption, text, false});
        return 0;
    }
    return m_form7->MyShow(caption, text, knoepfe);
}

void Anwendung::systemMeldung(const QString &caption, const QString &text)
{
    if (imAblauf()) {
        Kern::meldung(caption, text, Meldungsfenster::KnopfOk);
        m_meldungen->anstellen({caption, text, true});
        return;
    }
    systemMeldungZeigen(caption, text);
}

void Anwendung::systemMeldungZeigen(const QString &caption, const QString &text)
{
    if (m_systemMeldung) {
        m_systemMeldung(caption, text);
        return;
    }
    QMessageBox::information(nullptr, caption, meldungstextFuerAnzeige(text));
}

} // namespace velquor
