#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace velquor {

// The help callout: a white panel with a pointer on its left side.
class Sprechblase : public QWidget {
public:
    explicit Sprechblase(QWidget *parent) : QWidget(parent) {}
    static constexpr int ZeigerLaenge = 11, ZeigerBreite = 23, ZeigerOben = 8;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF k = QRectF(rect()).adjusted(ZeigerLaenge + 0.5, 0.5, -0.5, -0.5);
        QPainterPath pfad;
        pfad.addRoundedRect(k, 4, 4);
        QPolygonF zeiger;
        zeiger << QPointF(k.left() + 1, ZeigerOben) << QPointF(0.5, ZeigerOben + ZeigerBreite / 2.0)
               << QPointF(k.left() + 1, ZeigerOben + ZeigerBreite);
        QPainterPath z;
        z.addPolygon(zeiger);
        pfad = pfad.united(z);
        p.setPen(QPen(QColor(0x69, 0x69, 0x69), 1));
        p.setBrush(QColor(0xFF, 0xFF, 0xF5));
        p.drawPath(pfad);
    }
};

} // namespace velquor
