/*
 * Lets the base style draw a control first and then, if the control has the keyboard focus, lays a
 * blue rounded outline over it. Primitives and complex controls arrive through separate overrides,
 * and both end in the same helper.
 */
#include "widgets/FokusStil.h"

#include <QPainter>
#include <QStyleOption>

namespace velquor {

namespace {
void umrande(QPainter *p, const QRect &r)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(QColor(0, 90, 200), 2));
    // A pen is centred on its path, so the one-pixel inset keeps the two-pixel line inside r: for
    // a width of 100 the path runs from 1 to 99 and the ink from 0 to 100.
    p->drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 3, 3);
    p->restore();
}
} // namespace

void FokusStil::drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p, const QWidget *w) const
{
    QProxyStyle::drawPrimitive(pe, opt, p, w);
    if (!(opt->state & State_HasFocus))
        return;
    switch (pe) {
    case PE_FrameFocusRect:
    case PE_PanelButtonCommand:
    case PE_FrameLineEdit:
        umrande(p, opt->rect);
        break;
    default:
        break;
    }
}

void FokusStil::drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p, const QWidget *w) const
{
    QProxyStyle::drawComplexControl(cc, opt, p, w);
    if ((opt->state & State_HasFocus) && (cc == CC_ComboBox || cc == CC_SpinBox || cc == CC_Slider || cc == CC_ScrollBar))
        umrande(p, opt->rect);
}

} // namespace velquor
