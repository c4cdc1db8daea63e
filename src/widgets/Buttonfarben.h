#pragma once
// The gradient colours (ARGB) of the main window's fields and panels: grey while a field is
// inactive, green while it is active. The same for every window of the program.

#include <QtGlobal>

namespace velquor {

constexpr quint32 ButtonfarbeInaktivStart = 0xFFB0B0B0;
constexpr quint32 ButtonfarbeInaktivEnd = 0xFFE0E0E0;
constexpr quint32 ButtonfarbeAktivStart = 0x9F3B9242;
constexpr quint32 ButtonfarbeAktivEnd = 0x5F3B9242;

} // namespace velquor
