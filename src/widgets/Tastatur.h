#pragma once
// Keyboard helpers shared by the windows.

class QWidget;

namespace velquor {

// Escape closes the window the way its CLOSE button does (so it saves, where closing saves); an
// open drop-down list of the window is closed first.
void escapeSchliesst(QWidget *fenster);

} // namespace velquor
