#include "Lampe.h"
#include "dashboard/logic/HalteRegeln.h"

namespace velquor {

void zeichneLampe(QPainter &p, double x, double y, bool an)
{
    const QColor farbe = QColor::fromRgba(an ? Farbe::Hellgruen : Farbe::Silber);
    QRadialGradient g(QPointF(x + 7, y + 7), 12);
    g.setColorAt(0, farbe.lighter(115));
    g.setColorAt(1, farbe);
    p.setPen(QPen(QColor::fromRgba(Farbe::Grau), 0.8));
    p.setBrush(g);
    p.drawEllipse(QRectF(x, y, 19, 19));
}

void zeichneRing(QPainter &p, double x, double y)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(Farbe::Rot));
    p.drawEllipse(QRectF(x, y, 27, 27));
}

} // namespace velquor
