/*
 * Paints a fixed-size field from its stored text, colours and page mark, and reports mouse and
 * keyboard activation through one signal, geklickt. The setters store their values and schedule a
 * repaint; the look itself is put together in paintEvent.
 */
#include "widgets/StatusFeld.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace velquor {

StatusFeld::StatusFeld(const QString &text, const QString &rechteckName, const QString &textName,
                       QWidget *parent)
    : QWidget(parent), m_text(text)
{
    setObjectName(rechteckName);
    setProperty("textName", textName);
    setFixedSize(130, 25);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
}

void StatusFeld::setFarben(QColor oben, QColor unten)
{
    m_oben = oben;
    m_unten = unten;
    update();
}

void StatusFeld::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    update();
}

void StatusFeld::setAktiveSeite(bool aktiv)
{
    if (m_aktiveSeite == aktiv)
        return;
    m_aktiveSeite = aktiv;
    update();
}

void StatusFeld::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_oben);
    g.setColorAt(1, m_unten);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 4, 4);
    if (m_aktiveSeite) {
        p.setBrush(Qt::white);
        // At the fixed height of 25 the mark is 15 pixels high, from y = 5 to y = 20.
        p.drawRoundedRect(QRectF(3, 5, 4, height() - 10), 2, 2);
    }
    if (hasFocus()) {
        // Two pens, so the outline shows on light and dark fields alike.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 3));
        // The inset is half the wider pen, so the white line stays inside the widget. The blue
        // line follows the same path and leaves 0.75 pixels of white on either side.
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
        p.setPen(QPen(QColor(0, 90, 200), 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    }
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(9);
    p.setFont(f);
    p.setPen(isEnabled() ? QColor(20, 20, 20) : QColor(110, 110, 110));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

void StatusFeld::mouseReleaseEvent(QMouseEvent *e)
{
    // Qt sends the release to the widget that was pressed, even if the pointer has left it;
    // dragging off the field before letting go therefore cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit geklickt();
}

void StatusFeld::keyPressEvent(QKeyEvent *e)
{
    // Other keys go to the base class, which leaves them unaccepted so that they can travel on to
    // the parent, for instance as window shortcuts.
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        emit geklickt();
    else
        QWidget::keyPressEvent(e);
}

} // namespace velquor
