#pragma once
// Settings of the health features, section [Health] of "VisuSetup.ini", and the automatic
// reconnect switch in [SETTING]. Every default keeps the program's plain behaviour except the
// 85 °C rule, which is on unless switched off.

#include <QtGlobal>

namespace velquor {

class IniDatei;

struct HealthSettings {
    int staleSeconds = 0;          // StaleSeconds: 0 = learned from each device's rhythm
    bool powerOnFilter = true;     // PowerOnFilter
    double jumpStep = 10.0;        // PowerOnJump (kelvin)
    double hysteresis = 0.0;       // AlarmHysteresis
    int alarmDelaySeconds = 0;     // AlarmDelay: minimum duration before raising or clearing
    bool notify = false;           // Notify
    bool autoReconnect = false;    // [SETTING] AutoReconnect

    static HealthSettings read(const IniDatei &ini);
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
