#include "core/logic/Wertstrasse.h"
#include "core/logic/Logging.h"

#include <cmath>

namespace velquor {

void Wertstrasse::abonnieren(Auswahl auswahl, Abonnent f)
{
    m_abonnenten.emplace_back(auswahl, std::move(f));
}

void Wertstrasse::senden(const Messwert &m)
{
    const bool aussen = m.fuerAussen();
    const bool platz = OwdTabellen::gueltigeOwd(m.owd) && m.kanal >= 0 && m.kanal <= MaxKanal;
    if (platz) {
        const bool keineZahl = m.klasseBekannt && !aussen;
        bool &gemeldet = m_gemeldet[m.owd][m.kanal];
        if (keineZahl && !gemeldet)
            qCWarning(lcLink) << "reading of OWD" << m.owd << "channel" << m.kanal
                              << (m.zahl && std::isfinite(m.wert) ? "does not fit the value field or is not a plain decimal number"
                                                                  : "is not a number")
                              << ": kept from the history, MQTT and the alarms";
        gemeldet = keineZahl;
    }
    for (const auto &[auswahl, f] : m_abonnenten)
        if (auswahl == Auswahl::Alle || (aussen && platz))
            f(m);
}

} // namespace velquor
