#pragma once
// The record of alarms: when each was raised and cleared, on which OWD and channel (with the
// names they had then), the value, and whether the user acknowledged it. Keeps the last 1,000
// entries and survives restarts in a small JSON file that only its owner may read.

#include <QString>
#include <QtGlobal>
#include <deque>
#include <optional>

namespace velquor {

struct AlarmEntry {
    qint64 raisedMs = 0;   // UTC milliseconds since the epoch
    qint64 clearedMs = -1; // -1 while active
    int owd = 0;
    int channel = 0;       // the column the channel is shown in (1 = the device's main value)
    QString owdName;
    QString caption;
    double value = 0;
    QString unit;          // of the value, from the class table; may be empty
    QString detail;        // digital inputs: the inputs and their states ("Window on")
    std::optional<double> limit; // a measured value's limit it crossed when raised; not kept in the file
    bool acknowledged = false;
    bool operator==(const AlarmEntry &) const = default;
};

// What an entry's value reads as in the list and in notifications: the inputs' states for
// digital inputs, else the number with its unit.
QString alarmValueText(const AlarmEntry &e);

class AlarmLog {
public:
    static constexpr int Capacity = 1000;
    // Entries dated outside these years are not believed (a clock at 0 or a damaged number).
    static constexpr qint64 EarliestMs = 946684800000;  // 2000-01-01
    static constexpr qint64 LatestMs = 4102444800000;   // 2100-01-01

    struct LoadResult {
        enum Status { Ok, Missing, Unreadable, Damaged };
        Status status = Ok;
        int rejected = 0; // entries left out: wrong types or out of range
        QString reason;   // what was wrong, for the log and the user
        // The file holds something the record cannot keep: it must not be written over.
        bool keepFile() const { return status == Unreadable || status == Damaged || rejected > 0; }
    };

    void raised(const AlarmEntry &e);
    // Marks the channel's active entries cleared; false when none was active.
    bool cleared(int owd, int channel, qint64 nowMs);
    void acknowledgeAll();
    // Entries the user has not acknowledged yet (active or over).
    int unacknowledged() const;
    // Entries still active.
    int activeCount() const;
    // Whether the channel has an entry that is still active (also one from an earlier run).
    bool active(int owd, int channel) const;
    const std::deque<AlarmEntry> &entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

    // Reads the record. A missing file gives an empty log. A file that is not a list of alarm
    // entries (unreadable, not JSON, nested too deep) gives an empty log and Damaged; entries of
    // the wrong type or out of range are left out and counted, the others are kept.
    LoadResult load(const QString &path);
    // Atomic write, readable by the owner only; false when the file could not be written (the
    // old one stays whole).
    bool save(const QString &path) const;

private:
    std::deque<AlarmEntry> m_entries;
};

} // namespace velquor
