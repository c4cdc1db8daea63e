#pragma once
// Axis labels of the main chart: the bottom axis puts its ticks on point positions and shows the
// arrival time of the point at each (made only for the ticks shown), the value axes use their
// value format.

#include "chart/logic/ChartDaten.h"

#include <qcustomplot.h>

namespace velquor {

class ZeitTicker : public QCPAxisTicker {
public:
    explicit ZeitTicker(const ChartDaten &daten) : m_daten(daten) {}

protected:
    // Sample numbers are whole numbers, so are the ticks.
    double getTickStep(const QCPRange &range) override;
    // Only where a shown line has a point: a position without one would have no time to show.
    QVector<double> createTickVector(double tickStep, const QCPRange &range) override;
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override;

private:
    const ChartDaten &m_daten;
};

class WerteTicker : public QCPAxisTicker {
public:
    WerteTicker(const ChartDaten &daten, bool rechts) : m_daten(daten), m_rechts(rechts) {}

protected:
    // The right axis steps by at least 1.
    double getTickStep(const QCPRange &range) override;
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override;

private:
    const ChartDaten &m_daten;
    bool m_rechts;
};

} // namespace velquor
