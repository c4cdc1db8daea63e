#pragma once
// The square point marks of the chart lines, drawn fast. A mark is the rectangle of side
// 2 * MarkeHalb around the point, filled with the line colour and outlined in a darker pen, and
// QPainter::drawRects draws all fills of a call first, then all outlines. A dense replot draws
// some 35,000 marks, which drawRects rasterises one by one (about 1.4 us each). Here:
// - Without antialiasing (dense lines) a mark is a 4 x 4 square of the fill inside a 6 x 6 ring
//   of the outline, at the whole pixel nearest to the point (from half a pixel on). The marks
//   are set into a small picture strip by strip (64 pixel columns), rings over fills as
//   drawRects does, and each strip is drawn once: the same pixels as drawRects.
// - With antialiasing (a page of a few hundred points) each mark is copied from a small
//   picture of its fill and one of its outline, made with drawRects for positions in steps of
//   1/8 pixel, all fills first: an edge may differ from drawRects by a few levels of its colour.
// Colours that are not opaque, and painters that scale (a high-DPI screen), are drawn with
// drawRects as before.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>

class QPainter;

namespace velquor {

class MarkenStempel {
public:
    static constexpr double MarkeHalb = 2.5;

    // Draws the marks around the points mitten with fill colour farbe and outline
    // farbe.darker(160), antialiased as the painter is set.
    void zeichne(QPainter *painter, const QList<QPointF> &mitten, const QColor &farbe);

    // How the last call drew: with drawRects, strip by strip, or from pictures (for the tests).
    enum class Weg { Einzeln, Streifen, Bilder };
    Weg letzterWeg() const { return m_weg; }

    // Without antialiasing, on a painter that moves by whole pixels only: the pixels the marks
    // around mitten cover (device pixels with no move), and the marks set into the picture
    // bits (rows of zeile pixels) whose first pixel is flaeche's top left, cut to flaeche:
    // all fills, then all rings, as zeichne draws them (colours premultiplied).
    static QRect umfang(const QList<QPointF> &mitten);
    static void setze(quint32 *bits, qsizetype zeile, const QRect &flaeche, const QList<QPointF> &mitten, quint32 fuellung,
                      quint32 rand);

    // The marks as drawRects draws them (the comparison for the fast ways).
    static void zeichneEinzeln(QPainter *painter, const QList<QPointF> &mitten, const QColor &farbe);

private:
    static constexpr int Stufen = 8;   // positions per pixel with antialiasing
    static constexpr int Groesse = 10; // side of a picture; the mark's centre lies near (Mitte, Mitte)
    static constexpr int Mitte = 5;
    static constexpr int StreifenBits = 6; // strips of 64 pixel columns
    const QImage &bild(QRgb farbe, bool rand, int qx, int qy);
    void zeichneStreifen(QPainter *painter, const QList<QPointF> &mitten, QPointF versatz, const QRect &sichtbar,
                         QRgb fuellung, QRgb rand);

    QHash<quint64, QImage> m_bilder;
    QImage m_streifen;           // the picture of one strip, reused
    QList<QPoint> m_ganz;        // whole-pixel centres
    QList<int> m_anzahl, m_liste; // marks per strip, and their indices strip by strip
    Weg m_weg = Weg::Einzeln;
};

} // namespace velquor
