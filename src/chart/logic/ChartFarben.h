#pragma once
// Colours of the chart lines: the table of named colours that the colour choices offer, the
// design colours of the twenty series and the default colours of the chart settings file.

#include <QString>
#include <QtGlobal>
#include <array>
#include <span>

namespace velquor {

struct BenannteFarbe {
    const char *name;
    quint32 argb;
};

// The named colours offered by a colour choice, in display order. Holds at least black, red,
// blue and green; a few colours have two names (the first one is shown).
std::span<const BenannteFarbe> farbtabelle();
// Position of the first entry with this colour, -1 when the table has none.
int farbIndex(quint32 argb);

// Colours of Series1..Series20 before the line settings are loaded (index 0 = line 1).
extern const std::array<quint32, 20> SerienDesignFarben;

// Defaults of the chart settings file for line 1..20.
quint32 vorgabeLinienFarbe(int linie); // black, red, blue, green, then black
int vorgabeLinienKanal(int linie);     // channel items 1, 2, 3, 4, then 1

} // namespace velquor
