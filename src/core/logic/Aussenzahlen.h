#pragma once
// Numbers as they leave the program (web view, API, webhook, notifications, /metrics): with the
// channel's decimals, zeros kept ("23.00" beside "22.87"), and as the decimal number a person
// reads, never a single-precision value widened (21.63, not 21.6299991607666).

#include <QString>

namespace velquor {

// The decimals shown when the class table gives none.
constexpr int VorgabeStellen = 2;

// A value that came from single precision as the shortest decimal that reads back to that float
// (21.66, not 21.659999847); any other value unchanged.
double kurzeGleitzahl(double v);
// Fixed decimals (0..6) with "." as the decimal sign, no group separators, no "-0";
// empty for a value that is not a number.
QString festText(double v, int stellen);
// The same in the user's locale (notification texts).
QString festTextOrtsueblich(double v, int stellen);
// The value as festText shows it, as a number (21.63 for 21.6299991607666 with 2 decimals).
double festZahl(double v, int stellen);

} // namespace velquor
