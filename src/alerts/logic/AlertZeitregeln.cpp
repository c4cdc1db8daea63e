/*
 * Turns repeated state reports into single events by remembering when a loss began and whether it
 * was reported. link() and geraet() both pass that pair to regel(), which updates it in place;
 * time only advances through the jetztMs of these calls, so an event comes with the first call at
 * or after its limit.
 */
#include "alerts/logic/AlertZeitregeln.h"

#include <QtGlobal>

namespace velquor::alerts {

void AlertZeitregeln::setzeMinuten(int linkLostMinutes, int staleMinutes)
{
    // Zero or negative minutes count as one. A loss already running keeps its start and is
    // measured against the new limit.
    m_linkLostMs = qint64(qMax(1, linkLostMinutes)) * 60000;
    m_staleMs = qint64(qMax(1, staleMinutes)) * 60000;
}

namespace {

// One rule for the link and each device: wegSeit < 0 while all is well.
QList<AlertEreignis> regel(bool weg, qint64 jetztMs, qint64 grenzeMs, qint64 &wegSeit, bool &gemeldet,
                           EreignisArt verloren, EreignisArt zurueck)
{
    QList<AlertEreignis> aus;
    if (weg) {
        if (wegSeit < 0)
            wegSeit = jetztMs;
        // With 5 minutes and a loss first seen at 0, a call at 299999 gives nothing and one at
        // 300000 gives the event, stamped 0.
        if (!gemeldet && jetztMs - wegSeit >= grenzeMs) {
            AlertEreignis e;
            e.art = verloren;
            e.zeitMs = wegSeit;
            aus.append(e);
            gemeldet = true;
        }
    } else {
        if (gemeldet) {
            AlertEreignis e;
            e.art = zurueck;
            e.zeitMs = jetztMs;
            aus.append(e);
        }
        wegSeit = -1;
        gemeldet = false;
    }
    return aus;
}

} // namespace

QList<AlertEreignis> AlertZeitregeln::link(bool offen, qint64 jetztMs)
{
    return regel(!offen, jetztMs, m_linkLostMs, m_linkWegSeit, m_linkGemeldet, EreignisArt::LinkLost,
                 EreignisArt::LinkBack);
}

QList<AlertEreignis> AlertZeitregeln::geraet(int owd, bool stale, qint64 jetztMs)
{
    // Most devices are fresh most of the time: only stale ones keep an entry.
    if (!stale && !m_staleSeit.contains(owd))
        return {};
    qint64 seit = m_staleSeit.value(owd, -1);
    bool gemeldet = m_staleGemeldet.value(owd, false);
    QList<AlertEreignis> aus = regel(stale, jetztMs, m_staleMs, seit, gemeldet, EreignisArt::Stale, EreignisArt::Fresh);
    // regel() knows no device, so the number is filled in here.
    for (AlertEreignis &e : aus)
        e.owd = owd;
    if (stale) {
        m_staleSeit.insert(owd, seit);
        m_staleGemeldet.insert(owd, gemeldet);
    } else {
        m_staleSeit.remove(owd);
        m_staleGemeldet.remove(owd);
    }
    return aus;
}

} // namespace velquor::alerts
