#include "HealthSettings.h"
#include "core/logic/SettingEinstellungen.h"

#include "core/logic/IniDatei.h"

namespace velquor {

HealthSettings HealthSettings::read(const IniDatei &ini)
{
    const QString h = QStringLiteral("Health");
    HealthSettings s;
    s.staleSeconds = qMax(0, ini.leseInt(h, QStringLiteral("StaleSeconds"), 0));
    s.powerOnFilter = ini.leseBool(h, QStringLiteral("PowerOnFilter"), true);
    s.jumpStep = qMax(0.0, ini.leseFloat(h, QStringLiteral("PowerOnJump"), 10.0));
    s.hysteresis = qMax(0.0, ini.leseFloat(h, QStringLiteral("AlarmHysteresis"), 0.0));
    s.alarmDelaySeconds = qMax(0, ini.leseInt(h, QStringLiteral("AlarmDelay"), 0));
    s.notify = ini.leseBool(h, QStringLiteral("Notify"), false);
    s.autoReconnect = SettingEinstellungen::lese(ini).autoReconnect;
    return s;
}

bool NotifyThrottle::allow(int owd, int channel, qint64 nowMs)
{
    if (owd < 0 || owd > 30 || channel < 0 || channel > 8)
        return false;
    if (m_seen[owd][channel] && nowMs - m_lastMs[owd][channel] < IntervalMs)
        return false;
    m_seen[owd][channel] = true;
    m_lastMs[owd][channel] = nowMs;
    return true;
}

} // namespace velquor
