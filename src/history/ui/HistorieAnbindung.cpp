#include "HistorieAnbindung.h"
#include "HistorieFenster.h"

#include "core/logic/KanalModell.h"
#include "core/logic/OwdTabellen.h"

namespace velquor {

using namespace historie;

HistorieAnbindung::HistorieAnbindung(OwdTabellen &t, const KanalModell &modell, Meldung meldung, QObject *parent)
    : QObject(parent), m_t(t), m_modell(modell), m_meldung(std::move(meldung))
{
    m_namenTakt.setInterval(1000);
    connect(&m_namenTakt, &QTimer::timeout, this, [this] {
        if (m_rekorder)
            m_rekorder->metadatenPruefen();
    });
}

HistorieAnbindung::~HistorieAnbindung() = default;

std::optional<Metadaten> HistorieAnbindung::metadaten(int owd, int kanal) const
{
    // Before the device list and the dashboard's captions the names would change again.
    if (!m_modell.namenBekannt(owd))
        return std::nullopt;
    return Metadaten{m_modell.geraetName(owd), m_t.ProductsCsvOwdTypNr[owd], m_modell.beschriftung(owd, kanal)};
}

void HistorieAnbindung::controllerBekannt()
{
    if (!m_rekorder) {
        if (!m_einstellungen.enabled)
            return;
        m_rekorder = std::make_unique<Rekorder>(m_t.PfadDateienIntern, m_einstellungen.rekorder);
        m_rekorder->setzeMetadatenQuelle([this](int owd, int kanal) { return metadaten(owd, kanal); });
        connect(m_rekorder.get(), &Rekorder::stoerung, this, &HistorieAnbindung::meldeStoerung);
        connect(m_rekorder.get(), &Rekorder::werteVerloren, this, &HistorieAnbindung::meldeVerlust);
        connect(m_rekorder.get(), &Rekorder::neuBegonnen, this, [this](const QString &beiseite) {
            m_meldung(QStringLiteral("INFORMATION"),
                      QStringLiteral("THE HISTORY FILE WAS DAMAGED.\n\rIT WAS RENAMED TO\n\r\"%1\"\n\r"
                                     "AND A NEW ONE WAS STARTED.")
                          .arg(beiseite),
                      1);
        });
        m_namenTakt.start();
    }
    m_rekorder->setzeController(m_t.ControllerSerienNr, m_seriennummer);
}

void HistorieAnbindung::meldeStoerung(const QString &text)
{
    m_meldung(QStringLiteral("INFORMATION"),
              QStringLiteral("HISTORY RECORDING STOPPED:\n\r%1\n\rIT GOES ON BY ITSELF WHEN THE DISK TAKES WRITES AGAIN; "
                             "UNTIL THEN UP TO %2 VALUES WAIT IN MEMORY.")
                  .arg(text)
                  .arg(m_einstellungen.rekorder.kapazitaet),
              1);
}

void HistorieAnbindung::meldeVerlust(quint64 anzahl, qint64 erstes, qint64 letztes, bool dauertAn)
{
    m_meldung(QStringLiteral("INFORMATION"), verlustText({anzahl, erstes, letztes}, dauertAn), 1);
}

void HistorieAnbindung::wert(const Messwert &m)
{
    // Between CONNECT and the serial number the values may be another controller's.
    if (m_rekorder && !m_t.ControllerSerienNr.isEmpty())
        m_rekorder->wert(m.owd, m.kanal, m.wert);
}

HistorieFenster *HistorieAnbindung::fenster()
{
    if (!m_fenster) {
        m_fenster = std::make_unique<HistorieFenster>();
        connect(m_fenster.get(), &HistorieFenster::loeschenAngefragt, this, &HistorieAnbindung::loeschenFragen);
        m_fenster->setzeOrdner(m_t.PfadDateienIntern, m_t.ControllerSerienNr);
    }
    return m_fenster.get();
}

void HistorieAnbindung::fensterZeigen()
{
    HistorieFenster *f = fenster();
    // What arrived a moment ago is shown too, unless the recorder is busy (a long write after the
    // disk was full, a clean-up): then the window shows what is written, and its live view of the
    // last hour adds the rest.
    if (m_rekorder)
        m_rekorder->flush(100);
    f->setzeOrdner(m_t.PfadDateienIntern, m_t.ControllerSerienNr);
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
    const int antwort = m_meldung(QStringLiteral("INFORMATION"),
                                  QStringLiteral("DELETE THE WHOLE HISTORY OF CONTROLLER %1?").arg(controller), 2 | 4);
    if (antwort != 4)
        return false;
    bool ok = true;
    if (m_rekorder) {
        ok = m_rekorder->loeschen(controller);
    } else {
        Rekorder r(m_t.PfadDateienIntern, {});
        ok = r.loeschen(controller);
    }
    if (!ok)
        m_meldung(QStringLiteral("INFORMATION"), QStringLiteral("THE HISTORY OF CONTROLLER %1 COULD NOT BE DELETED.").arg(controller), 1);
    if (m_fenster)
        m_fenster->setzeOrdner(m_t.PfadDateienIntern, m_t.ControllerSerienNr);
    return ok;
}

} // namespace velquor
