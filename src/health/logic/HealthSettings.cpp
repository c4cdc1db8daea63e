#include "HealthSettings.h"

#include "core/logic/IniDatei.h"
#include "core/logic/OwdTabellen.h"
#include "core/logic/SettingEinstellungen.h"
#include "core/logic/VisuSetup.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace velquor {

namespace {
const QString Section = QStringLiteral("Health");
}

HealthSettings HealthSettings::read(const IniDatei &ini)
{
    HealthSettings s;
    s.staleSeconds = qMax(0, ini.leseInt(Section, QStringLiteral("StaleSeconds"), 0));
    s.powerOnFilter = ini.leseBool(Section, QStringLiteral("PowerOnFilter"), true);
    s.jumpStep = qMax(0.0, ini.leseFloat(Section, QStringLiteral("PowerOnJump"), 10.0));
    s.hysteresis = qMax(0.0, ini.leseFloat(Section, QStringLiteral("AlarmHysteresis"), 0.0));
    s.alarmDelaySeconds = qMax(0, ini.leseInt(Section, QStringLiteral("AlarmDelay"), 0));
    s.notify = ini.leseBool(Section, QStringLiteral("Notify"), false);
    s.muted = parseMuteList(ini.leseText(Section, QStringLiteral("Mute"), QString()));
    s.autoReconnect = SettingEinstellungen::lese(ini).autoReconnect;
    return s;
}

void HealthSettings::write(IniDatei &ini) const
{
    ini.schreibeInt(Section, QStringLiteral("StaleSeconds"), staleSeconds);
    ini.schreibeBool(Section, QStringLiteral("PowerOnFilter"), powerOnFilter);
    ini.schreibeFloat(Section, QStringLiteral("PowerOnJump"), jumpStep);
    ini.schreibeFloat(Section, QStringLiteral("AlarmHysteresis"), hysteresis);
    ini.schreibeInt(Section, QStringLiteral("AlarmDelay"), alarmDelaySeconds);
    ini.schreibeBool(Section, QStringLiteral("Notify"), notify);
    ini.schreibeText(Section, QStringLiteral("Mute"), muteListText(muted));
}

bool HealthSettings::save(const QString &pfadDateienIntern, const QString &pfadExe) const
{
    return aendereVisuSetup(pfadDateienIntern, pfadExe, [this](IniDatei &ini) { write(ini); })
        == VisuSetupAenderung::Gespeichert;
}

std::set<std::pair<int, int>> HealthSettings::parseMuteList(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    static const QRegularExpression item(QStringLiteral("^(\\d{1,2})\\.(\\d)$"));
    std::set<std::pair<int, int>> out;
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = item.match(part);
        if (!m.hasMatch())
            continue;
        const int owd = m.captured(1).toInt();
        const int channel = m.captured(2).toInt();
        if (OwdTabellen::gueltigeOwd(owd) && channel >= 0 && channel <= MaxKanal)
            out.insert({owd, channel == 0 ? 1 : channel});
    }
    return out;
}

QString HealthSettings::muteListText(const std::set<std::pair<int, int>> &muted)
{
    QStringList parts;
    for (const auto &[owd, channel] : muted)
        parts << QStringLiteral("%1.%2").arg(owd).arg(channel);
    return parts.join(u',');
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
