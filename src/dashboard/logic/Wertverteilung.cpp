#include "Wertverteilung.h"

#include <algorithm>
#include <stdexcept>

namespace velquor {

int NeuerOwdWert(OwdTabellen &t, const Rahmentabelle &tabelle, const InstrumentFabrik &fabrik, int modus)
{
    const int n = std::clamp(t.InstrumentenanzahlGlobal, 0, MaxInstrumente);
    int gezeigt = 0;
    try {
        for (int i = 1; i <= n; ++i) {
            const int art = t.InstrumententypGlobal[i];
            const int owd = t.OwdNrGlobal[i];
            const int kanal = t.KanalNrGlobal[i];
            if (!Rahmentabelle::gueltig(art, owd, kanal) || !fabrik.kennt(art))
                continue;
            Instrument *r = tabelle.rahmen(art, owd, kanal);
            if (!r)
                throw std::runtime_error("no frame");
            // A digital-input instrument is captioned with the OWD's caption row entry 0.
            const QString &beschreibung = t.AutoOwdParametername[owd][art == 6 ? 0 : kanal];
            r->WertAnzeigen(float(t.AutoOwdMin[owd][kanal]), float(t.AutoOWDMax[owd][kanal]),
                            float(t.AutoOwdAlarmMin[owd][kanal]), float(t.AutoOWDAlarmMax[owd][kanal]),
                            t.OWD_Kanal_Wert[owd][kanal], beschreibung, modus);
            ++gezeigt;
        }
    } catch (...) {
        // Ends this pass only; the next dispatch tries again.
    }
    for (int i = 1; i <= n; ++i)
        if (OwdTabellen::gueltigeOwd(t.OwdNrGlobal[i]))
            t.OWD_Aktiv[t.OwdNrGlobal[i]] = false;
    return gezeigt;
}

} // namespace velquor
