#pragma once
// Texts the health features show outside their own windows: the time a device went silent or
// the link went down, and the ALARMS field of the main window.

#include <QString>
#include <QtGlobal>

namespace velquor {

// "14:32" for a moment of today (local time), else the locale's short date and the time
// ("12/03/26 14:32"), so a marking from before midnight does not read as today's.
QString sinceText(qint64 utcMs, qint64 nowUtcMs);

// The ALARMS field: how many alarms are active and how many entries the user has not
// acknowledged yet.
struct AlarmField {
    enum class Look { Quiet, Active, Unacknowledged };
    QString text;    // "ALARMS 3", "ALARMS 3 (1 NEW)"
    QString compact; // for a field too narrow for the text: "ALARMS 12 (3)"
    QString toolTip; // "3 active alarms, 1 not acknowledged"
    Look look = Look::Quiet;
};
AlarmField alarmField(int active, int unacknowledged);

} // namespace velquor
