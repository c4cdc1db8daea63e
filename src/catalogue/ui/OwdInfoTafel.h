#pragma once
// What the OWD page's INFO panel holds besides its widgets: the selected device, the value
// texts of its last lines as received, and which of rows 1..8 are enabled. Plain data and one
// rule, so the panel's behaviour is tested without a display.

#include "core/logic/OwdTabellen.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace velquor {

class OwdInfoTafel {
public:
    int AusgewaehlteOwd = 0; // the device shown, 1..30; 0: none
    // Texts as received: [0] the main value, [1..8] the channels.
    std::array<QString, MaxKanal + 1> OwdWert{};
    // Rows 1..8 whose value text is enabled (index 0 unused).
    std::array<bool, MaxKanal + 1> OwdInfoZeileAktiv{};

    // A device is selected or the list is asked for again: texts "0", every row disabled.
    void leeren();

    // The texts of one value line of the selected device. Each text received enables its row
    // (the main value row 1) through zeileAn; then every enabled row gets its text through
    // wertSetzen. Row 1 shows the main value, or channel 1 while the main value reads exactly "0".
    void empfangen(const std::array<std::optional<QString>, MaxKanal + 1> &texte,
                   const std::function<void(int zeile)> &zeileAn,
                   const std::function<void(int zeile, const QString &text)> &wertSetzen);
};

} // namespace velquor
