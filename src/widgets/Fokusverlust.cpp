/*
 * Watches one window through an event filter and runs a handler when the window is visible but no
 * longer active. Close work run through schliessen holds a flag that the same check reads, so
 * activation changes during that work trigger nothing.
 */
#include "widgets/Fokusverlust.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace velquor {

Fokusverlust::Fokusverlust(QWidget *fenster, std::function<void()> beiVerlust, Pruefung pruefung)
    : QObject(nullptr)
    , m_fenster(fenster)
    , m_beiVerlust(std::move(beiVerlust))
    , m_pruefung(pruefung)
{
    if (!m_beiVerlust)
        m_beiVerlust = [fenster] { fenster->close(); };
    fenster->installEventFilter(this);
}

bool Fokusverlust::verloren() const
{
    return m_fenster->isVisible() && !m_fenster->isActiveWindow() && !m_schliesst;
}

bool Fokusverlust::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt != m_fenster || event->type() != QEvent::ActivationChange || !verloren())
        return false;
    if (m_pruefung == Pruefung::Sofort) {
        m_beiVerlust();
    } else {
        // The window may be active again, hidden or closing by the time the event loop turns, so
        // the condition is tested a second time. With this as context, the call is dropped if the
        // object is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (verloren() && !QApplication::activePopupWidget())
                m_beiVerlust();
        });
    }
    return false;
}

void Fokusverlust::schliessen(const std::function<void()> &arbeit)
{
    if (m_schliesst)
        return;
    m_schliesst = true;
    // Clears the flag on leaving the scope, even if arbeit throws.
    struct Zuruecksetzen {
        bool &b;
        ~Zuruecksetzen() { b = false; }
    } zuruecksetzen{m_schliesst};
    arbeit();
}

} // namespace velquor
