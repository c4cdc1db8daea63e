#pragma once
// Which devices still report: the time of each OWD's last value, and when the link went down.
// An OWD is stale once it has been silent for longer than its limit: a fixed number of seconds
// when the user set one, else three times the longest gap seen between its values, at least
// 30 s. Times are milliseconds of any monotonic or wall clock the caller chooses.

#include "core/logic/OwdTabellen.h"

#include <QtGlobal>
#include <algorithm>

namespace velquor {

class StaleData {
public:
    static constexpr qint64 MinimumLimitMs = 30000;
    static constexpr int GapFactor = 3;

    // 0 = learn the limit from the gaps.
    void setFixedLimitSeconds(int seconds) { m_fixedMs = seconds > 0 ? qint64(seconds) * 1000 : 0; }

    void valueArrived(int owd, qint64 nowMs);

    bool isStale(int owd, qint64 nowMs) const;
    qint64 limitMs(int owd) const;
    // -1 when the OWD has not reported since the last connection.
    qint64 lastValueMs(int owd) const;
    // The newest value of any OWD, -1 when none.
    qint64 newestValueMs() const { return m_newestMs; }

    // While the link is down nothing is stale (everything is disconnected); silence is counted
    // again from the moment the link is back.
    void linkLost(qint64 nowMs);
    void linkUp(qint64 nowMs);
    bool disconnected() const { return m_disconnectedSinceMs >= 0; }
    qint64 disconnectedSinceMs() const { return m_disconnectedSinceMs; }

private:
    static bool valid(int owd) { return owd >= 1 && owd <= MaxOwd; }
    OwdRow<qint64> m_lastMs = none();
    OwdRow<qint64> m_longestGapMs{};
    qint64 m_fixedMs = 0;
    qint64 m_newestMs = -1;
    qint64 m_disconnectedSinceMs = -1;
    qint64 m_resumedMs = -1;
    qint64 reference(int owd) const { return std::max(m_lastMs[owd], m_resumedMs); }
    static OwdRow<qint64> none() { OwdRow<qint64> r; r.fill(-1); return r; }
};

} // namespace velquor
