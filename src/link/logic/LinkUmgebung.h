#pragma once
// Everything the TCP and the serial link do to the rest of the program, beside the lines they
// receive (those leave as the link's zeilenEmpfangen signal). The composition root implements
// it; tests use the recording environment.

#include "core/logic/Meldungsfenster.h"

namespace velquor {

class LinkUmgebung : public virtual Meldungsfenster {
public:
    ~LinkUmgebung() override = default;

    // A new connection starts: the chart is cleared.
    virtual void chartLeeren() = 0;
    // Destroys all instrument frames.
    virtual void AlleFramesLoeschen() = 0;
    // Colours the CONNECT field active (green) or inactive (grey).
    virtual void connectFeldAktiv(bool aktiv) = 0;
    // Shows or hides the busy indicator of the dashboard page.
    virtual void busyAnzeigen(bool sichtbar) = 0;
    // Starts / stops the pass-through server.
    virtual void passThroughStarten() = 0;
    virtual void passThroughStoppen() = 0;
    // Whether the configuration tool's local server answers.
    virtual bool VerbindungUeberConfigtoolMoeglich() = 0;
    // Locks (false) or releases (true) the controller window's communication settings, so
    // address and port cannot change under an open link.
    virtual void kommunikationFreigeben(bool frei) = 0;
};

} // namespace velquor
