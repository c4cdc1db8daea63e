/*
 * Stamps square marks onto a chart. zeichne picks the way per call: drawRects through
 * zeichneEinzeln, whole-pixel strips through zeichneStreifen, or ready pictures from bild. Both
 * fast ways work in device pixels with the painter's move added by hand, and reuse buffers or
 * pictures kept in the object. umfang and setze follow the strip way's geometry without a painter,
 * the first giving the area covered, the second writing into the caller's pixels.
 */
#include "MarkenStempel.h"

#include <QPainter>
#include <QPen>
#include <climits>
#include <cmath>
#include <cstring>

namespace velquor {

namespace {

QRectF marke(const QPointF &m)
{
    return QRectF(m.x() - MarkenStempel::MarkeHalb, m.y() - MarkenStempel::MarkeHalb,
                  2 * MarkenStempel::MarkeHalb, 2 * MarkenStempel::MarkeHalb);
}

} // namespace

void MarkenStempel::zeichneEinzeln(QPainter *painter, const QList<QPointF> &mitten, const QColor &farbe)
{
    QList<QRectF> rechtecke;
    rechtecke.reserve(mitten.size());
    for (const QPointF &m : mitten)
        rechtecke.append(marke(m));
    painter->setPen(QPen(farbe.darker(160), 1));
    painter->setBrush(farbe);
    painter->drawRects(rechtecke);
}

void MarkenStempel::zeichne(QPainter *painter, const QList<QPointF> &mitten, const QColor &farbe)
{
    if (mitten.isEmpty())
        return;
    // QCustomPlot's painter moves by half a pixel while it antialiases; a move is fine, a scale
    // (high-DPI screens) is left to drawRects.
    const QTransform t = painter->deviceTransform();
    // The strip way overwrites fill with ring and takes the plain colour as a premultiplied one,
    // which equals blending only when it is opaque. Rotation and shear also rank above TxTranslate
    // and go to drawRects.
    if (farbe.alpha() != 255 || t.type() > QTransform::TxTranslate
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
        m_weg = Weg::Einzeln;
        zeichneEinzeln(painter, mitten, farbe);
        return;
    }
    const bool glatt = painter->testRenderHint(QPainter::Antialiasing);
    const QRgb argb = farbe.rgba();
    // From here on in device pixels. Far-off marks are not drawn (nor would drawRects show
    // them); this keeps the whole-pixel positions within int.
    const QTransform welt = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    const QRectF clip = painter->hasClipping() ? painter->clipBoundingRect() : QRectF();
    // Widened so that a mark centred just outside the clip still shows the part reaching in. An
    // empty clip counts as none.
    const QRect sichtbar = (clip.isEmpty() ? QRectF(-1e5, -1e5, 2e5, 2e5) : clip).toAlignedRect().adjusted(-Groesse, -Groesse, Groesse, Groesse);
    const QPointF versatz(t.dx(), t.dy());

    if (!glatt) {
        m_weg = Weg::Streifen;
        zeichneStreifen(painter, mitten, versatz, sichtbar, argb, farbe.darker(160).rgba());
    } else {
        m_weg = Weg::Bilder;
        for (bool rand : {false, true}) {
            for (const QPointF &m : mitten) {
                const QPointF d = m + versatz;
                if (!sichtbar.contains(d.toPoint()))
                    continue;
                const double fx = std::floor(d.x()), fy = std::floor(d.y());
                // Splits the position into a whole pixel and the nearest eighth: x = 12.30 gives
                // fx = 12 and qx = floor(2.4 + 0.5) = 2, so the picture starts at column 7 and its
                // centre lies at 7 + 5 + 2/8 = 12.25.
                int qx = int(std::floor((d.x() - fx) * Stufen + 0.5)), qy = int(std::floor((d.y() - fy) * Stufen + 0.5));
                int px = int(fx) - Mitte, py = int(fy) - Mitte;
                // Rounding can reach a full pixel: 12.97 gives qx = 8, which becomes step 0 of
                // pixel 13. Without the carry bild would get a step outside 0..7.
                if (qx == Stufen) {
                    qx = 0;
                    ++px;
                }
                if (qy == Stufen) {
                    qy = 0;
                    ++py;
                }
                painter->drawImage(QPoint(px, py), bild(argb, rand, qx, qy));
            }
        }
    }
    painter->setWorldTransform(welt);
}

// Sorts the marks into strips by counting, then paints the strips that have any. m_ganz, m_anzahl
// and m_liste are rebuilt on each call.
void MarkenStempel::zeichneStreifen(QPainter *painter, const QList<QPointF> &mitten, QPointF versatz,
                                    const QRect &sichtbar, QRgb fuellung, QRgb rand)
{
    // drawRects without antialiasing puts a mark at the whole pixel nearest to its centre, the
    // next one from half a pixel on: a ring over the columns and rows c - 3 .. c + 2, the fill
    // over c - 2 .. c + 1 (tests/chart/tst_markenstempel.cpp compares).
    static_assert(MarkeHalb == 2.5, "the squares below are those of a mark of side 5");
    m_ganz.clear();
    int x0 = INT_MAX, x1 = INT_MIN;
    for (const QPointF &m : mitten) {
        // floor keeps the rounding rule the same below zero, where a cast would cut towards zero:
        // 12.5 becomes 13, 12.49 becomes 12 and -2.6 becomes -3.
        const QPoint c(int(std::floor(m.x() + versatz.x() + 0.5)), int(std::floor(m.y() + versatz.y() + 0.5)));
        if (!sichtbar.contains(c))
            continue;
        m_ganz.append(c);
        x0 = qMin(x0, c.x());
        x1 = qMax(x1, c.x());
    }
    if (m_ganz.isEmpty())
        return;
    // The strips a mark touches (one or two), counted, then the marks listed strip by strip in
    // their order.
    const int links = x0 - 3;
    // With x0 = 10 and x1 = 100, links is 7 and 96 >> 6 gives two strips, from columns 7 and 71.
    // x1 + 3 is one past the last pixel, so an exact multiple of 64 adds an empty strip, which the
    // drawing loop skips.
    const int streifen = ((x1 + 3 - links) >> StreifenBits) + 1;
    m_anzahl.fill(0, streifen + 1);
    auto ersterStreifen = [&](const QPoint &c) { return (c.x() - 3 - links) >> StreifenBits; };
    auto letzterStreifen = [&](const QPoint &c) { return (c.x() + 2 - links) >> StreifenBits; };
    // Counts go in one place further on, so after summing, m_anzahl[s] is where strip s begins in
    // m_liste and m_anzahl[s + 1] where it ends: counts 2 and 3 are stored as 0, 2, 3 and become
    // 0, 2, 5.
    for (const QPoint &c : std::as_const(m_ganz))
        for (int s = ersterStreifen(c); s <= letzterStreifen(c); ++s)
            ++m_anzahl[s + 1];
    for (int s = 0; s < streifen; ++s)
        m_anzahl[s + 1] += m_anzahl[s];
    m_liste.resize(m_anzahl[streifen]);
    {
        QList<int> stelle = m_anzahl;
        for (int k = 0; k < m_ganz.size(); ++k)
            for (int s = ersterStreifen(m_ganz[k]); s <= letzterStreifen(m_ganz[k]); ++s)
                m_liste[stelle[s]++] = k;
    }

    const int breite = 1 << StreifenBits;
    for (int s = 0; s < streifen; ++s) {
        const int von = m_anzahl[s], bis = m_anzahl[s + 1];
        if (von == bis)
            continue;
        const int sx = links + (s << StreifenBits); // first pixel column of the strip
        int y0 = INT_MAX, y1 = INT_MIN;
        for (int k = von; k < bis; ++k) {
            y0 = qMin(y0, m_ganz[m_liste[k]].y());
            y1 = qMax(y1, m_ganz[m_liste[k]].y());
        }
        const int oben = y0 - 3, hoehe = y1 - y0 + 6;
        if (m_streifen.width() < breite || m_streifen.height() < hoehe)
            m_streifen = QImage(breite, qMax(hoehe, m_streifen.height()), QImage::Format_ARGB32_Premultiplied);
        const qsizetype zeile = m_streifen.bytesPerLine() / 4;
        quint32 *bild = reinterpret_cast<quint32 *>(m_streifen.bits());
        // The strip's rows lie one after the other (64 pixels of 4 bytes, no padding).
        std::memset(bild, 0, sizeof(quint32) * size_t(zeile) * size_t(hoehe));
        // A rectangle of the mark, cut to the strip.
        auto fuelle = [&](int x, int y, int w, int h, quint32 farbe) {
            // Only columns need cutting, as the height was taken from this strip's marks. With
            // strips from 7 and 71, a mark at x = 70 puts its fill columns 68 to 70 into the first
            // and 71 into the second.
            const int a = qMax(x - sx, 0), e = qMin(x + w - sx, breite);
            for (int yy = y - oben; yy < y - oben + h; ++yy) {
                quint32 *z = bild + yy * zeile;
                for (int xx = a; xx < e; ++xx)
                    z[xx] = farbe;
            }
        };
        // A mark wholly inside the strip is written directly, one at its edge cut to the strip.
        auto innen = [&](const QPoint &c) { return c.x() - 3 >= sx && c.x() + 3 <= sx + breite; };
        for (int k = von; k < bis; ++k) {
            const QPoint &c = m_ganz[m_liste[k]];
            if (!innen(c)) {
                fuelle(c.x() - 2, c.y() - 2, 4, 4, fuellung);
                continue;
            }
            quint32 *z = bild + (c.y() - 2 - oben) * zeile + (c.x() - 2 - sx);
            for (int r = 0; r < 4; ++r, z += zeile)
                z[0] = z[1] = z[2] = z[3] = fuellung;
        }
        for (int k = von; k < bis; ++k) {
            const QPoint &c = m_ganz[m_liste[k]];
            if (!innen(c)) {
                fuelle(c.x() - 3, c.y() - 3, 6, 1, rand);
                fuelle(c.x() - 3, c.y() + 2, 6, 1, rand);
                fuelle(c.x() - 3, c.y() - 2, 1, 4, rand);
                fuelle(c.x() + 2, c.y() - 2, 1, 4, rand);
                continue;
            }
            quint32 *z = bild + (c.y() - 3 - oben) * zeile + (c.x() - 3 - sx);
            for (int i = 0; i < 6; ++i)
                z[i] = z[5 * zeile + i] = rand;
            for (int r = 1; r < 5; ++r)
                z[r * zeile] = z[r * zeile + 5] = rand;
        }
        // The picture may be taller from an earlier strip, so just the rows in use are drawn;
        // zeroed pixels are transparent and leave the chart underneath visible.
        painter->drawImage(QPoint(sx, oben), m_streifen, QRect(0, 0, breite, hoehe));
    }
}

namespace {

// The whole pixel at which drawRects without antialiasing centres the mark (see zeichneStreifen).
QPoint ganzerPunkt(const QPointF &m)
{
    // The bound keeps the conversion to int and the later offsets in range. A point at 5e9 lands
    // at 1000000 rather than being skipped as in zeichne.
    return QPoint(int(std::floor(qBound(-1e6, m.x(), 1e6) + 0.5)), int(std::floor(qBound(-1e6, m.y(), 1e6) + 0.5)));
}

} // namespace

QRect MarkenStempel::umfang(const QList<QPointF> &mitten)
{
    if (mitten.isEmpty())
        return QRect();
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const QPointF &m : mitten) {
        const QPoint c = ganzerPunkt(m);
        x0 = std::min(x0, c.x());
        x1 = std::max(x1, c.x());
        y0 = std::min(y0, c.y());
        y1 = std::max(y1, c.y());
    }
    return QRect(QPoint(x0 - 3, y0 - 3), QPoint(x1 + 2, y1 + 2));
}

// Overwrites without blending and leaves pixels outside the marks alone, so the caller prepares
// the background and storage for the whole of flaeche.
void MarkenStempel::setze(quint32 *bits, qsizetype zeile, const QRect &flaeche, const QList<QPointF> &mitten,
                          quint32 fuellung, quint32 rand)
{
    const auto fuelle = [&](int x, int y, int w, int h, quint32 farbe) {
        const QRect r = QRect(x, y, w, h) & flaeche;
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            quint32 *z = bits + qsizetype(yy - flaeche.top()) * zeile;
            for (int xx = r.left(); xx <= r.right(); ++xx)
                z[xx - flaeche.left()] = farbe;
        }
    };
    // A mark wholly inside is written directly, one at the edge cut to flaeche.
    const QRect innen = flaeche.adjusted(3, 3, -2, -2);
    for (const QPointF &m : mitten) {
        const QPoint c = ganzerPunkt(m);
        // A mark reaches 3 pixels left and 2 right of c: in a flaeche over columns 0 to 9 the
        // centres 3 to 7 need no cutting.
        if (!innen.contains(c)) {
            fuelle(c.x() - 2, c.y() - 2, 4, 4, fuellung);
            continue;
        }
        quint32 *z = bits + qsizetype(c.y() - 2 - flaeche.top()) * zeile + (c.x() - 2 - flaeche.left());
        for (int r = 0; r < 4; ++r, z += zeile)
            z[0] = z[1] = z[2] = z[3] = fuellung;
    }
    for (const QPointF &m : mitten) {
        const QPoint c = ganzerPunkt(m);
        if (!innen.contains(c)) {
            fuelle(c.x() - 3, c.y() - 3, 6, 1, rand);
            fuelle(c.x() - 3, c.y() + 2, 6, 1, rand);
            fuelle(c.x() - 3, c.y() - 2, 1, 4, rand);
            fuelle(c.x() + 2, c.y() - 2, 1, 4, rand);
            continue;
        }
        quint32 *z = bits + qsizetype(c.y() - 3 - flaeche.top()) * zeile + (c.x() - 3 - flaeche.left());
        for (int i = 0; i < 6; ++i)
            z[i] = z[5 * zeile + i] = rand;
        for (int r = 1; r < 5; ++r)
            z[r * zeile] = z[r * zeile + 5] = rand;
    }
}

// Makes a picture on first use and keeps it, up to 2 x 8 x 8 = 128 per colour. The reference
// points into m_bilder, where a later insertion may move the entry, so use it before the next
// call.
const QImage &MarkenStempel::bild(QRgb farbe, bool rand, int qx, int qy)
{
    const quint64 schluessel = quint64(farbe) << 32 | quint64(rand) << 16 | quint64(qx) << 8 | quint64(qy);
    auto it = m_bilder.constFind(schluessel);
    if (it != m_bilder.constEnd())
        return *it;
    QImage b(Groesse, Groesse, QImage::Format_ARGB32_Premultiplied);
    b.fill(Qt::transparent);
    QPainter p(&b);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = QColor::fromRgba(farbe);
    if (rand) {
        p.setPen(QPen(c.darker(160), 1));
        p.setBrush(Qt::NoBrush);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
    }
    // The centre lies between 5 and 5.875 on each axis, so with half the side and half the pen the
    // outline stays within 2 to 8.875 and fits the 10 pixels.
    const QRectF r[] = {marke(QPointF(Mitte + double(qx) / Stufen, Mitte + double(qy) / Stufen))};
    p.drawRects(r, 1);
    p.end();
    return *m_bilder.insert(schluessel, b);
}

} // namespace velquor
