#pragma once
// The history chart's time axis: keys are UTC seconds, ticks and labels come from zeitachse().

#include <qcustomplot.h>

namespace velquor::historie {

class ZeitTicker : public QCPAxisTicker {
public:
    explicit ZeitTicker(QCPAxis *achse) : m_achse(achse) {}
    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks, QVector<QString> *tickLabels) override;

private:
    QCPAxis *m_achse;
};

} // namespace velquor::historie
