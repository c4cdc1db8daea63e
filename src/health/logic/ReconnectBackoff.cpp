#include "ReconnectBackoff.h"

#include <algorithm>

namespace velquor {

void ReconnectBackoff::linkLost(qint64 nowMs)
{
    if (m_dueMs >= 0)
        return; // already waiting: a failed try keeps its doubled delay
    m_dueMs = nowMs + m_delayMs;
}

bool ReconnectBackoff::due(qint64 nowMs)
{
    if (m_dueMs < 0 || nowMs < m_dueMs)
        return false;
    m_delayMs = std::min(m_delayMs * 2, LongestDelayMs);
    m_dueMs = nowMs + m_delayMs;
    return true;
}

} // namespace velquor
