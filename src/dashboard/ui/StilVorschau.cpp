#include "StilVorschau.h"
#include "dashboard/logic/Anzeigeregeln.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace velquor {

namespace {

void balken(QPainter &p)
{
    // Track with both alarm zones and the needle.
    p.setPen(QPen(QColor(QRgb(Farbe::Grau)), 0.8));
    p.setBrush(QColor(QRgb(Farbe::Hellgruen)));
    p.drawRect(QRectF(6, 14, 60, 9));
    p.setBrush(QColor(QRgb(Farbe::Rot)));
    p.drawRect(QRectF(6, 14, 10, 9));
    p.drawRect(QRectF(56, 14, 10, 9));
    p.fillRect(QRectF(38, 12, 2.5, 13), Qt::black);
    p.setPen(Qt::darkGray);
    QFont f = p.font();
    f.setPixelSize(8);
    p.setFont(f);
    p.drawText(QRectF(2, 25, 20, 10), Qt::AlignLeft, QStringLiteral("0"));
    p.drawText(QRectF(48, 25, 22, 10), Qt::AlignRight, QStringLiteral("100"));
}

void trend(QPainter &p)
{
    p.setPen(QPen(QColor(QRgb(Farbe::Grau)), 0.8));
    p.drawLine(QPointF(6, 4), QPointF(6, 32));
    p.drawLine(QPointF(6, 32), QPointF(68, 32));
    QPen grenze(QColor(QRgb(Farbe::Dunkelrot)), 1, Qt::DotLine);
    p.setPen(grenze);
    p.drawLine(QPointF(7, 9), QPointF(68, 9));
    p.drawLine(QPointF(7, 28), QPointF(68, 28));
    const QPointF punkte[] = {{10, 22}, {18, 18}, {26, 20}, {34, 13}, {42, 7}, {50, 12}, {58, 16}, {66, 14}};
    p.setPen(QPen(QColor(0xFF, 0xA5, 0x00), 1.3));
    p.drawPolyline(punkte, 8);
    p.setPen(Qt::NoPen);
    for (const QPointF &pt : punkte) {
        p.setBrush(QColor(QRgb(pt.y() < 9 ? Farbe::Rot : Farbe::Seegruen)));
        p.drawRect(QRectF(pt.x() - 1.5, pt.y() - 1.5, 3, 3));
    }
}

void saeule(QPainter &p)
{
    p.setPen(QPen(QColor(QRgb(Farbe::Hellgrau)), 0.8, Qt::DotLine));
    for (int y = 6; y <= 30; y += 8)
        p.drawLine(QPointF(20, y), QPointF(56, y));
    p.setPen(QPen(QColor(QRgb(Farbe::Grau)), 0.8));
    p.setBrush(QColor(QRgb(Farbe::Hellgruen)));
    p.drawRect(QRectF(29, 12, 18, 20));
}

void lcd(QPainter &p)
{
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(QColor(0x1E, 0x26, 0x1E));
    p.drawRoundedRect(QRectF(4, 6, 64, 24), 3, 3);
    QFont f(QStringLiteral("Monospace"));
    f.setStyleHint(QFont::Monospace);
    f.setBold(true);
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(QColor(0x7C, 0xFC, 0x00));
    p.drawText(QRectF(4, 6, 64, 24), Qt::AlignCenter, QStringLiteral("21.5"));
}

void zeiger(QPainter &p)
{
    const QPointF m(36, 31);
    const double r = 25;
    const QRectF kreis(m.x() - r, m.y() - r, 2 * r, 2 * r);
    p.setPen(QPen(QColor(QRgb(Farbe::Rot)), 4, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(kreis, 150 * 16, 30 * 16);
    p.drawArc(kreis, 0, 30 * 16);
    p.setPen(QPen(QColor(QRgb(Farbe::Hellgruen)), 4, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(kreis, 30 * 16, 120 * 16);
    const double w = qDegreesToRadians(60.0);
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m, m + QPointF(std::cos(w) * (r - 3), -std::sin(w) * (r - 3)));
    p.setBrush(Qt::black);
    p.drawEllipse(m, 2.5, 2.5);
}

} // namespace

QPixmap stilVorschau(int stil, QSize groesse)
{
    // Drawn at the screen's pixel density so the pictures stay sharp on a high-DPI screen.
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap bild((QSizeF(groesse) * dpr).toSize());
    bild.setDevicePixelRatio(dpr);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(groesse.width() / 72.0, groesse.height() / 36.0);
    p.setPen(QPen(QColor(0xB4, 0xBE, 0xC8), 1));
    p.setBrush(QColor(0xE8, 0xEE, 0xF4, 0xB3));
    p.drawRoundedRect(QRectF(0.5, 0.5, 71, 35), 4, 4);
    switch (stil) {
    case 1: balken(p); break;
    case 2: trend(p); break;
    case 3: saeule(p); break;
    case 4: lcd(p); break;
    case 5: zeiger(p); break;
    default: break;
    }
    return bild;
}

} // namespace velquor
