#include "ChartTicker.h"
#include "chart/logic/ZeitAchse.h"

#include <cmath>

namespace velquor {

double ZeitTicker::getTickStep(const QCPRange &range)
{
    return qMax(1.0, std::round(QCPAxisTicker::getTickStep(range)));
}

QVector<double> ZeitTicker::createTickVector(double tickStep, const QCPRange &range)
{
    return ticksAufPunkten(m_daten, QCPAxisTicker::createTickVector(tickStep, range), tickStep, range.lower,
                           range.upper);
}

QString ZeitTicker::getTickLabel(double tick, const QLocale &, QChar, int)
{
    const std::optional<qint64> zeit = zeitBeiX(m_daten, tick);
    return zeit ? zeitstempelText(*zeit) : QString();
}

double WerteTicker::getTickStep(const QCPRange &range)
{
    const double schritt = QCPAxisTicker::getTickStep(range);
    return m_rechts ? qMax(1.0, schritt) : schritt;
}

QString WerteTicker::getTickLabel(double tick, const QLocale &, QChar, int)
{
    return formatiereWert(tick, m_daten.achse(m_rechts).werteFormat);
}

} // namespace velquor
