#pragma once
// The dashboard-wide settings in section "Allgemein" of the controller's dashboard file: which
// file they are read from, reading and writing them.

#include "DashboardEinstellungen.h"
#include "DashboardIni.h"
#include "core/logic/OwdTabellen.h"

#include <QString>

namespace velquor {

namespace DashboardAllgemein {

// The shipped default beside the program: "Dateien/Dashboard.ini".
QString vorgabePfad(const OwdTabellen &t);
// The file the settings are read from: the controller's dashboard file when it exists, else the
// shipped default when it exists, else empty.
QString lesePfad(const OwdTabellen &t);

// Reads "Anordnung" (1 or 2; any other value keeps the arrangement), "Skalierung",
// "Zeilenumbruch" and "Zoom" from the file; a missing key or one that is not a number reads as
// its default (DashboardEinstellungen::tabelle()).
void lese(const QString &pfad, DashboardEinstellungen &e);

// Writes the four keys into the controller's file; "Anordnung" only when an arrangement is
// chosen. Nothing is written while the folder is missing or the serial key is unknown. Fehler:
// the file could not be read or written; what was on disk is unchanged.
DashboardIni::Schreiben schreibe(const OwdTabellen &t, const DashboardEinstellungen &e);

} // namespace DashboardAllgemein

} // namespace velquor
