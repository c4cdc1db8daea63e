#pragma once
// The 85 °C power-on value of 1-Wire temperature sensors: a sensor that loses power and comes
// back reports exactly 85.00 once before its first real conversion. Such a reading is held back
// when it is the first one after the device (re)appeared, or when it jumps more than a set step
// from the previous reading. The next ordinary reading passes as usual, and a real 85 that
// persists passes at its second reading.

#include "core/logic/OwdTabellen.h"

namespace velquor {

class PowerOnFilter {
public:
    static constexpr double PowerOnValue = 85.0;
    static constexpr double DefaultJumpStep = 10.0;

    void setEnabled(bool on) { m_enabled = on; }
    bool enabled() const { return m_enabled; }
    void setJumpStep(double kelvin) { m_step = kelvin; }

    // True when the reading may flow on (instruments, chart, history, alarms); false when it is
    // held back. Readings of channels that are not temperatures always pass.
    bool accept(int owd, int channel, double value, bool temperature);
    // The device vanished (or the link was opened again): its next reading is a first one.
    void deviceVanished(int owd);
    void forgetAll();

private:
    struct State {
        bool hasPrevious = false;
        bool holding = false; // the last reading was a held-back 85
        double previous = 0;
    };
    static bool valid(int owd, int channel)
    {
        return owd >= 1 && owd <= MaxOwd && channel >= 0 && channel <= MaxKanal;
    }
    KanalTab<State> m_state{};
    bool m_enabled = true;
    double m_step = DefaultJumpStep;
};

// Exactly 85.00 as the program shows it (two decimals).
bool isPowerOnValue(double value);

} // namespace velquor
