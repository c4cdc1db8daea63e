#pragma once
// When to try the link again after it was lost: 1 s, then 2, 4, ... up to 60 s between tries.
// The caller's clock drives it, so tests read the waits without waiting.

#include <QtGlobal>

namespace velquor {

class ReconnectBackoff {
public:
    static constexpr qint64 FirstDelayMs = 1000;
    static constexpr qint64 LongestDelayMs = 60000;

    // The link was lost (not closed by the user): the first try is one delay from now.
    void linkLost(qint64 nowMs);
    // Up again, or the user took over (CONNECT, disconnect): no more tries.
    void stop() { m_dueMs = -1; m_delayMs = FirstDelayMs; }
    bool waiting() const { return m_dueMs >= 0; }
    qint64 dueMs() const { return m_dueMs; }
    // True once when a try is due; the next one is scheduled with the doubled delay, in case
    // this one fails as well.
    bool due(qint64 nowMs);
    qint64 currentDelayMs() const { return m_delayMs; }

private:
    qint64 m_dueMs = -1;
    qint64 m_delayMs = FirstDelayMs;
};

} // namespace velquor
