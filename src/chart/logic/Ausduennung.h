#pragma once
// Thinning a dense stretch of a chart line to what one pixel column can show: the points, in
// arrival order, are cut into runs that fall into the same pixel column (floor of the pixel X),
// and each run is drawn as its first, lowest, highest and last point. X may step back, so a
// column may be entered more than once; each entry is a run of its own.
//
// The runs are found from the store's group summaries (LinienSpeicher::extreme): a group whose
// lowest and highest X fall into the same pixel column lies in one run as a whole, so its first
// and last point and its Y extremes stand for all its points. Only groups that straddle a column
// boundary are split into smaller groups, and only the smallest ones that straddle (and the
// partly covered groups at the ends of the range) are read point by point. The result equals a
// pass over every point (tests/chart/tst_ausduennung.cpp); for a million points on a thousand
// pixel columns it reads some five thousand summaries and thirty thousand points instead.

#include "LinienSpeicher.h"

#include <QtGlobal>
#include <vector>

namespace velquor {

// A linear map from axis values to pixels, v -> a * v + b. Far-off values are kept within what
// QPainter draws safely.
struct PixelAbbildung {
    double a = 1, b = 0;
    double operator()(double v) const { return qBound(-1e6, a * v + b, 1e6); }
    bool operator==(const PixelAbbildung &) const = default;
};

// One run of points in one pixel column, in pixels: the X of its first point, the Y of its first
// point, the lowest and highest Y (pixel values, so on a value axis that grows upwards minY comes
// from the highest value) and the Y of its last point.
struct PixelSpalte {
    double x, ersterY, minY, maxY, letzterY;
    bool operator==(const PixelSpalte &) const = default;
};

// The runs of the points [von, bis) of p (clamped to the stored points), in order, into spalten
// (cleared first).
void duenneAus(const LinienSpeicher &p, qsizetype von, qsizetype bis, const PixelAbbildung &px,
               const PixelAbbildung &py, std::vector<PixelSpalte> &spalten);

} // namespace velquor
