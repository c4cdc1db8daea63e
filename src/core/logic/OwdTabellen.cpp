#include "OwdTabellen.h"

namespace velquor {

void OwdTabellen::Initialisierung()
{
    for (int n = 1; n <= MaxOwd; ++n) {
        for (int k = 0; k <= MaxKanal; ++k) {
            OWD_Kanal_vorhanden[n][k] = false;
            OWD_Kanal_vorhandenAlt[n][k] = false;
            OWD_Kanal_Wert[n][k] = 0.0f;
            OWD_Kanal_empfangen[n][k] = false;
            AutoOwdMin[n][k] = 0.0;
            AutoOWDMax[n][k] = 0.0;
            AutoOwdAlarmMin[n][k] = 0.0;
            AutoOWDAlarmMax[n][k] = 0.0;
            AutoOwdInstrumentTyp[n][k] = 0;
            AutoOwdParametername[n][k].clear();
            AutoOwdKanalVisible[n][k] = false;
            AutoOwdDragIndicatorMin[n][k] = false;
            AutoOwdDragIndicatorMax[n][k] = false;
        }
        AutoOwdTypNr[n] = 0;
        BeschriftungGeladen[n] = false;
    }
}

} // namespace velquor
