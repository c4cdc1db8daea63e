#pragma once
// The dashboard layout as arithmetic: the display order of the instruments, the pass that
// creates missing frames and places all of them in rows, the scale factors that follow the
// area size, and the scroll offset. It touches frames only through Instrument, so it runs
// without a display.

#include "DashboardEinstellungen.h"
#include "Instrument.h"
#include "core/logic/OwdTabellen.h"

#include <vector>

namespace velquor {

// Recomputes InstrumentReihenfolge[1..n]. By device: the instruments of each OWD in the order of
// its product's sort string, channels the string does not list after the listed ones in channel
// order. By parameter: all channel-1 instruments, then channel 2, and so on. Another arrangement
// keeps the order as it is. The result is always a permutation of 1..n.
void InstrumentReihenfolgeFestlegen(OwdTabellen &t, int n, int anordnung);

// The columns of frames that fit in the area's width share all of it: each frame is widened
// by this factor (>= 1) to area width / columns, so at most a pixel per column stays empty at
// the right instead of up to a frame's width. 1 when not even one frame fits.
double spaltenDehnung(double skalaX, double flaecheBreite);

// Scale factors for the area size: 1 without scaling, else area size / size when scaling was
// switched on; a reference size of 0 gives 1 for both.
struct Faktoren {
    double x = 1.0;
    double y = 1.0;
};
Faktoren skalierungsfaktoren(bool skalierung, double breite, double hoehe, double aktiviertX, double aktiviertY);

// What the layout keeps between passes besides frames: the scale factors and its two
// countdowns in main-timer ticks. The lock holds layout passes back at start-up; the delay
// lays out again a moment after a change (resize, arrangement) instead of at once.
struct Layoutzustand {
    double FaktorX = 1.0;
    double FaktorY = 1.0;
    int LayoutSperre = 2;
    int LayoutVerzoegerung = 0;

    // One main-timer tick: counts both down and returns how many layout passes are due now
    // (the lock asks for one on each of its last two ticks, the delay for one when it ends).
    int takt();
};

class Anordnung {
public:
    Anordnung(OwdTabellen &t, Rahmentabelle &tabelle, InstrumentFabrik &fabrik)
        : m_t(t), m_tabelle(tabelle), m_fabrik(fabrik) {}

    // One layout pass over the instrument list; does nothing while the area is hidden or the
    // start-up lock holds (zustand.LayoutSperre > 1). An instrument of a kind without a frame
    // class gets no frame and takes no room.
    void FramesAktualisieren(const DashboardEinstellungen &e, bool flaecheSichtbar, double flaecheBreite);

    // The area changed size: new scale factors, scroll offset back to 0, relayout two ticks
    // later. The caller sets the scroll bar to 0.
    void Rectangle7Resize(const DashboardEinstellungen &e, double breite, double hoehe, double aktiviertX,
                          double aktiviertY);

    // The scroll bar moved to wert: sets the scroll offset and returns the bar's new maximum
    // (1 while everything fits, else 100). The caller relays out at once.
    int ScrollBar1Change(int wert, double flaecheHoehe);

    Layoutzustand zustand;
    double ScrollVersatz = 0.0; // 0 or negative, added to every row position
    double GesamtHoehe = 0.0;   // scaled height of all rows of the last pass
    // Unscaled height of each row of the last pass; index 0 is unused.
    std::vector<double> Zeilenhoehen;

private:
    OwdTabellen &m_t;
    Rahmentabelle &m_tabelle;
    InstrumentFabrik &m_fabrik;
    struct Platziert {
        Instrument *rahmen;
        int owd;
        int kanal;
    };
    std::vector<Platziert> m_platziert; // frames of the current pass, in display order
};

} // namespace velquor
