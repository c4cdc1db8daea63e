#include "LinienPlottable.h"

#include <algorithm>
#include <cmath>

namespace velquor {

namespace {

// A linear map from axis values to pixels.
struct Abbildung {
    double a = 1, b = 0;
    Abbildung(const QCPAxis *achse)
    {
        const QCPRange r = achse->range();
        const double p0 = achse->coordToPixel(r.lower), p1 = achse->coordToPixel(r.upper);
        a = (p1 - p0) / (r.upper - r.lower);
        b = p0 - a * r.lower;
    }
    // Far-off neighbours of the visible range are kept within what QPainter draws safely.
    double operator()(double v) const { return qBound(-1e6, a * v + b, 1e6); }
};

// The colour moved towards white by anteil (0..1); works for black too.
QColor mische(const QColor &c, double anteil, int alpha)
{
    return QColor(int(c.red() + (255 - c.red()) * anteil), int(c.green() + (255 - c.green()) * anteil),
                  int(c.blue() + (255 - c.blue()) * anteil), alpha);
}

} // namespace

LinienPlottable::LinienPlottable(QCPAxis *keyAxis, QCPAxis *valueAxis, const ChartDaten &daten, int index)
    : QCPAbstractPlottable(keyAxis, valueAxis), m_daten(daten), m_index(index)
{
    setSelectable(QCP::stNone);
    setAntialiasedFill(false);
}

QColor LinienPlottable::punktFarbe(quint32 argb) const
{
    // The null colour (nothing chosen) draws in the series colour.
    return QColor::fromRgba(argb ? argb : serie().farbe);
}

QPointF LinienPlottable::pixelVon(qsizetype i) const
{
    const LinienSpeicher &p = serie().punkte;
    return QPointF(mKeyAxis->coordToPixel(p.x(i)), mValueAxis->coordToPixel(p.y(i)));
}

qsizetype LinienPlottable::punktUnter(const QPointF &pos, double toleranz) const
{
    const LinienSpeicher &p = serie().punkte;
    if (p.leer() || !mKeyAxis || !mValueAxis)
        return -1;
    const double k1 = mKeyAxis->pixelToCoord(pos.x() - toleranz);
    const double k2 = mKeyAxis->pixelToCoord(pos.x() + toleranz);
    const qsizetype von = p.ersterAb(qMin(k1, k2));
    const qsizetype bis = p.endeNach(qMax(k1, k2));
    qsizetype beste = -1;
    double besterAbstand = 2 * toleranz * toleranz + 1;
    for (qsizetype i = von; i < bis; ++i) {
        const QPointF q = pixelVon(i) - pos;
        if (std::abs(q.x()) > toleranz || std::abs(q.y()) > toleranz)
            continue;
        const double d = q.x() * q.x() + q.y() * q.y();
        if (d < besterAbstand) {
            besterAbstand = d;
            beste = i;
        }
    }
    return beste;
}

double LinienPlottable::selectTest(const QPointF &pos, bool onlySelectable, QVariant *details) const
{
    if ((onlySelectable && mSelectable == QCP::stNone) || !visible())
        return -1;
    const double tol = mParentPlot ? mParentPlot->selectionTolerance() : 8;
    const qsizetype i = punktUnter(pos, tol);
    if (i < 0)
        return -1;
    if (details)
        *details = QVariant::fromValue(qlonglong(i));
    return QLineF(pixelVon(i), pos).length();
}

QCPRange LinienPlottable::getKeyRange(bool &foundRange, QCP::SignDomain) const
{
    const LinienSpeicher &p = serie().punkte;
    foundRange = !p.leer();
    return foundRange ? QCPRange(p.minX(), p.maxX()) : QCPRange();
}

QCPRange LinienPlottable::getValueRange(bool &foundRange, QCP::SignDomain, const QCPRange &inKeyRange) const
{
    const LinienSpeicher &p = serie().punkte;
    qsizetype von = 0, bis = p.anzahl();
    if (inKeyRange != QCPRange()) {
        von = p.ersterAb(inKeyRange.lower);
        bis = p.endeNach(inKeyRange.upper);
    }
    double lo = 0, hi = 0;
    foundRange = p.yBereich(von, bis, lo, hi);
    return QCPRange(lo, hi);
}

void LinienPlottable::draw(QCPPainter *painter)
{
    const ChartSerie &s = serie();
    const LinienSpeicher &p = s.punkte;
    if (!mKeyAxis || !mValueAxis || p.leer())
        return;
    const QCPRange kr = mKeyAxis->range();
    qsizetype von = p.ersterAb(kr.lower);
    qsizetype bis = p.endeNach(kr.upper);
    // One neighbour on each side, so the line runs into the view from outside.
    if (von > 0)
        --von;
    if (bis < p.anzahl())
        ++bis;
    if (von >= bis)
        return;

    const Abbildung px(mKeyAxis.data()), py(mValueAxis.data());
    const bool dicht = double(bis - von) > 2.0 * qMax(1, clipRect().width());
    const double tiefe = m_daten.view3D() ? 4.0 * s.tiefe : 0.0;
    painter->setAntialiasing(!dicht);

    QPolygonF linie;
    QVector<QRectF> marken;
    auto marke = [&](double x, double y) {
        marken.append(QRectF(x - MarkeHalb, y - MarkeHalb, 2 * MarkeHalb, 2 * MarkeHalb));
    };

    // Each run of one colour is drawn on its own, starting at the last point of the run
    // before, so the line stays connected.
    const auto &laeufe = p.farbLaeufe();
    auto lauf = std::upper_bound(laeufe.begin(), laeufe.end(), von,
                                 [](qsizetype v, const LinienSpeicher::FarbLauf &l) { return v < l.ab; });
    if (lauf != laeufe.begin())
        --lauf;
    for (; lauf != laeufe.end() && lauf->ab < bis; ++lauf) {
        const qsizetype a = qMax(lauf->ab, von);
        const qsizetype b = std::next(lauf) == laeufe.end() ? bis : qMin(std::next(lauf)->ab, bis);
        const qsizetype start = a > von ? a - 1 : a;
        linie.clear();
        marken.clear();

        if (!dicht) {
            linie.reserve(b - start);
            p.fuerAbschnitte(start, b, [&](const double *x, const double *y, qsizetype, qsizetype n) {
                for (qsizetype k = 0; k < n; ++k) {
                    const double X = px(x[k]), Y = py(y[k]);
                    linie.append(QPointF(X, Y));
                    marke(X, Y);
                }
            });
        } else {
            // Per pixel column: first, lowest, highest and last point, in that order.
            bool offen = false;
            double spalte = 0, X0 = 0, ersterY = 0, minY = 0, maxY = 0, letzterY = 0;
            auto schliessen = [&] {
                if (!offen)
                    return;
                linie.append(QPointF(X0, ersterY));
                if (minY != maxY) {
                    linie.append(QPointF(X0, minY));
                    linie.append(QPointF(X0, maxY));
                    marke(X0, minY);
                    marke(X0, maxY);
                } else {
                    marke(X0, minY);
                }
                if (letzterY != linie.last().y())
                    linie.append(QPointF(X0, letzterY));
            };
            p.fuerAbschnitte(start, b, [&](const double *x, const double *y, qsizetype, qsizetype n) {
                for (qsizetype k = 0; k < n; ++k) {
                    const double X = px(x[k]), Y = py(y[k]);
                    const double sp = std::floor(X);
                    if (!offen || sp != spalte) {
                        schliessen();
                        offen = true;
                        spalte = sp;
                        X0 = X;
                        ersterY = minY = maxY = letzterY = Y;
                    } else {
                        minY = qMin(minY, Y);
                        maxY = qMax(maxY, Y);
                        letzterY = Y;
                    }
                }
            });
            schliessen();
        }

        const QColor c = punktFarbe(lauf->farbe);
        if (tiefe > 0 && linie.size() > 0) {
            // Our depth effect for the 3D view: a ribbon from the line back to a copy of it
            // shifted up and to the right by the series depth.
            const QPointF versatz(tiefe, -tiefe);
            QPolygonF band = linie;
            band.reserve(2 * linie.size());
            for (qsizetype k = linie.size() - 1; k >= 0; --k)
                band.append(linie[k] + versatz);
            painter->setPen(Qt::NoPen);
            painter->setBrush(mische(c, 0.55, 170));
            painter->drawPolygon(band, Qt::WindingFill);
            painter->setPen(QPen(mische(c, 0.3, 255), 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawPolyline(linie.translated(versatz));
        }
        QPen stift(c);
        stift.setWidthF(s.stiftBreite);
        painter->setPen(stift);
        painter->setBrush(Qt::NoBrush);
        painter->drawPolyline(linie);
        painter->setPen(QPen(c.darker(160), 1));
        painter->setBrush(c);
        painter->drawRects(marken);
    }
}

void LinienPlottable::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
    const QColor c = QColor::fromRgba(serie().farbe);
    painter->setAntialiasing(false);
    QPen stift(c);
    stift.setWidthF(serie().stiftBreite);
    painter->setPen(stift);
    painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
    painter->setPen(QPen(c.darker(160), 1));
    painter->setBrush(c);
    painter->drawRect(QRectF(rect.center().x() - MarkeHalb, rect.center().y() - MarkeHalb, 2 * MarkeHalb, 2 * MarkeHalb));
}

} // namespace velquor
