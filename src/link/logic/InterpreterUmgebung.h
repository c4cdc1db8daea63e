#pragma once
// Everything the reply interpreter and the send switch do to the rest of the program, as one
// narrow interface: the main window implements it with the real windows, tests record it.
// All calls arrive on the user-interface thread.

#include "core/logic/Meldungsfenster.h"
#include "core/logic/Messwert.h"
#include "core/logic/OwdTabellen.h"

#include <QString>
#include <array>
#include <optional>

namespace velquor {

class Verbindung;

// The texts of one value line as received: [0] the main value, [1..8] the channels; unset
// where the line carries none.
using InfoTexte = std::array<std::optional<QString>, MaxKanal + 1>;

// Messages (meldung: the program's message window, modal; button 1 is a single OK button) come
// through the Meldungsfenster base.
class InterpreterUmgebung : public virtual Meldungsfenster {
public:
    ~InterpreterUmgebung() override = default;

    // Pass-through server: forward one received line to every client. Called before the
    // interpreter looks at the line; does nothing while the server is not listening.
    virtual void passThroughSenden(const QString &zeile) = 0;

    // Identity fields of the controller window.
    virtual void setzeControllerNr(int nr) = 0;               // SpinBox1 CONTROLLER NO
    virtual void setzeHardware(const QString &text) = 0;      // Text22 HARDWARE
    virtual void setzeFirmware(const QString &text) = 0;      // Text21 FIRMWARE
    virtual void setzeSeriennummer(const QString &text) = 0;  // Text19 SERIAL NO
    virtual void setzeArtikelnummer(const QString &text) = 0; // Text17 ARTICLE NO
    // The serial key has just become known: TForm5.ReadIniEinstellungen, then TForm17.MyShow.
    virtual void ladeControllerEinstellungen() = 0;

    // OWD page: append an item to ListBox1 (styled Arial 12, black, not bold by the window).
    virtual void owdListeAnhaengen(const QString &itemText) = 0;
    // Product defaults of device class classNr into the tables of OWD owdNr.
    virtual void LoadProductlistParameter(int classNr, int owdNr) = 0;
    // OWD page: the device its INFO panel shows (0: none). The value lines of that device hand
    // their texts to infoTexte; the page keeps them and decides what its rows show.
    virtual int infoOwd() const = 0;
    virtual void infoTexte(const InfoTexte &texte) = 0;

    // Dashboard busy indicator AniIndicator1: opacity 0.
    virtual void busyIndicatorVerbergen() = 0;

    // A value is about to be stored (channel 0 = the main value, as shown in column 1): false
    // holds it back from the tables, the chart and everything else (the 85 °C power-on value).
    virtual bool wertAnnehmen(int owdNr, int kanalNr, double wert) { (void)owdNr; (void)kanalNr; (void)wert; return true; }
    // One received value, once, after it was stored in the tables: the chart, the history, MQTT
    // and the alarms take it from here.
    virtual void messwert(const Messwert &m) = 0;

    // Send switch: the link a command goes to now (by the selected interface and whether the
    // configuration tool holds the controller), nullptr when it goes nowhere. The link adds its
    // own line end and reports a missing connection itself.
    virtual Verbindung *sendeVerbindung() = 0;
};

// Does nothing: a base for fakes in tests and benchmarks that care about a few calls only.
class LeereUmgebung : public InterpreterUmgebung {
public:
    void passThroughSenden(const QString &) override {}
    void setzeControllerNr(int) override {}
    void setzeHardware(const QString &) override {}
    void setzeFirmware(const QString &) override {}
    void setzeSeriennummer(const QString &) override {}
    void setzeArtikelnummer(const QString &) override {}
    void ladeControllerEinstellungen() override {}
    void owdListeAnhaengen(const QString &) override {}
    void LoadProductlistParameter(int, int) override {}
    int infoOwd() const override { return 0; }
    void infoTexte(const InfoTexte &) override {}
    int meldung(const QString &, const QString &, int) override { return 0; }
    void busyIndicatorVerbergen() override {}
    void messwert(const Messwert &) override {}
    Verbindung *sendeVerbindung() override { return nullptr; }
};

} // namespace velquor
