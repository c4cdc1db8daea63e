#pragma once
// The program's style: the platform's own, with a keyboard focus that can be seen. The usual
// focus marks (a dotted line, a faint tint) vanish on the program's coloured panels; here the
// control with the focus gets a clear two-pixel outline.

#include <QProxyStyle>

namespace velquor {

class FokusStil : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p, const QWidget *w) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p, const QWidget *w) const override;
};

} // namespace velquor
