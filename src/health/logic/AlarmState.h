#pragma once
// One alarm state per OWD channel, from the limits the instruments already use: a value on or
// beyond a limit (beyond, for the trend), the masks of the digital inputs and the status bits of
// the device-status instrument. A hysteresis keeps a value wobbling around a limit from raising
// and clearing over and over, and a minimum duration lets short spikes pass. Both default to 0,
// which gives exactly the instruments' decision.

#include "core/logic/OwdTabellen.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace velquor {

// What one channel's instrument is set to, and the value it shows.
struct AlarmInput {
    int kind = 0;               // instrument kind 1..7; anything else never alarms
    double min = 0, max = 0;    // display range (kinds 1 to 5)
    double alarmMin = 0, alarmMax = 0; // limits, or the masks / bits of kinds 6 and 7
    double value = 0;
    bool present = true;        // kind 7: the OWD replied since the last check
};

// Which side of the limits a value lies on, with hysteresis h pulling the limits inwards for a
// channel that is already in alarm (it must come back past the limit by h to clear). Kinds 1 to
// 5 with both limits 0 have no limits set and never alarm.
bool alarmCondition(const AlarmInput &in, bool inAlarm, double hysteresis);

// The inputs of a digital-input channel (kind 6) as "<name> on" / "<name> off", joined by ", ":
// with alarmingOnly the inputs whose state raises the alarm, else every input with a mask bit (to
// say how they stand when the alarm is over). name(1..8) gives an input's name.
QString digitalInputsText(const AlarmInput &in, bool alarmingOnly, const std::function<QString(int)> &name);

class AlarmState {
public:
    enum class Change { None, Raised, Cleared };

    void setHysteresis(double h) { m_hysteresis = h < 0 ? 0 : h; }
    void setMinimumDurationMs(qint64 ms) { m_minDurationMs = ms < 0 ? 0 : ms; }

    // Feeds one value of a channel; returns what changed.
    Change update(int owd, int channel, const AlarmInput &in, qint64 nowMs);
    // The channel is not judged for now (no fresh reading, link down): a change that was
    // waiting for the minimum duration starts over once it is judged again.
    void hold(int owd, int channel);
    // An alarm that stands from before (the record of an earlier run): the channel starts in
    // alarm, so it is not raised again and clears like any other.
    void restore(int owd, int channel);
    // The alarm ends without a value (the user muted the channel).
    void end(int owd, int channel);
    bool inAlarm(int owd, int channel) const;
    int activeCount() const;
    void reset();

private:
    struct Channel {
        bool alarm = false;
        qint64 pendingSinceMs = -1; // condition differs from the state since then
    };
    KanalTab<Channel> m_channels{};
    double m_hysteresis = 0;
    qint64 m_minDurationMs = 0;
};

} // namespace velquor
