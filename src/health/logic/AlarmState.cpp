#include "AlarmState.h"

#include "core/logic/KanalModell.h"
#include "dashboard/logic/Anzeigeregeln.h"
#include "dashboard/logic/Lampenregeln.h"

#include <QStringList>
#include <cmath>

namespace velquor {

namespace {

bool bit(double mask, int n)
{
    return (std::llround(mask) >> n) & 1;
}

bool digitalAlarm(const AlarmInput &in)
{
    const long long inputs = std::llround(in.value);
    for (int n = 0; n < 8; ++n) {
        const bool on = (inputs >> n) & 1;
        if ((bit(in.alarmMin, n) && !on) || (bit(in.alarmMax, n) && on))
            return true;
    }
    return false;
}

bool statusAlarm(const AlarmInput &in)
{
    return (bit(in.alarmMin, 0) && !in.present)
        || (bit(in.alarmMin, 1) && !spannungGut(float(in.value)));
}

} // namespace

QString digitalInputsText(const AlarmInput &in, bool alarmingOnly, const std::function<QString(int)> &name)
{
    const long long inputs = std::llround(in.value);
    QStringList parts;
    for (int n = 0; n < 8; ++n) {
        const bool on = (inputs >> n) & 1;
        const bool offAlarms = bit(in.alarmMin, n), onAlarms = bit(in.alarmMax, n);
        const bool alarming = (offAlarms && !on) || (onAlarms && on);
        if (alarming || (!alarmingOnly && (offAlarms || onAlarms)))
            parts << name(n + 1) + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
    }
    return parts.join(QStringLiteral(", "));
}

bool alarmCondition(const AlarmInput &in, bool inAlarm, double hysteresis)
{
    const InstrumentArt kind = alsInstrumentArt(in.kind);
    switch (kind) {
    case InstrumentArt::DigitalEingaenge:
        return digitalAlarm(in);
    case InstrumentArt::Geraetestatus:
        return statusAlarm(in);
    case InstrumentArt::Keine:
        return false;
    default:
        break;
    }
    if (in.alarmMin == 0 && in.alarmMax == 0)
        return false;
    const Messwerte w = Messwerte::gerundet(float(in.min), float(in.max), float(in.alarmMin),
                                            float(in.alarmMax), float(in.value));
    float lo = w.alarmMin, hi = w.alarmMax;
    // Bar and gauge pull the limits into their scale; the other kinds take them as they are.
    if (kind == InstrumentArt::Balken || kind == InstrumentArt::Zeiger)
        klemmeAlarmgrenzen(w, lo, hi);
    const double h = inAlarm ? hysteresis : 0.0;
    const double v = w.akt;
    if (kind == InstrumentArt::Trend)
        return v < lo + h || v > hi - h;
    return v <= lo + h || v >= hi - h;
}

AlarmState::Change AlarmState::update(int owd, int channel, const AlarmInput &in, qint64 nowMs)
{
    if (owd < 1 || owd > MaxOwd || channel < 0 || channel > MaxKanal)
        return Change::None;
    Channel &c = m_channels[owd][channel];
    const bool condition = alarmCondition(in, c.alarm, m_hysteresis);
    if (condition == c.alarm) {
        c.pendingSinceMs = -1;
        return Change::None;
    }
    if (c.pendingSinceMs < 0)
        c.pendingSinceMs = nowMs;
    if (nowMs - c.pendingSinceMs < m_minDurationMs)
        return Change::None;
    c.alarm = condition;
    c.pendingSinceMs = -1;
    return condition ? Change::Raised : Change::Cleared;
}

void AlarmState::hold(int owd, int channel)
{
    if (owd >= 1 && owd <= MaxOwd && channel >= 0 && channel <= MaxKanal)
        m_channels[owd][channel].pendingSinceMs = -1;
}

void AlarmState::restore(int owd, int channel)
{
    if (owd >= 1 && owd <= MaxOwd && channel >= 0 && channel <= MaxKanal)
        m_channels[owd][channel] = Channel{true, -1};
}

void AlarmState::end(int owd, int channel)
{
    if (owd >= 1 && owd <= MaxOwd && channel >= 0 && channel <= MaxKanal)
        m_channels[owd][channel] = Channel{};
}

bool AlarmState::inAlarm(int owd, int channel) const
{
    if (owd < 1 || owd > MaxOwd || channel < 0 || channel > MaxKanal)
        return false;
    return m_channels[owd][channel].alarm;
}

int AlarmState::activeCount() const
{
    int n = 0;
    for (const auto &row : m_channels)
        for (const Channel &c : row)
            n += c.alarm;
    return n;
}

void AlarmState::reset()
{
    m_channels = {};
}

} // namespace velquor
