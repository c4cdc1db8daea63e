#include "HistorieAnbindung.h"
#include "HistorieFenster.h"

#include "core/logic/OwdTabellen.h"

namespace velquor {

using namespace historie;

HistorieAnbindung::HistorieAnbindung(OwdTabellen &t, const KanalModell &modell, Meldung meldung, QObject *parent)
    : QObject(parent), m_t(t), m_eigene(std::make_unique<HistorieAufzeichnung>(t, modell, std::move(meldung))),
      m_aufzeichnung(m_eigene.get())
{
}

HistorieAnbindung::HistorieAnbindung(OwdTabellen &t, HistorieAufzeichnung &aufzeichnung, QObject *parent)
    : QObject(parent), m_t(t), m_aufzeichnung(&aufzeichnung)
{
}

HistorieAnbindung::~HistorieAnbindung() = default;

QString HistorieAnbindung::ordner() const
{
    const QString o = m_ordnerQuelle ? m_ordnerQuelle() : QString();
    return o.isEmpty() ? m_t.PfadDateienIntern : o;
}

HistorieFenster *HistorieAnbindung::fenster()
{
    if (!m_fenster) {
        m_fenster = std::make_unique<HistorieFenster>();
        connect(m_fenster.get(), &HistorieFenster::loeschenAngefragt, this, &HistorieAnbindung::loeschenFragen);
        m_fenster->setzeOrdner(ordner(), m_t.ControllerSerienNr, m_t.PfadDateienIntern);
    }
    return m_fenster.get();
}

void HistorieAnbindung::fensterZeigen()
{
    HistorieFenster *f = fenster();
    // What arrived a moment ago is shown too, unless the recorder is busy (a long write after the
    // disk was full, a clean-up): then the window shows what is written, and its live view of the
    // last hour adds the rest.
    if (rekorder())
        rekorder()->flush(100);
    f->setzeOrdner(ordner(), m_t.ControllerSerienNr, m_t.PfadDateienIntern);
    f->show();
    f->raise();
    f->activateWindow();
}

void HistorieAnbindung::fensterSchliessen()
{
    if (m_fenster)
        m_fenster->close();
}

bool HistorieAnbindung::loeschenFragen(const QString &controller)
{
    const Meldung &meldung = m_aufzeichnung->meldungsweg();
    const QString o = ordner();
    if (o != m_t.PfadDateienIntern) {
        // The service's history is the service's: the window only reads it.
        meldung(QStringLiteral("INFORMATION"),
                QStringLiteral("THIS HISTORY IS RECORDED BY THE VELQUOR SERVICE.\n\rIT CAN ONLY BE DELETED THERE."), 1);
        return false;
    }
    const int antwort = meldung(QStringLiteral("INFORMATION"),
                                QStringLiteral("DELETE THE WHOLE HISTORY OF CONTROLLER %1?").arg(controller), 2 | 4);
    if (antwort != 4)
        return false;
    bool ok = true;
    if (rekorder()) {
        ok = rekorder()->loeschen(controller);
    } else {
        Rekorder r(m_t.PfadDateienIntern, {});
        ok = r.loeschen(controller);
    }
    if (!ok)
        meldung(QStringLiteral("INFORMATION"), QStringLiteral("THE HISTORY OF CONTROLLER %1 COULD NOT BE DELETED.").arg(controller), 1);
    if (m_fenster)
        m_fenster->setzeOrdner(o, m_t.ControllerSerienNr, m_t.PfadDateienIntern);
    return ok;
}

} // namespace velquor
