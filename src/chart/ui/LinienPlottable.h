#pragma once
// One chart line drawn straight from its point store. QCPGraph would sort the points by X and
// QCPCurve would keep a second copy of every point; this plottable reads the store in arrival
// order (X may step back), draws only the points of the visible X range found by binary search,
// and thins dense ranges to the first, lowest, highest and last point per pixel column, so a
// replot costs one pass over the visible points and nothing is copied.

#include "chart/logic/ChartDaten.h"

#include <qcustomplot.h>

namespace velquor {

class LinienPlottable : public QCPAbstractPlottable {
    Q_OBJECT
public:
    LinienPlottable(QCPAxis *keyAxis, QCPAxis *valueAxis, const ChartDaten &daten, int index);

    int index() const { return m_index; }
    // The point nearest to pos (widget pixels) within toleranz pixels, -1 when none.
    qsizetype punktUnter(const QPointF &pos, double toleranz) const;
    // Pixel position of point i.
    QPointF pixelVon(qsizetype i) const;

    double selectTest(const QPointF &pos, bool onlySelectable, QVariant *details = nullptr) const override;
    QCPRange getKeyRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override;

    // Half the side of a point mark in pixels.
    static constexpr double MarkeHalb = 2.5;

protected:
    void draw(QCPPainter *painter) override;
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;

private:
    const ChartSerie &serie() const { return m_daten.serie(m_index); }
    QColor punktFarbe(quint32 argb) const;

    const ChartDaten &m_daten;
    int m_index;
};

} // namespace velquor
