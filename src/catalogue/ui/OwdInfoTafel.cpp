/*
 * Remembers received texts and enabled rows from one line to the next, so a line with only some
 * texts leaves the others standing.
 */
#include "OwdInfoTafel.h"

namespace velquor {

void OwdInfoTafel::leeren()
{
    OwdWert.fill(QStringLiteral("0"));
    OwdInfoZeileAktiv.fill(false);
}

void OwdInfoTafel::empfangen(const std::array<std::optional<QString>, MaxKanal + 1> &texte,
                             const std::function<void(int zeile)> &zeileAn,
                             const std::function<void(int zeile, const QString &text)> &wertSetzen)
{
    const auto an = [&](int zeile) {
        OwdInfoZeileAktiv[zeile] = true;
        zeileAn(zeile);
    };
    if (texte[0]) {
        OwdWert[0] = *texte[0];
        an(1);
    }
    for (int k = 1; k <= MaxKanal; ++k) {
        if (!texte[k])
            continue;
        OwdWert[k] = *texte[k];
        an(k);
    }
    for (int zeile = 1; zeile <= MaxKanal; ++zeile) {
        if (!OwdInfoZeileAktiv[zeile])
            continue;
        // With main value "0" and channel 1 "21.5", row 1 shows 21.5. A main value of "0.0" is a
        // different text and is shown itself.
        const QString &t = zeile > 1 ? OwdWert[zeile] : (OwdWert[0] == u"0" ? OwdWert[1] : OwdWert[0]);
        wertSetzen(zeile, t);
    }
}

} // namespace velquor
