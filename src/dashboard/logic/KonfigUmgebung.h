#pragma once
// What the dashboard configuration window and its loader do to the rest of the program. The
// wiring class implements it with the real dashboard; tests record the calls.

namespace velquor {

class KonfigUmgebung {
public:
    virtual ~KonfigUmgebung() = default;
    virtual void AlleFramesLoeschen() = 0;
    virtual void FramesAktualisieren() = 0;
    virtual void NeuerOwdWert(int modus) = 0;
    // The settings window writes its values into the dashboard file.
    virtual void WriteIniEinstellungen() = 0;
    // Hides the dashboard page's busy indicator.
    virtual void busyIndicatorVerbergen() = 0;
};

} // namespace velquor
