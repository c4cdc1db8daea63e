#include "LinienPlottable.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace velquor {

namespace {

// Threads of their own for the thinning, so that a replot waits only for its own work.
Q_GLOBAL_STATIC(QThreadPool, ausduennHelfer)

// The colour moved towards white by anteil (0..1); works for black too.
QColor mische(const QColor &c, double anteil, int alpha)
{
    return QColor(int(c.red() + (255 - c.red()) * anteil), int(c.green() + (255 - c.green()) * anteil),
                  int(c.blue() + (255 - c.blue()) * anteil), alpha);
}

// Rows of column x that the line from (xa, ya) to (xb, yb) covers on the side of a, and on the
// side of b, when b lies in the next pixel column: split where it crosses into that column.
struct Uebergang {
    int aVon, aBis, bVon, bBis; // rows, both ends included; aVon > aBis: none
};
Uebergang uebergang(double xa, double ya, double xb, double yb)
{
    const double grenze = std::floor(xb);
    const double yc = ya + (yb - ya) * (grenze - xa) / (xb - xa);
    const int a = int(std::floor(ya)), c = int(std::floor(yc)), b = int(std::floor(yb));
    if (yb >= ya)
        return {a, c - 1, c, b};
    return {c + 1, a, b, c};
}

} // namespace

bool LinienPlottable::zeichneSpalten(QPainter *painter, const std::vector<PixelSpalte> &spalten, const QColor &c,
                                     const QList<QPointF> &marken)
{
    // One span per pixel column: its points from lowest to highest and the parts of the lines
    // to its neighbours that fall into it, as the aliased polyline through first, lowest,
    // highest and last point covers them (an end may differ by a pixel). Only for a pen of one
    // pixel, an opaque colour and a painter that does not scale and paints over.
    const QTransform &tr = painter->transform();
    if (serie().stiftBreite > 1 || c.alpha() != 255 || tr.type() > QTransform::TxTranslate || tr.dx() != std::floor(tr.dx())
        || tr.dy() != std::floor(tr.dy()) || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    m_spannen.clear();
    m_spannen.reserve(spalten.size());
    m_spruenge.clear();
    const double grenze = 1e6;
    for (size_t k = 0; k < spalten.size(); ++k) {
        const PixelSpalte &sp = spalten[k];
        const int x = int(std::floor(sp.x));
        int von = int(std::floor(sp.minY)), bis = int(std::floor(sp.maxY));
        if (k > 0) {
            const PixelSpalte &vor = spalten[k - 1];
            if (int(std::floor(vor.x)) + 1 == x) {
                const Uebergang u = uebergang(vor.x, vor.letzterY, sp.x, sp.ersterY);
                von = std::min(von, u.bVon);
                bis = std::max(bis, u.bBis);
                if (u.aVon <= u.aBis && !m_spannen.empty()) {
                    Spanne &r = m_spannen.back();
                    r.von = std::min(r.von, u.aVon);
                    r.bis = std::max(r.bis, u.aBis);
                }
            } else {
                m_spruenge.append(QLineF(vor.x, vor.letzterY, sp.x, sp.ersterY)); // a gap, or X stepped back
            }
        }
        if (std::abs(sp.minY) < grenze && std::abs(sp.maxY) < grenze)
            m_spannen.push_back({x, von, bis});
    }
    // The spans are set into a picture of their bounding box, clipped as the painter clips,
    // and that is drawn once: the pixels of drawRects, without its cost per row of each span.
    // The marks go into the same picture after the spans (all fills, then all rings, as
    // MarkenStempel draws them), unless lines between distant columns come in between.
    const bool mitMarken = m_spruenge.isEmpty();
    QRect kasten;
    if (!m_spannen.empty()) {
        int x0 = m_spannen.front().x, x1 = x0, y0 = m_spannen.front().von, y1 = m_spannen.front().bis;
        for (const Spanne &r : m_spannen) {
            x0 = std::min(x0, r.x);
            x1 = std::max(x1, r.x);
            y0 = std::min(y0, r.von);
            y1 = std::max(y1, r.bis);
        }
        kasten = QRect(QPoint(x0, y0), QPoint(x1, y1));
    }
    if (mitMarken)
        kasten |= MarkenStempel::umfang(marken);
    if (painter->hasClipping())
        kasten &= painter->clipBoundingRect().toAlignedRect();
    if (!kasten.isEmpty()) {
        if (m_bild.width() < kasten.width() || m_bild.height() < kasten.height())
            m_bild = QImage(kasten.size().expandedTo(m_bild.size()), QImage::Format_ARGB32_Premultiplied);
        const qsizetype zeile = m_bild.bytesPerLine() / 4;
        quint32 *bits = reinterpret_cast<quint32 *>(m_bild.bits());
        for (int y = 0; y < kasten.height(); ++y)
            std::fill_n(bits + y * zeile, kasten.width(), 0u);
        const quint32 farbe = qPremultiply(c.rgba());
        for (const Spanne &r : m_spannen) {
            if (r.x < kasten.left() || r.x > kasten.right())
                continue;
            const int von = std::max(r.von, kasten.top()), bis = std::min(r.bis, kasten.bottom());
            quint32 *p = bits + qsizetype(von - kasten.top()) * zeile + (r.x - kasten.left());
            for (int y = von; y <= bis; ++y, p += zeile)
                *p = farbe;
        }
        if (mitMarken)
            MarkenStempel::setze(bits, zeile, kasten, marken, farbe, qPremultiply(c.darker(160).rgba()));
        painter->drawImage(kasten.topLeft(), m_bild, QRect(QPoint(0, 0), kasten.size()));
    }
    if (!m_spruenge.isEmpty()) {
        QPen stift(c);
        stift.setWidthF(serie().stiftBreite);
        painter->setPen(stift);
        painter->setBrush(Qt::NoBrush);
        painter->drawLines(m_spruenge);
    }
    if (!mitMarken)
        m_stempel.zeichne(painter, marken, c);
    return true;
}

PixelAbbildung LinienPlottable::abbildung(const QCPAxis *achse)
{
    const QCPRange r = achse->range();
    const double p0 = achse->coordToPixel(r.lower), p1 = achse->coordToPixel(r.upper);
    PixelAbbildung m;
    m.a = (p1 - p0) / (r.upper - r.lower);
    m.b = p0 - m.a * r.lower;
    return m;
}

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

bool LinienPlottable::sicht(Sicht &v) const
{
    const LinienSpeicher &p = serie().punkte;
    if (!mKeyAxis || !mValueAxis || p.leer())
        return false;
    const QCPRange kr = mKeyAxis->range();
    v.von = p.ersterAb(kr.lower);
    v.bis = p.endeNach(kr.upper);
    // One neighbour on each side, so the line runs into the view from outside.
    if (v.von > 0)
        --v.von;
    if (v.bis < p.anzahl())
        ++v.bis;
    if (v.von >= v.bis)
        return false;
    v.anzahl = p.anzahl();
    v.px = abbildung(mKeyAxis.data());
    v.py = abbildung(mValueAxis.data());
    v.dicht = double(v.bis - v.von) > 2.0 * qMax(1, clipRect().width());
    return true;
}

template <typename F> void LinienPlottable::fuerLaeufe(const Sicht &v, F &&f) const
{
    const auto &laeufe = serie().punkte.farbLaeufe();
    auto lauf = std::upper_bound(laeufe.begin(), laeufe.end(), v.von,
                                 [](qsizetype i, const LinienSpeicher::FarbLauf &l) { return i < l.ab; });
    if (lauf != laeufe.begin())
        --lauf;
    for (; lauf != laeufe.end() && lauf->ab < v.bis; ++lauf) {
        const qsizetype a = qMax(lauf->ab, v.von);
        const qsizetype b = std::next(lauf) == laeufe.end() ? v.bis : qMin(std::next(lauf)->ab, v.bis);
        f(a > v.von ? a - 1 : a, b, lauf->farbe);
    }
}

void LinienPlottable::alleVorbereiten(QCustomPlot *plot)
{
    struct Aufgabe {
        const LinienSpeicher *p;
        qsizetype start, b;
        PixelAbbildung px, py;
        std::vector<PixelSpalte> *aus;
    };
    QList<Aufgabe> aufgaben;
    for (int i = 0; i < plot->plottableCount(); ++i) {
        auto *l = qobject_cast<LinienPlottable *>(plot->plottable(i));
        Sicht v;
        if (!l || !l->realVisibility() || !l->sicht(v) || !v.dicht)
            continue;
        qsizetype n = 0;
        l->fuerLaeufe(v, [&](qsizetype, qsizetype, quint32) { ++n; });
        if (qsizetype(l->m_vorab.size()) < n)
            l->m_vorab.resize(n);
        n = 0;
        l->fuerLaeufe(v, [&](qsizetype start, qsizetype b, quint32) {
            aufgaben.append({&l->serie().punkte, start, b, v.px, v.py, &l->m_vorab[n++]});
        });
        l->m_vorabSicht = v;
        l->m_vorabGueltig = true;
    }
    // The lines only read their stores, each writes its own columns; this thread waits.
    std::atomic<qsizetype> naechste{0};
    auto arbeite = [&] {
        for (qsizetype k; (k = naechste++) < aufgaben.size();) {
            const Aufgabe &a = aufgaben[k];
            duenneAus(*a.p, a.start, a.b, a.px, a.py, *a.aus);
        }
    };
    const int helfer = int(qMin<qsizetype>(QThread::idealThreadCount() - 1, aufgaben.size() - 1));
    QSemaphore fertig;
    for (int h = 0; h < helfer; ++h)
        ausduennHelfer()->start([&] {
            arbeite();
            fertig.release();
        });
    arbeite();
    fertig.acquire(qMax(helfer, 0));
}

void LinienPlottable::draw(QCPPainter *painter)
{
    const ChartSerie &s = serie();
    const LinienSpeicher &p = s.punkte;
    Sicht v;
    if (!sicht(v))
        return;
    if (v.dicht && s_alleVorab && !(m_vorabGueltig && m_vorabSicht == v))
        alleVorbereiten(mParentPlot);
    const bool vorab = v.dicht && m_vorabGueltig && m_vorabSicht == v;
    m_vorabGueltig = false; // used once

    const PixelAbbildung &px = v.px, &py = v.py;
    const bool dicht = v.dicht;
    const double tiefe = m_daten.view3D() ? 4.0 * s.tiefe : 0.0;
    painter->setAntialiasing(!dicht);

    QPolygonF &linie = m_linie;
    QList<QPointF> &marken = m_marken; // centres of the point marks
    auto marke = [&](double x, double y) { marken.append(QPointF(x, y)); };

    // Each run of one colour is drawn on its own.
    qsizetype laufNr = 0;
    fuerLaeufe(v, [&](qsizetype start, qsizetype b, quint32 farbe) {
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
            if (!vorab)
                duenneAus(p, start, b, px, py, m_spalten);
            const std::vector<PixelSpalte> &spalten = vorab ? m_vorab[laufNr] : m_spalten;
            if (tiefe == 0 && s_spannen) {
                marken.reserve(2 * qsizetype(spalten.size()));
                for (const PixelSpalte &sp : spalten) {
                    marke(sp.x, sp.minY);
                    if (sp.minY != sp.maxY)
                        marke(sp.x, sp.maxY);
                }
                if (zeichneSpalten(painter, spalten, punktFarbe(farbe), marken)) {
                    ++laufNr;
                    return;
                }
                marken.clear();
            }
            linie.reserve(4 * qsizetype(spalten.size()));
            marken.reserve(2 * qsizetype(spalten.size()));
            for (const PixelSpalte &sp : spalten) {
                linie.append(QPointF(sp.x, sp.ersterY));
                if (sp.minY != sp.maxY) {
                    linie.append(QPointF(sp.x, sp.minY));
                    linie.append(QPointF(sp.x, sp.maxY));
                    marke(sp.x, sp.minY);
                    marke(sp.x, sp.maxY);
                } else {
                    marke(sp.x, sp.minY);
                }
                if (sp.letzterY != linie.last().y())
                    linie.append(QPointF(sp.x, sp.letzterY));
            }
        }
        ++laufNr;

        const QColor c = punktFarbe(farbe);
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
        m_stempel.zeichne(painter, marken, c);
    });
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
