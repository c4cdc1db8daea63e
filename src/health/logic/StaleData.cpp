#include "StaleData.h"

#include <algorithm>

namespace velquor {

void StaleData::valueArrived(int owd, qint64 nowMs)
{
    if (!valid(owd))
        return;
    const qint64 last = m_lastMs[owd] >= 0 ? reference(owd) : -1;
    if (last >= 0 && nowMs > last) {
        const qint64 gap = nowMs - last;
        // A silence that already counted as stale is an outage, not the device's rhythm: learning
        // it would let every later outage pass unnoticed. The first gap sets the rhythm.
        if (m_longestGapMs[owd] == 0 || gap <= limitMs(owd))
            m_longestGapMs[owd] = std::max(m_longestGapMs[owd], gap);
    }
    m_lastMs[owd] = nowMs;
    m_newestMs = std::max(m_newestMs, nowMs);
}

qint64 StaleData::limitMs(int owd) const
{
    if (m_fixedMs > 0)
        return m_fixedMs;
    if (!valid(owd))
        return MinimumLimitMs;
    return std::max(MinimumLimitMs, GapFactor * m_longestGapMs[owd]);
}

qint64 StaleData::lastValueMs(int owd) const
{
    return valid(owd) ? m_lastMs[owd] : -1;
}

bool StaleData::isStale(int owd, qint64 nowMs) const
{
    if (!valid(owd) || m_lastMs[owd] < 0 || disconnected())
        return false;
    return nowMs - reference(owd) > limitMs(owd);
}

void StaleData::linkLost(qint64 nowMs)
{
    if (m_disconnectedSinceMs < 0)
        m_disconnectedSinceMs = nowMs;
}

void StaleData::linkUp(qint64 nowMs)
{
    m_disconnectedSinceMs = -1;
    m_resumedMs = nowMs;
}

} // namespace velquor
