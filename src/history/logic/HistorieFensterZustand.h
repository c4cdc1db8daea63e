#pragma once
// What the history window remembers per controller, in "HistoryWindow<serial>.ini" in the data
// folder (written whole or not at all):
//
//   [HistoryWindow]
//   Channels=1.0,2.3        ticked channels as OWD.channel, in colour order; empty: none ticked
//   Range=1h                15min, 1h, 6h, today, 24h, 7d, 30d, 1y or fromto
//   From=, To=              the from/to range (UTC, ISO 8601), read with Range=fromto only
//   Left=, Top=, Width=, Height=   the window's place and size (its normal size when maximised)
//   Maximized=1             the window was maximised
//   [Channel<owd>.<channel>]   how the program last described a channel, for when it cannot:
//   Kind=, Unit=, Decimals=, Input1= .. Input8=
//
// A missing file or key keeps the default: no Channels key means the window has not been opened
// for this controller yet. Other keys and sections of the file stay as they are.

#include "FensterQuellen.h"
#include "Zeitbereich.h"

#include <QRect>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace velquor::historie {

struct HistorieFensterZustand {
    std::optional<std::vector<std::pair<int, int>>> kanaele; // nullopt: never saved
    Bereich bereich = Bereich::Stunde;
    Zeitraum zeitraum;                 // with VonBis
    QRect geometrie;                   // empty: none saved
    bool maximiert = false;
    std::map<int, KanalInfo> infos;    // by series (OWD * 10 + channel)

    // Empty when the serial key cannot be part of a file name.
    static QString datei(const QString &ordner, const QString &controller);
    static HistorieFensterZustand lese(const QString &ordner, const QString &controller);
    // False when the key names no file or the file could not be written (logged in
    // velquor.settings; the file on disk is then unchanged).
    bool schreibe(const QString &ordner, const QString &controller) const;
};

} // namespace velquor::historie
