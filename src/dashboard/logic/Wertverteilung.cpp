#include "Wertverteilung.h"

#include "core/logic/KanalModell.h"
#include "core/logic/Logging.h"

#include <algorithm>

namespace velquor {

int NeuerOwdWert(OwdTabellen &t, const Rahmentabelle &tabelle, const InstrumentFabrik &fabrik, int modus)
{
    const int n = std::clamp(t.InstrumentenanzahlGlobal, 0, MaxInstrumente);
    int gezeigt = 0;
    for (int i = 1; i <= n; ++i) {
        const int art = t.InstrumententypGlobal[i];
        const int owd = t.OwdNrGlobal[i];
        const int kanal = t.KanalNrGlobal[i];
        if (!Rahmentabelle::gueltig(art, owd, kanal) || !fabrik.kennt(art)) {
            qCDebug(lcDashboard) << "value of instrument" << i << "dropped: kind" << art << "OWD" << owd << "channel"
                                 << kanal << "has no frame";
            continue;
        }
        Instrument *r = tabelle.rahmen(art, owd, kanal);
        if (!r) {
            // Frames are built after the list; the next dispatch tries again.
            qCDebug(lcDashboard) << "value pass ends at instrument" << i << "kind" << art << "OWD" << owd
                                 << "channel" << kanal << ": no frame yet";
            break;
        }
        // A channel present without a stored reading since CONNECT (its first reading was the
        // held-back power-on value) has nothing to show: no 0 in a trend, no alarm look on 0.
        if (!t.OWD_Kanal_empfangen[owd][kanal])
            continue;
        // A digital-input instrument is captioned with the OWD's caption row entry 0.
        const bool eingaenge = alsInstrumentArt(art) == InstrumentArt::DigitalEingaenge;
        const QString &beschreibung = t.AutoOwdParametername[owd][eingaenge ? 0 : kanal];
        try {
            r->WertAnzeigen(float(t.AutoOwdMin[owd][kanal]), float(t.AutoOWDMax[owd][kanal]),
                            float(t.AutoOwdAlarmMin[owd][kanal]), float(t.AutoOWDAlarmMax[owd][kanal]),
                            t.OWD_Kanal_Wert[owd][kanal], beschreibung, modus);
        } catch (...) {
            qCWarning(lcDashboard) << "value pass ends at instrument" << i << "OWD" << owd << "channel" << kanal
                                   << ": the frame failed:" << gefangeneAusnahme();
            break;
        }
        ++gezeigt;
    }
    for (int i = 1; i <= n; ++i)
        if (OwdTabellen::gueltigeOwd(t.OwdNrGlobal[i]))
            t.OWD_Aktiv[t.OwdNrGlobal[i]] = false;
    return gezeigt;
}

} // namespace velquor
