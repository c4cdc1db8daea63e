#include "ResetKnopf.h"

#include <QPainter>

namespace velquor {

ResetKnopf::ResetKnopf(QWidget *parent) : QPushButton(QStringLiteral("RESET"), parent)
{
    setObjectName(QStringLiteral("CornerButton1"));
    setFont(QFont(QStringLiteral("Arial")));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ResetKnopf::setAktiv(bool aktiv)
{
    setVisible(aktiv);
    setEnabled(aktiv);
}

void ResetKnopf::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::min(r.height() / 2.0, r.width() / 2.0);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (isDown()) {
        g.setColorAt(0, QColor(0xC8, 0xC8, 0xC8));
        g.setColorAt(1, QColor(0xE0, 0xE0, 0xE0));
    } else {
        g.setColorAt(0, QColor(0xFA, 0xFA, 0xFA));
        g.setColorAt(1, QColor(0xD8, 0xD8, 0xD8));
    }
    // Border and body as two fills: cheaper than stroking the rounded outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9A, 0x9A, 0x9A));
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    p.setPen(Qt::black);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace velquor
