#pragma once
// The value dispatch: hands every instrument its channel's value and configuration, in list
// order, then clears the activity flags of the OWDs that have instruments.

#include "Instrument.h"
#include "core/logic/OwdTabellen.h"

namespace velquor {

// Calls WertAnzeigen on the frame of every instrument whose kind has a frame class. The first
// failure (a frame that does not exist yet, or one that throws) ends the loop and leaves a line in
// velquor.dashboard; the rest keep their previous display. OWD_Aktiv is cleared for every instrument's OWD in any case.
// Returns the number of frames that were handed a value.
int NeuerOwdWert(OwdTabellen &t, const Rahmentabelle &tabelle, const InstrumentFabrik &fabrik, int modus);

} // namespace velquor
