#pragma once
// The per-controller dashboard file "Dashboard" + serial key + ".ini": the loader that merges it
// with the product-list defaults into the effective instrument tables and the instrument list,
// and the saver of one channel from each of the three pages of the configuration window.

#include "core/logic/OwdTabellen.h"

#include <QString>
#include <array>

namespace velquor {

class DashboardIni {
public:
    static QString dateiPfad(const OwdTabellen &t);
    // "o-k", e.g. "5-3".
    static QString sektion(int owd, int kanal);
    // Files are written only while the folder exists and the controller's serial key is known.
    static bool schreibbar(const OwdTabellen &t);

    // Writes "dummy" = "true" into section "Intern", which creates the file when it is missing.
    // Does nothing unless schreibbar(); a failure is ignored.
    static void dummySchreiben(const OwdTabellen &t);

    struct Ergebnis {
        bool dateiGefunden = false; // the instrument list was rebuilt from the file
        bool instrumente = false;   // at least one instrument is listed
    };
    // Reads the file into the Auto tables and rebuilds the instrument list (OWD-major, present
    // and visible channels only). Sections saved for another device class than the one now at
    // that OWD number, and sections of OWD numbers whose class is unknown, are erased first and
    // their channels get the product defaults. Without the file nothing changes.
    static Ergebnis laden(OwdTabellen &t);
    // What everything outside the dashboard needs of the file (captions, limits, kinds), read as
    // laden reads it into the Auto tables, for every channel of each OWD in welche whose class
    // is known, reported yet or not; their captions count as loaded. Neither the instrument list
    // nor the file changes: a section saved for another class reads as missing (laden erases it).
    static void kanaeleLesen(OwdTabellen &t, const OwdRow<bool> &welche);

    // Page 0: the five styles BAR, TREND, BAR CHART, LCD, GAUGE (1..5).
    struct Seite0 {
        bool sichtbar = false;
        QString text;
        double min = 0, max = 0, alarmMin = 0, alarmMax = 0;
        bool dragMin = false, dragMax = false;
        int stil = 1;
    };
    // Page 1: digital inputs (style 6).
    struct Seite1 {
        bool sichtbar = false;
        QString text;
        std::array<QString, 8> eingang{};
        std::array<bool, 8> alarmLow{};
        std::array<bool, 8> alarmHigh{};
    };
    // Page 2: device alarm (style 7).
    struct Seite2 {
        bool sichtbar = false;
        QString text;
        bool nichtVorhanden = false;
        bool spannung = false;
    };

    enum class Schreiben { Uebersprungen, Geschrieben, Fehler };
    // Writes the channel's section and takes the values into the Auto tables as the page
    // describes. An OWD whose class the product list does not know is marked -1 so that the
    // loader keeps its sections until the program ends. Fehler: the file could not be read or
    // written; what was on disk is unchanged.
    static Schreiben speichere(OwdTabellen &t, int owd, int kanal, const Seite0 &s);
    static Schreiben speichere(OwdTabellen &t, int owd, int kanal, const Seite1 &s);
    static Schreiben speichere(OwdTabellen &t, int owd, int kanal, const Seite2 &s);

    // Style that page 0 saves: the chosen button's style, except for a channel whose style has no
    // button there (outside 1..7, from the file or the product list) while the user picked no
    // style: that style is written back as it is.
    static int stilZumSpeichern(int gewaehlt, bool stilGeaendert, int bisher);

    // Bit mask as stored (a float) back to an integer, halves to even.
    static int maske(double wert);
};

} // namespace velquor
