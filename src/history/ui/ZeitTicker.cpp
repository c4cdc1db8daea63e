#include "ZeitTicker.h"
#include "history/logic/Zeitachse.h"

#include <cmath>

namespace velquor::historie {

void ZeitTicker::generate(const QCPRange &range, const QLocale &, QChar, int, QVector<double> &ticks,
                          QVector<double> *subTicks, QVector<QString> *tickLabels)
{
    ticks.clear();
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        tickLabels->clear();
    // About one label per 110 pixels leaves room for "HH:mm:ss" and a date.
    const int breite = m_achse && m_achse->axisRect() ? m_achse->axisRect()->width() : 800;
    const int anzahl = std::max(2, breite / 110);
    const auto v = zeitachse(qint64(std::floor(range.lower * 1000.0)), qint64(std::ceil(range.upper * 1000.0)), anzahl);
    for (const Teilstrich &s : v) {
        ticks.append(double(s.t) / 1000.0);
        if (tickLabels)
            tickLabels->append(s.text);
    }
}

} // namespace velquor::historie
