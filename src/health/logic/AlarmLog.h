#pragma once
// The record of alarms: when each was raised and cleared, on which OWD and channel (with the
// names they had then), the value, and whether the user acknowledged it. Keeps the last 1,000
// entries and survives restarts in a small JSON file.

#include <QString>
#include <QtGlobal>
#include <deque>

namespace velquor {

struct AlarmEntry {
    qint64 raisedMs = 0;   // UTC milliseconds since the epoch
    qint64 clearedMs = -1; // -1 while active
    int owd = 0;
    int channel = 0;       // 0 = the device's main value
    QString owdName;
    QString caption;
    double value = 0;
    bool acknowledged = false;
    bool operator==(const AlarmEntry &) const = default;
};

class AlarmLog {
public:
    static constexpr int Capacity = 1000;

    void raised(const AlarmEntry &e);
    // Marks the channel's active entries cleared; false when none was active.
    bool cleared(int owd, int channel, qint64 nowMs);
    void acknowledgeAll();
    // Entries the user has not acknowledged yet: the count the main window shows.
    int unacknowledged() const;
    // Whether the channel has an entry that is still active (also one from an earlier run).
    bool active(int owd, int channel) const;
    const std::deque<AlarmEntry> &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

    // Reading a missing file gives an empty log; an unreadable or damaged one too, with false.
    bool load(const QString &path);
    // Atomic write; false when the file could not be written (the old one stays whole).
    bool save(const QString &path) const;

private:
    std::deque<AlarmEntry> m_entries;
};

} // namespace velquor
