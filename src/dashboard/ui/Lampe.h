#pragma once
// Drawing of the round lamps and alarm rings of the digital-input and status frames, in the
// frames' designed coordinates.

#include <QPainter>
#include <QRectF>

namespace velquor {

// A lamp of 19 x 19 at (x, y): light green when lit, silver when not.
void zeichneLampe(QPainter &p, double x, double y, bool an);
// The red alarm ring of 27 x 27 at (x, y), behind its lamp.
void zeichneRing(QPainter &p, double x, double y);

} // namespace velquor
