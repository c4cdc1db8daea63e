// The user's corrections of the connected controller's values: read with its key, written from
// the calibration window, each change kept in the history.

#include "kern/Kern.h"

#include "core/logic/Logging.h"
#include "core/logic/Meldungsfenster.h"

#include <QDateTime>
#include <QDir>

namespace velquor {

void Kern::kalibrierungLaden()
{
    const QString key = m_t->ControllerSerienNr;
    const QString ordner = kalibrierungsOrdner();
    const Kalibrierung::Geladen g = m_kalibrierung.lade(ordner, key);
    if (!g.ok) {
        const QString pfad = QDir::toNativeSeparators(ordner + Kalibrierung::dateiName(key));
        const QString text = g.beiseite.isEmpty()
            ? QStringLiteral("THE CALIBRATION FILE \"%1\" COULD NOT BE READ (%2).\n\r"
                             "VALUES ARE SHOWN UNCORRECTED.").arg(pfad, g.grund)
            : QStringLiteral("THE CALIBRATION FILE \"%1\" WAS DAMAGED (%2).\n\rIT WAS MOVED TO \"%3\";\n\r"
                             "VALUES ARE SHOWN UNCORRECTED.").arg(pfad, g.grund, QDir::toNativeSeparators(g.beiseite));
        meldung(QStringLiteral("INFORMATION"), text, Meldungsfenster::KnopfOk);
    }
    // The history file learns what is in effect from now on (written only where it differs).
    ControllerEvent e;
    e.kind = ControllerEvent::Kind::CalibrationChanged;
    e.timeMs = QDateTime::currentMSecsSinceEpoch();
    ereignis(e);
}

bool Kern::kalibrierungSpeichern(const Kalibrierung &k)
{
    const QString key = m_t->ControllerSerienNr;
    if (key.isEmpty()) {
        qCWarning(lcProgramm) << "calibration not saved: no controller is known";
        return false;
    }
    if (kalibrierungsOrdner() != m_t->PfadDateienIntern) {
        // The service applies and records its own file; a copy here would change nothing there.
        meldung(QStringLiteral("INFORMATION"),
                QStringLiteral("THE VELQUOR SERVICE RECORDS THIS CONTROLLER.\n\rCHANGE THE CALIBRATION IN\n\r\"%1\"\n\r"
                               "AND RELOAD THE SERVICE (systemctl reload velquor).")
                    .arg(QDir::toNativeSeparators(kalibrierungsOrdner() + Kalibrierung::dateiName(key))),
                Meldungsfenster::KnopfOk);
        return false;
    }
    if (!k.speichere(m_t->PfadDateienIntern, key)) {
        systemMeldung(QStringLiteral("INFORMATION"),
                      QStringLiteral("ERROR WRITING \n\r\"") + m_t->PfadDateienIntern + Kalibrierung::dateiName(key)
                          + QLatin1Char('"'));
        return false;
    }
    const Kalibrierung alt = m_kalibrierung;
    m_kalibrierung = k;
    // Each changed column on the road: the history keeps the change.
    ControllerEvent e;
    e.kind = ControllerEvent::Kind::CalibrationChanged;
    e.timeMs = QDateTime::currentMSecsSinceEpoch();
    for (int owd = 1; owd <= MaxOwd; ++owd)
        for (int spalte = 1; spalte <= MaxKanal; ++spalte)
            if (!(alt.korrektur(owd, spalte) == k.korrektur(owd, spalte))) {
                e.owd = owd;
                e.column = spalte;
                ereignis(e);
            }
    return true;
}

} // namespace velquor
