#pragma once
// The dashboard-wide settings of the settings window (section "Allgemein" of the dashboard file)
// as the layout reads them. The settings window owns and fills them; until it has, these are the
// shipped defaults.

#include "core/logic/Einstellungstabelle.h"

namespace velquor {

struct DashboardEinstellungen {
    enum { NachGeraet = 1, NachParameter = 2 };

    // The keys with their defaults are declared in tabelle().
    int Anordnung;      // 1 by device, 2 by same parameter; other values keep the order
    bool Skalierung;    // instrument scaling follows the area size
    bool Zeilenumbruch; // new row when the device (or the parameter name) changes
    double Zoom;        // instrument size slider, 0..100

    DashboardEinstellungen() { tabelle().setzeVorgaben(*this); }
    // Section "Allgemein", one row per key in the order they are written.
    static const Einstellungstabelle<DashboardEinstellungen> &tabelle();

    // Size factor of every frame: 0.5 .. 2.5, 1.5 at the default slider position.
    double groesse() const { return Zoom / 50.0 + 0.5; }
};

} // namespace velquor
