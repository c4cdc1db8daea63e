#pragma once
// The history window's mark of a calibration change: an instant, drawn apart from alarms, that
// says which column changed and from what to what, e.g.
// "CALIBRATION OWD 3 CHANNEL 1 (Temperature): GAIN 1 -> 1.02, OFFSET 0 -> -0.5".

#include "history/logic/FensterQuellen.h"
#include "history/logic/HistorieAbfrage.h"

namespace velquor::historie {

// beschriftung: the column's caption, left out when empty. A part that did not change shows its
// value alone; numbers in the user's locale.
Markierung kalibrierMarke(const KalibrierAenderung &a, const QString &beschriftung = {});

} // namespace velquor::historie
