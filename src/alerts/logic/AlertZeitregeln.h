#pragma once
// When a lost link and a stale device become events: the link lost for LinkLostMinutes gives
// link_lost and, once it is back, link_back (a short loss gives nothing); a device stale for
// StaleMinutes gives stale and, when its data come again, fresh. The caller's clock drives it.

#include "alerts/logic/AlertEreignis.h"

#include <QList>
#include <QMap>

namespace velquor::alerts {

class AlertZeitregeln {
public:
    void setzeMinuten(int linkLostMinutes, int staleMinutes);
    // The state now (offen: the link is up); the events due since the last call come back. A
    // lost link or stale device carries the time it began, so the message says since when;
    // link_back and fresh carry the time they were seen back.
    QList<AlertEreignis> link(bool offen, qint64 jetztMs);
    QList<AlertEreignis> geraet(int owd, bool stale, qint64 jetztMs);

private:
    qint64 m_linkLostMs = 5 * 60000;
    qint64 m_staleMs = 15 * 60000;
    qint64 m_linkWegSeit = -1;
    bool m_linkGemeldet = false;
    QMap<int, qint64> m_staleSeit;
    QMap<int, bool> m_staleGemeldet;
};

} // namespace velquor::alerts
