#pragma once
// What the history window learns from the rest of the program through functions it is given:
// how a channel is shown (kind, unit, decimals, the names of digital inputs) and the spans to mark
// on the time axis (alarms, link losses, calibration changes). Both take the controller whose
// history is shown, so the program can answer for the connected controller only.

#include "core/logic/KanalModell.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velquor::historie {

struct KanalInfo {
    InstrumentArt art = InstrumentArt::Keine;
    QString einheit;          // empty: none
    int nachkommastellen = -1; // -1: not known
    QStringList eingaenge;    // digital inputs: names of inputs 1..8
    bool digital() const { return art == InstrumentArt::DigitalEingaenge; }
    bool operator==(const KanalInfo &) const = default;
};

// A span of time to mark; von == bis marks an instant.
struct Markierung {
    // Trouble (an alarm, a lost link), or a change the user made (a calibration): drawn apart,
    // so a step in a line that comes from a new correction is not taken for a fault.
    enum class Art { Stoerung, Aenderung };
    qint64 von = 0, bis = 0; // UTC ms
    QString text;
    Art art = Art::Stoerung;
    bool operator==(const Markierung &) const = default;
};

// nullopt while the program cannot describe the channel (another controller, names not settled).
using KanalInfoQuelle = std::function<std::optional<KanalInfo>(const QString &controller, int owd, int kanal)>;
// The marks that overlap [von, bis].
using MarkierungsQuelle = std::function<QList<Markierung>(const QString &controller, qint64 von, qint64 bis)>;

} // namespace velquor::historie
