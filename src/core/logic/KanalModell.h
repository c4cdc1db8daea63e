#pragma once
// What a channel is, for everything outside the dashboard's own frames: its instrument kind,
// its caption, its digital inputs' names, its unit and display class. One rule, read from the
// OWD tables and the class table, so the chart, the history, MQTT and the alarms name and
// describe a channel alike.
//
// Captions: the user's caption as saved on the dashboard (for digital inputs the instrument's
// caption, entry 0 of the OWD's caption row); the caption the dashboard makes up when the user
// gave none ("OWD<n>_<k>:<parameter>-<device>") stands for the product's parameter name, which
// does not change when the device name or its padding does; "Channel <k>" when neither exists.
// A caption that starts with the dashboard's "OWD<n>_<k>:" keeps only what the user wrote after
// it. Channel 0, the main value, is shown in column 1 and has its caption and kind.

#include "core/logic/KlassenTabelle.h"
#include "core/logic/OwdTabellen.h"

#include <QString>

namespace velquor {

enum class InstrumentArt {
    Keine = 0,
    Balken = 1,
    Trend = 2,
    Balkendiagramm = 3,
    Lcd = 4,
    Zeiger = 5,
    DigitalEingaenge = 6,
    Geraetestatus = 7,
};

// Style number 1..7 as a kind; anything else is Keine.
InstrumentArt alsInstrumentArt(int stil);

class KanalModell {
public:
    explicit KanalModell(const OwdTabellen &t, const KlassenTabelle *klassen = nullptr) : m_t(t), m_klassen(klassen) {}
    void setzeKlassenTabelle(const KlassenTabelle *k) { m_klassen = k; }

    // The column a channel is shown in: 1 for the main value.
    static int spalte(int kanal) { return kanal == 0 ? 1 : kanal; }

    // The dashboard's kind when its settings are loaded, else the product list's.
    InstrumentArt art(int owd, int kanal) const;
    // The device's model: the product list's description of its class; empty while unknown.
    QString modell(int owd) const;
    // The device's name without the device list's padding; "OWD <n>" while none is known.
    QString geraetName(int owd) const;
    // The caption the dashboard makes up for a channel the user did not caption:
    // "OWD<n>_<k>:" + the product's parameter name + "-" + the device name.
    QString vorgabeBeschriftung(int owd, int kanal) const;
    // The caption as the dashboard holds it (empty before its settings are loaded): for a
    // digital-input channel the instrument's caption, entry 0 of the OWD's caption row.
    const QString &dashboardBeschriftung(int owd, int kanal) const;
    // The channel's caption (see above).
    QString beschriftung(int owd, int kanal) const;
    // Input 1..8 of a digital-input channel: the user's name, else "Input <e>".
    QString eingangName(int owd, int kanal, int eingang) const;
    // Device class, unit, state class and decimals from the class table; a device-status
    // channel reports the supply voltage.
    KlassenEintrag beschreibung(int owd, int kanal) const;
    // The decimals a value of the channel is shown with outside the dashboard: the class
    // table's, else two (none for digital inputs).
    int stellen(int owd, int kanal) const;
    // The value as text with those decimals ("23.00"), and as the number that text reads.
    QString wertText(int owd, int kanal, double wert) const;
    double wertZahl(int owd, int kanal, double wert) const;
    // The channel can raise an alarm as its settings stand: limits set on a measuring
    // instrument, an input with an alarm mask bit, a device-status alarm bit.
    bool kannAlarm(int owd, int kanal) const;
    // The device list gave the OWD's class and the dashboard has loaded its captions since: its
    // names no longer change unless the user renames something.
    bool namenBekannt(int owd) const;

private:
    const OwdTabellen &m_t;
    const KlassenTabelle *m_klassen;
};

} // namespace velquor
