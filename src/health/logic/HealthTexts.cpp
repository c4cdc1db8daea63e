#include "HealthTexts.h"

#include <QDateTime>
#include <QLocale>

namespace velquor {

QString sinceText(qint64 utcMs, qint64 nowUtcMs)
{
    const QDateTime then = QDateTime::fromMSecsSinceEpoch(utcMs).toLocalTime();
    const QLocale locale;
    const QString time = locale.toString(then.time(), QStringLiteral("hh:mm"));
    if (then.date() == QDateTime::fromMSecsSinceEpoch(nowUtcMs).toLocalTime().date())
        return time;
    return locale.toString(then.date(), QLocale::ShortFormat) + u' ' + time;
}

AlarmField alarmField(int active, int unacknowledged)
{
    AlarmField f;
    f.text = QStringLiteral("ALARMS %1").arg(active);
    f.compact = f.text;
    f.toolTip = active == 1 ? QStringLiteral("1 active alarm") : QStringLiteral("%1 active alarms").arg(active);
    if (unacknowledged > 0) {
        f.text += QStringLiteral(" (%1 NEW)").arg(unacknowledged);
        f.compact += QStringLiteral(" (%1)").arg(unacknowledged);
        f.toolTip += QStringLiteral(", %1 not acknowledged").arg(unacknowledged);
        f.look = AlarmField::Look::Unacknowledged;
    } else if (active > 0) {
        f.look = AlarmField::Look::Active;
    }
    return f;
}

} // namespace velquor
