#include "HealthSettings.h"

#include "core/logic/IniDatei.h"
#include "core/logic/OwdTabellen.h"
#include "core/logic/SettingEinstellungen.h"
#include "core/logic/VisuSetup.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace velquor {

const Einstellungstabelle<HealthSettings> &HealthSettings::table()
{
    using T = Einstellungstabelle<HealthSettings>;
    using H = HealthSettings;
    // Mute is one text for a set of channels.
    static const T::Eigen mute{
        [](H &s) { s.muted.clear(); },
        [](const IniDatei &ini, const QString &section, const QString &name, H &s) {
            s.muted = parseMuteList(ini.leseText(section, name, QString()));
        },
        [](IniDatei &ini, const QString &section, const QString &name, const H &s) {
            ini.schreibeText(section, name, muteListText(s.muted));
        },
    };
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    static const T t(QStringLiteral("Health"), {
        {QStringLiteral("StaleSeconds"), T::Zahl{&H::staleSeconds, 0, 0, INT_MAX, T::Ausserhalb::Grenze}},
        {QStringLiteral("PowerOnFilter"), T::Wahr{&H::powerOnFilter, true}},
        {QStringLiteral("PowerOnJump"), T::Gleitzahl{&H::jumpStep, 10.0, 0.0, unbounded, T::Ausserhalb::Grenze}},
        {QStringLiteral("AlarmHysteresis"), T::Gleitzahl{&H::hysteresis, 0.0, 0.0, unbounded, T::Ausserhalb::Grenze}},
        {QStringLiteral("AlarmDelay"), T::Zahl{&H::alarmDelaySeconds, 0, 0, INT_MAX, T::Ausserhalb::Grenze}},
        {QStringLiteral("Notify"), T::Wahr{&H::notify, false}},
        {QStringLiteral("Mute"), mute},
    });
    return t;
}

HealthSettings HealthSettings::read(const IniDatei &ini)
{
    HealthSettings s = table().lese(ini);
    s.autoReconnect = SettingEinstellungen::lese(ini).autoReconnect;
    return s;
}

void HealthSettings::write(IniDatei &ini) const
{
    table().schreibe(ini, *this);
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
