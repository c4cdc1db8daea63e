// The point marks drawn the fast ways (MarkenStempel) against QPainter::drawRects, which drew
// them before: the same pixels without antialiasing (strip by strip), at most a few levels of
// colour apart at the edges with antialiasing (from pictures), and drawRects itself for colours
// that are not opaque.

#include "chart/ui/MarkenStempel.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

using namespace velquor;

namespace {

// How the last drawing went.
MarkenStempel::Weg weg = MarkenStempel::Weg::Einzeln;

QImage male(bool stempel, bool glatt, const QColor &farbe, const QList<QPointF> &mitten, QPointF verschiebung)
{
    QImage bild(320, 220, QImage::Format_ARGB32_Premultiplied);
    bild.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing, glatt);
    p.setClipRect(QRect(20, 15, 270, 180));
    // QCustomPlot's painter moves by half a pixel while it antialiases.
    p.translate(verschiebung);
    if (stempel) {
        MarkenStempel s;
        s.zeichne(&p, mitten, farbe);
        weg = s.letzterWeg();
    } else {
        MarkenStempel::zeichneEinzeln(&p, mitten, farbe);
    }
    return bild;
}

// The largest difference of a colour channel between two pictures.
int abstand(const QImage &a, const QImage &b)
{
    int m = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            m = qMax(m, qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
        }
    return m;
}

} // namespace

class TstMarkenStempel : public QObject {
    Q_OBJECT
private slots:
    void wieDrawRects_data()
    {
        QTest::addColumn<bool>("glatt");
        QTest::addColumn<QColor>("farbe");
        QTest::addColumn<QPointF>("verschiebung");
        QTest::addColumn<int>("hoechstens");
        QTest::newRow("dense (no antialiasing): same pixels") << false << QColor(0x37, 0x69, 0xED) << QPointF() << 0;
        QTest::newRow("dense, black") << false << QColor(Qt::black) << QPointF() << 0;
        QTest::newRow("dense, painter moved") << false << QColor(0x37, 0x69, 0xED) << QPointF(0.5, 0.5) << 0;
        QTest::newRow("antialiased: edges a few levels apart") << true << QColor(0x37, 0x69, 0xED) << QPointF(0.5, 0.5) << 40;
        QTest::newRow("antialiased, painter not moved") << true << QColor(0x1D, 0x7B, 0x63) << QPointF() << 40;
        QTest::newRow("not opaque: drawRects") << false << QColor(0x37, 0x69, 0xED, 128) << QPointF() << 0;
        QTest::newRow("not opaque, antialiased: drawRects") << true << QColor(0xF3, 0x9C, 0x35, 100) << QPointF(0.5, 0.5) << 0;
    }
    void wieDrawRects()
    {
        QFETCH(bool, glatt);
        QFETCH(QColor, farbe);
        QFETCH(QPointF, verschiebung);
        QFETCH(int, hoechstens);
        // Overlapping marks at any fractional position, some beyond the clip.
        QRandomGenerator zufall(12);
        QList<QPointF> mitten;
        for (int i = 0; i < 4000; ++i)
            mitten.append(QPointF(zufall.bounded(330.0) - 5, zufall.bounded(230.0) - 5));
        for (double f : {0.0, 0.25, 0.5, 0.75, 0.4999999, 0.5000001})
            mitten.append(QPointF(100 + f, 100 + f));
        // Dense as a thinned line draws them: two per pixel column, overlapping.
        for (int k = 0; k < 300; ++k)
            mitten << QPointF(12.3 + k, 110 + 60 * std::sin(k * 0.05)) << QPointF(12.3 + k, 118 + 60 * std::sin(k * 0.05));
        // Far off, as the pixel map bounds them.
        mitten << QPointF(1e6, 1e6) << QPointF(-1e6, 50) << QPointF(50, -1e6);
        const int d = abstand(male(false, glatt, farbe, mitten, verschiebung), male(true, glatt, farbe, mitten, verschiebung));
        QVERIFY2(d <= hoechstens, qPrintable(QString::number(d)));
        // Opaque colours take a fast way.
        QCOMPARE(weg, farbe.alpha() < 255 ? MarkenStempel::Weg::Einzeln
                      : glatt             ? MarkenStempel::Weg::Bilder
                                          : MarkenStempel::Weg::Streifen);
    }
};

QTEST_MAIN(TstMarkenStempel)
#include "tst_markenstempel.moc"
