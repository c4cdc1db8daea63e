#include "Lampe.h"
#include "dashboard/logic/HalteRegeln.h"

#include <QPixmapCache>

namespace velquor {

namespace {

// A round lamp or ring of the given size, drawn once and then taken from the cache: a
// dashboard may hold hundreds of them, and an antialiased circle costs far more than a copy.
// The picture has the screen's pixel density (dpr), so lamps stay sharp on a high-DPI screen.
QPixmap kreisBild(const QSize &groesse, qreal dpr, quint32 rand, quint32 fuellung, double randBreite)
{
    const QString schluessel = QStringLiteral("velquor-kreis-%1x%2@%6-%3-%4-%5")
                                   .arg(groesse.width())
                                   .arg(groesse.height())
                                   .arg(rand, 8, 16)
                                   .arg(fuellung, 8, 16)
                                   .arg(randBreite)
                                   .arg(dpr);
    QPixmap bild;
    if (QPixmapCache::find(schluessel, &bild))
        return bild;
    bild = QPixmap((QSizeF(groesse) * dpr).toSize());
    bild.setDevicePixelRatio(dpr);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF r(0, 0, groesse.width(), groesse.height());
    p.setBrush(QColor::fromRgba(rand));
    p.drawEllipse(r);
    if (randBreite > 0) {
        p.setBrush(QColor::fromRgba(fuellung));
        p.drawEllipse(r.adjusted(randBreite, randBreite, -randBreite, -randBreite));
    }
    p.end();
    QPixmapCache::insert(schluessel, bild);
    return bild;
}

// Draws the circle of the designed rectangle r (in the painter's coordinates) from the cache.
void kreis(QPainter &p, const QRectF &r, quint32 rand, quint32 fuellung, double randBreite)
{
    const QRect ziel = p.transform().mapRect(r).toAlignedRect();
    if (ziel.isEmpty())
        return;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const QPixmap bild = kreisBild(ziel.size(), dpr, rand, fuellung, randBreite);
    p.save();
    p.resetTransform();
    p.drawPixmap(ziel.topLeft(), bild);
    p.restore();
}

} // namespace

void zeichneLampe(QPainter &p, double x, double y, bool an)
{
    const double rand = std::max(1.0, p.transform().m11());
    kreis(p, QRectF(x, y, 19, 19), Farbe::Grau, an ? Farbe::Hellgruen : Farbe::Silber, rand);
}

void zeichneRing(QPainter &p, double x, double y)
{
    kreis(p, QRectF(x, y, 27, 27), Farbe::Rot, 0, 0);
}

} // namespace velquor
