/*
 * Passes the live values, channel names and calibration changes of the connected controller on to
 * a Rekorder, and turns the recorder's signals into messages. The recorder is created at the first
 * controllerBekannt with the history enabled; until then values and changes are dropped. The
 * serial number has to arrive before the key, because controllerBekannt hands over whatever
 * m_seriennummer holds at that moment. m_stand remembers the last corrections seen, so that a
 * change can be recorded with its old value.
 */
#include "HistorieAufzeichnung.h"

#include "core/logic/KanalModell.h"
#include "core/logic/OwdTabellen.h"

namespace velquor::historie {

// The timer is only prepared here; controllerBekannt starts it with the recorder. t and modell are
// kept as references and must outlive this object.
HistorieAufzeichnung::HistorieAufzeichnung(OwdTabellen &t, const KanalModell &modell, Meldung meldung, QObject *parent)
    : QObject(parent), m_t(t), m_modell(modell), m_meldung(std::move(meldung))
{
    m_namenTakt.setInterval(1000);
    connect(&m_namenTakt, &QTimer::timeout, this, [this] {
        if (m_rekorder)
            m_rekorder->metadatenPruefen();
    });
}

HistorieAufzeichnung::~HistorieAufzeichnung() = default;

// Turning the history on creates no recorder here; that waits for the next controllerBekannt.
void HistorieAufzeichnung::setzeEinstellungen(const HistorieEinstellungen &e)
{
    m_einstellungen = e;
    if (!e.enabled && m_rekorder) {
        m_namenTakt.stop();
        m_rekorder.reset(); // written to the end before it goes
    }
}

std::optional<Metadaten> HistorieAufzeichnung::metadaten(int owd, int kanal) const
{
    // Before the device list and the dashboard's captions the names would change again.
    if (!m_modell.namenBekannt(owd))
        return std::nullopt;
    return Metadaten{m_modell.geraetName(owd), m_t.ProductsCsvOwdTypNr[owd], m_modell.beschriftung(owd, kanal)};
}

void HistorieAufzeichnung::controllerBekannt()
{
    if (!m_rekorder) {
        if (!m_einstellungen.enabled)
            return;
        m_rekorder = std::make_unique<Rekorder>(m_t.PfadDateienIntern, m_einstellungen.rekorder());
        m_rekorder->setzeMetadatenQuelle([this](int owd, int kanal) { return metadaten(owd, kanal); });
        connect(m_rekorder.get(), &Rekorder::stoerung, this, &HistorieAufzeichnung::meldeStoerung);
        connect(m_rekorder.get(), &Rekorder::werteVerloren, this, &HistorieAufzeichnung::meldeVerlust);
        // Connected after meldeStoerung, so the message is handled before gestoert goes out.
        connect(m_rekorder.get(), &Rekorder::stoerung, this, &HistorieAufzeichnung::gestoert);
        connect(m_rekorder.get(), &Rekorder::wiederAufgenommen, this, &HistorieAufzeichnung::wiederAufgenommen);
        connect(m_rekorder.get(), &Rekorder::neuBegonnen, this, [this](const QString &beiseite) {
            m_meldung(QStringLiteral("INFORMATION"),
                      QStringLiteral("THE HISTORY FILE WAS DAMAGED.\n\rIT WAS RENAMED TO\n\r\"%1\"\n\r"
                                     "AND A NEW ONE WAS STARTED.")
                          .arg(beiseite),
                      1);
        });
        m_namenTakt.start();
    }
    // Runs for a recorder already there too, so a change of controller keeps the same recorder.
    m_rekorder->setzeController(m_t.ControllerSerienNr, m_seriennummer);
}

void HistorieAufzeichnung::meldeStoerung(const QString &text)
{
    m_meldung(QStringLiteral("INFORMATION"),
              QStringLiteral("HISTORY RECORDING STOPPED:\n\r%1\n\rIT GOES ON BY ITSELF WHEN THE DISK TAKES WRITES AGAIN; "
                             "UNTIL THEN UP TO %2 VALUES WAIT IN MEMORY.")
                  .arg(text)
                  .arg(m_einstellungen.rekorder().kapazitaet),
              1);
}

void HistorieAufzeichnung::meldeVerlust(quint64 anzahl, qint64 erstes, qint64 letztes, bool dauertAn)
{
    m_meldung(QStringLiteral("INFORMATION"), verlustText({anzahl, erstes, letztes}, dauertAn), 1);
}

void HistorieAufzeichnung::wert(const Messwert &m)
{
    // Between CONNECT and the serial number the values may be another controller's.
    if (m_rekorder && !m_pausiert && !m_t.ControllerSerienNr.isEmpty())
        m_rekorder->wert(m.owd, m.kanal, m.wert, m.zeitMs);
}

void HistorieAufzeichnung::event(const ControllerEvent &e)
{
    using K = ControllerEvent::Kind;
    if (e.kind == K::Identity && e.field == IdentityField::SerialNumber)
        seriennummer(e.text);
    else if (e.kind == K::Identity && e.field == IdentityField::Key)
        controllerBekannt();
    else if (e.kind == K::CalibrationChanged && m_quelle) {
        // The whole file read anew: what is in effect; one column: the user's change of it.
        if (e.owd == 0) {
            kalibrierungStand(*m_quelle, e.timeMs);
            m_stand = *m_quelle;
        } else {
            // The event names only the column, so the source must already hold the new correction
            // when it arrives, and the old one comes from m_stand. If the offset goes from 0 to
            // 0.5 and then to 0.7, the second record reads 0.5 to 0.7.
            const Korrektur neu = m_quelle->korrektur(e.owd, e.column);
            kalibrierung(e.owd, e.column, m_stand.korrektur(e.owd, e.column), neu, e.timeMs);
            // Done even when kalibrierung drops the change, as while paused, so the next old value
            // is the one last in effect.
            m_stand.setze(e.owd, e.column, neu);
        }
    }
}

void HistorieAufzeichnung::kalibrierung(int owd, int spalte, const Korrektur &alt, const Korrektur &neu, qint64 zeitMs)
{
    if (m_rekorder && !m_pausiert && !m_t.ControllerSerienNr.isEmpty())
        m_rekorder->kalibrierung(owd, spalte, alt, neu, zeitMs);
}

// The same conditions as for values apply: without a recorder, while paused or before the key is
// known, the state is dropped, not kept for later.
void HistorieAufzeichnung::kalibrierungStand(const Kalibrierung &k, qint64 zeitMs)
{
    if (m_rekorder && !m_pausiert && !m_t.ControllerSerienNr.isEmpty())
        m_rekorder->kalibrierungStand(k, zeitMs);
}

} // namespace velquor::historie
