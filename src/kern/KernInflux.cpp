// The long-term storage in the program's core: the history file it sends from and the names the
// channel model gives its points.
#include "kern/Kern.h"
#include "kern/ControllerCore.h"

#include "history/logic/HistorieAufzeichnung.h"
#include "influx/logic/InfluxSender.h"

namespace velquor {

void Kern::influxQuelle()
{
    // The history is the buffer: without a recorded controller there is nothing to send. The
    // long-term storage sends the first controller's.
    const historie::Rekorder *r = m_aufzeichnung->rekorder();
    const QString &key = erster().key();
    m_influx->setzeQuelle(r && !key.isEmpty() ? r->datei(key) : QString(), m_t->PfadDateienIntern);
}

void Kern::influxNamen()
{
    influx::Kanalnamen n;
    n.controller = erster().key();
    for (int owd = 1; owd <= 30; ++owd) {
        n.rom[size_t(owd)] = m_t->OWD_Rom[owd];
        for (int kanal = 0; kanal <= 8; ++kanal) {
            const QString d = m_kanalModell->beschreibung(owd, kanal).deviceClass;
            if (!d.isEmpty())
                n.messung.insert(owd * 10 + kanal, d);
        }
    }
    m_influx->setzeNamen(n);
}

} // namespace velquor
