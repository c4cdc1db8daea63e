/*
 * Queues messages and shows them one at a time from a zero-delay timer, so anstellen() returns
 * before anything opens. While one is open m_zeigt keeps a second loop from starting, and the
 * running loop picks up what was added meanwhile.
 */
#include "core/logic/Meldungsschlange.h"

#include "core/logic/Logging.h"

#include <QPointer>

namespace velquor {

Meldungsschlange::Meldungsschlange(std::function<void(const Meldung &)> zeigen, std::function<bool()> frei,
                                   QObject *parent)
    : QObject(parent), m_zeigen(std::move(zeigen)), m_frei(std::move(frei))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Meldungsschlange::zeigeWartende);
}

void Meldungsschlange::anstellen(const Meldung &m)
{
    if (m_wartend.contains(m))
        return;
    if (m_wartend.size() >= MaxWartend) {
        qCWarning(lcProgramm).noquote() << "message not shown, too many wait:" << m.caption + QLatin1String(": ")
                + QString(m.text).replace(QLatin1String("\n\r"), QLatin1String(" "));
        return;
    }
    m_wartend.append(m);
    if (!m_zeigt && !m_timer.isActive())
        m_timer.start(0);
}

void Meldungsschlange::zeigeWartende()
{
    // Called again from the open message's own event loop: the loop below goes on once it closes.
    if (m_zeigt)
        return;
    // This object may be deleted while a message is open; the pointer then turns null and no
    // member is touched again.
    QPointer<Meldungsschlange> lebt(this);
    while (!m_wartend.isEmpty()) {
        if (!m_frei()) {
            // The message stays queued, and the same timer tries again later.
            m_timer.start(WarteMs);
            return;
        }
        const Meldung m = m_wartend.takeFirst();
        m_zeigt = true;
        m_zeigen(m);
        if (!lebt)
            return;
        m_zeigt = false;
    }
}

} // namespace velquor
