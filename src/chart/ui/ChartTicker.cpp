#include "ChartTicker.h"

#include <cmath>

namespace velquor {

double ZeitTicker::getTickStep(const QCPRange &range)
{
    return qMax(1.0, std::round(QCPAxisTicker::getTickStep(range)));
}

QString ZeitTicker::getTickLabel(double tick, const QLocale &, QChar, int)
{
    for (int i = 0; i < ChartDaten::SerienAnzahl; ++i) {
        const ChartSerie &s = m_daten.serie(i);
        if (!s.aktiv || s.punkte.leer())
            continue;
        const qsizetype p = s.punkte.indexVonX(tick);
        if (p >= 0)
            return zeitstempelText(s.punkte.zeit(p));
    }
    return QString::number(tick, 'g', 10);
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
