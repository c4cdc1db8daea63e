/*
 * Paints a gradient panel for windows, positions a window over another one and supplies a font
 * sized in pixels. The panel's setters store colours and corner size and request a repaint;
 * paintEvent reads them when Qt gets to it. fensterHintergrund nests such a panel in a window and
 * returns the inner layout. zentriereAuf reads the window's current size, so the size has to be
 * settled before the call.
 */
#include "widgets/Fensterhilfen.h"
#include "core/logic/Zahlen.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QVBoxLayout>
#include <QScreen>

namespace velquor {

Verlaufsflaeche::Verlaufsflaeche(QWidget *parent) : QWidget(parent) {}

void Verlaufsflaeche::setFarben(const QColor &oben, const QColor &unten)
{
    m_oben = oben;
    m_unten = unten;
    update();
}

void Verlaufsflaeche::setEckenschnitt(int pixel)
{
    m_ecke = qMax(0, pixel);
    update();
}

void Verlaufsflaeche::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel pen is centred on the path; the half-pixel inset keeps the outline on whole
    // pixels and inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Capped at half the shorter side so opposite cuts cannot cross: a 130 x 25 panel gives r 129
    // x 24, so e is at most 12.
    const qreal e = qMin<qreal>(m_ecke, qMin(r.width(), r.height()) / 2);
    QPolygonF form;
    form << QPointF(r.left() + e, r.top()) << QPointF(r.right() - e, r.top())
         << QPointF(r.right(), r.top() + e) << QPointF(r.right(), r.bottom() - e)
         << QPointF(r.right() - e, r.bottom()) << QPointF(r.left() + e, r.bottom())
         << QPointF(r.left(), r.bottom() - e) << QPointF(r.left(), r.top() + e);
    QLinearGradient verlauf(r.topLeft(), r.bottomLeft());
    verlauf.setColorAt(0, m_oben);
    verlauf.setColorAt(1, m_unten);
    p.setBrush(verlauf);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.drawPolygon(form);
}

void zentriereAuf(QWidget *fenster, const QWidget *bezug)
{
    QRect r;
    if (bezug)
        r = bezug->frameGeometry();
    else if (QScreen *s = fenster->screen())
        r = s->availableGeometry();
    else
        return;
    // The frame once the window has one; before the first showing only the client size is known.
    const QSize eigen = fenster->frameGeometry().size();
    QPoint p(int(rundeGerade(r.x() + r.width() / 2.0 - eigen.width() / 2.0)),
             int(rundeGerade(r.y() + r.height() / 2.0 - eigen.height() / 2.0)));
    // A window taller or wider than its owner stays on the screen: its title bar and top
    // fields would otherwise be out of reach.
    if (QScreen *s = bezug ? bezug->screen() : fenster->screen()) {
        const QRect platz = s->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1. The outer qMax lets the left edge win
        // when the window is wider than the screen.
        p.setX(qMax(platz.left(), qMin(p.x(), platz.right() + 1 - eigen.width())));
        p.setY(qMax(platz.top(), qMin(p.y(), platz.bottom() + 1 - eigen.height())));
    }
    fenster->move(p);
}

QVBoxLayout *fensterHintergrund(QWidget *fenster, Verlaufsflaeche *&hintergrund)
{
    // Installs the layout on fenster, which must not have one yet.
    auto *aussen = new QVBoxLayout(fenster);
    aussen->setContentsMargins(0, 0, 0, 0);
    hintergrund = new Verlaufsflaeche(fenster);
    hintergrund->setObjectName(QStringLiteral("Rectangle1"));
    hintergrund->setFarben(QColor(0xE4, 0xEA, 0xF0), QColor(0xC8, 0xD2, 0xDC));
    aussen->addWidget(hintergrund);
    auto *v = new QVBoxLayout(hintergrund);
    v->setContentsMargins(10, 10, 10, 10);
    return v;
}

QFont arial(int pixel)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixel);
    return f;
}

} // namespace velquor
