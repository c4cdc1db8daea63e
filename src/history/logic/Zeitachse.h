#pragma once
// Ticks and labels of a wall-clock time axis in local time: the step fits the range (seconds to
// years), ticks sit on round local times (whole minutes, hours, local midnight, the first of a
// month), and the date is added below the time where it changes, once.

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <vector>

namespace velquor::historie {

struct Teilstrich {
    qint64 t; // UTC ms
    QString text;
};

// At most maxStriche ticks in [von, bis] (UTC ms).
std::vector<Teilstrich> zeitachse(qint64 von, qint64 bis, int maxStriche,
                                  const QTimeZone &zone = QTimeZone::systemTimeZone(),
                                  const QLocale &locale = QLocale());

} // namespace velquor::historie
