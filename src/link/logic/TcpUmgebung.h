#pragma once
// Everything the TCP client does to the rest of the program. The main window implements it; tests
// use a recording fake.

#include <QString>

namespace velquor {

class TcpUmgebung {
public:
    // Button bits of the message window; its result is the pressed button's bit.
    enum Knopf { OK = 1, NEIN = 2, JA = 4 };

    virtual ~TcpUmgebung() = default;

    // Interprets one received controller line (TForm1::BefehlAuswerten).
    virtual void BefehlAuswerten(const QString &befehl) = 0;
    // The program's message window, modal for any non-zero button set (TForm7::MyShow).
    virtual int meldung(const QString &caption, const QString &text, int knoepfe) = 0;
    // Clears the chart (TForm1::MenuItem2Click).
    virtual void MenuItem2Click() = 0;
    // Destroys all instrument frames (TForm1::AlleFramesLoeschen).
    virtual void AlleFramesLoeschen() = 0;
    // Colours the CONNECT field active (green) or inactive (grey).
    virtual void connectFeldAktiv(bool aktiv) = 0;
    // Shows or hides the busy indicator of the dashboard page.
    virtual void busyAnzeigen(bool sichtbar) = 0;
    // Starts / stops the pass-through server (TForm18::Button1Click / Button2Click).
    virtual void passThroughStarten() = 0;
    virtual void passThroughStoppen() = 0;
    // Whether the configuration tool's local server answers (TForm18::VerbindungUeberConfigtoolMoeglich).
    virtual bool VerbindungUeberConfigtoolMoeglich() = 0;
    // Locks (false) or releases (true) the controller window's communication settings, so
    // address and port cannot change under an open link.
    virtual void kommunikationFreigeben(bool frei) = 0;
};

} // namespace velquor
