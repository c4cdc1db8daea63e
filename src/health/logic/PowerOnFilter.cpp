#include "PowerOnFilter.h"

#include <cmath>

namespace velquor {

bool isPowerOnValue(double value)
{
    return std::llround(value * 100.0) == 8500;
}

bool PowerOnFilter::accept(int owd, int channel, double value, bool temperature)
{
    if (!valid(owd, channel))
        return true;
    State &s = m_state[owd][channel];
    if (m_enabled && temperature && isPowerOnValue(value) && !s.holding) {
        const bool first = !s.hasPrevious;
        const bool jump = s.hasPrevious && std::fabs(value - s.previous) > m_step;
        if (first || jump) {
            s.holding = true;
            return false;
        }
    }
    s.holding = false;
    s.hasPrevious = true;
    s.previous = value;
    return true;
}

void PowerOnFilter::deviceVanished(int owd)
{
    if (owd < 1 || owd > MaxOwd)
        return;
    for (State &s : m_state[owd])
        s = State{};
}

void PowerOnFilter::forgetAll()
{
    for (int owd = 1; owd <= MaxOwd; ++owd)
        deviceVanished(owd);
}

} // namespace velquor
