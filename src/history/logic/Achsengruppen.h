#pragma once
// Which value axis a history line is drawn against: lines of the same unit share one. The axes
// follow the order in which their units first appear among the lines: the first on the left, the
// second on the right, the third left beside the first, the fourth right beside the second, and
// so on. Lines without a unit share one axis too.

#include <QString>
#include <vector>

namespace velquor::historie {

struct Achsenplatz {
    int gruppe = 0;      // 0, 1, ... in order of first appearance
    bool rechts = false;
    int stelle = 0;      // 0: next to the plot, 1: beside that one, ...
    bool operator==(const Achsenplatz &) const = default;
};

// One place per line; units are compared without surrounding blanks, case kept (mW is not MW).
std::vector<Achsenplatz> achsenNachEinheit(const std::vector<QString> &einheiten);

} // namespace velquor::historie
