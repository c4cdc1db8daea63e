#pragma once
// Settings of the health features: section [Health] of "VisuSetup.ini", which this class alone
// reads and writes, and the automatic reconnect switch, which [SETTING] holds. Every default
// keeps the program's plain behaviour except the 85 °C rule, which is on unless switched off.

#include "core/logic/Einstellungstabelle.h"

#include <QString>
#include <QtGlobal>
#include <set>
#include <utility>

namespace velquor {

struct HealthSettings {
    // The [Health] keys with their defaults and bounds are declared in table().
    int staleSeconds;              // StaleSeconds: 0 = learned from each device's rhythm
    bool powerOnFilter;            // PowerOnFilter
    double jumpStep;               // PowerOnJump (kelvin)
    double hysteresis;             // AlarmHysteresis
    int alarmDelaySeconds;         // AlarmDelay: minimum duration before raising or clearing
    bool notify;                   // Notify
    std::set<std::pair<int, int>> muted; // Mute: (OWD, channel) pairs that raise no alarm
    bool autoReconnect = false;    // [SETTING] AutoReconnect, not written here

    HealthSettings() { table().setzeVorgaben(*this); }
    // Section [Health], one row per key in the order they are written.
    static const Einstellungstabelle<HealthSettings> &table();

    bool isMuted(int owd, int channel) const { return muted.count({owd, channel}) > 0; }
    bool operator==(const HealthSettings &) const = default;

    static HealthSettings read(const IniDatei &ini);
    // Writes the [Health] keys, keeping every other key and section of the file.
    void write(IniDatei &ini) const;
    // Into the data folder's "VisuSetup.ini" (started from the shipped copy while there is none);
    // false when it could not be written or an existing file could not be read (it is not
    // replaced by one that holds only these keys).
    bool save(const QString &pfadDateienIntern, const QString &pfadExe) const;

    // "3.1,12.1": OWD 1..30 and channel 1..8, separated by commas or blanks; channel 0 (the main
    // value) counts as 1, where it is shown. Anything else is left out.
    static std::set<std::pair<int, int>> parseMuteList(const QString &text);
    static QString muteListText(const std::set<std::pair<int, int>> &muted);
};

// At most one desktop notification per channel per minute.
class NotifyThrottle {
public:
    static constexpr qint64 IntervalMs = 60000;
    bool allow(int owd, int channel, qint64 nowMs);

private:
    qint64 m_lastMs[31][9] = {};
    bool m_seen[31][9] = {};
};

} // namespace velquor
