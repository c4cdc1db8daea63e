// The alert settings as the window shows them: the ALERTS window reached from the ALARMS list,
// its TEST buttons (sent with the settings the window shows, not yet saved), and the ALERT column
// of the list. Sending and the rules live in the core's distributor.
#include "app/Anwendung.h"
#include "app/TForm1.h"

#include "alerts/logic/AlertVerteiler.h"
#include "alerts/logic/CurlZusteller.h"
#include "alerts/ui/AlertFenster.h"
#include "core/logic/Logging.h"
#include "core/logic/VisuSetup.h"
#include "health/logic/AlarmLog.h"
#include "health/ui/AlarmWindow.h"

namespace velquor {

using namespace alerts;

AlertFenster *Anwendung::alertFenster()
{
    if (!m_alertFenster) {
        m_alertFenster = new AlertFenster(m_alerts->einstellungen(), m_t->PfadDateienIntern + VisuSetup::dateiName());
        m_alertFenster->setHauptfenster(m_form1.get());
        connect(m_alertFenster, &AlertFenster::einstellungenGeaendert, this, [this](const AlertEinstellungen &e) {
            alertEinstellungenAnwenden(e);
        });
        // The window itself says that the file could not be written.
        connect(m_alertFenster, &AlertFenster::speicherFehler, this,
                [](const QString &pfad) { qCWarning(lcSettings).noquote() << "could not write" << pfad; });
        m_testZusteller = new CurlZusteller(this);
        connect(m_alertFenster, &AlertFenster::testAngefragt, this, [this](Ziel ziel, const AlertEinstellungen &e) {
            m_testZusteller->setzeEinstellungen(e);
            AlertEreignis t;
            t.test = true;
            t.controller = m_t->ControllerSerienNr;
            t.zeitMs = m_healthUhr();
            m_testZusteller->senden(++m_testNummer, ziel, t);
        });
        connect(m_testZusteller, &Zusteller::fertig, m_alertFenster,
                [this](quint64, Ziel ziel, const ZustellErgebnis &r) { m_alertFenster->testErgebnis(ziel, r); });
    }
    return m_alertFenster;
}

void Anwendung::alertFensterAufbauen()
{
    connect(m_alarmFenster.get(), &AlarmWindow::alertsAngefragt, this, [this] {
        AlertFenster *f = alertFenster();
        if (!f->isVisible())
            f->zeigeEinstellungen(m_alerts->einstellungen());
        f->show();
        f->raise();
        f->activateWindow();
    });
    m_alarmFenster->setAlertQuelle([this](const AlarmEntry &e) { return m_alerts->zustellung(e.owd, e.channel, e.raisedMs); });
    connect(m_alerts.get(), &AlertVerteiler::zustellungGeaendert, m_alarmFenster.get(), [this] {
        if (m_alarmFenster->isVisible())
            m_alarmFenster->refresh();
    });
    // Closing the program closes the window first, so its changes are written.
    connect(m_form1.get(), &TForm1::zustandSichern, this, [this] {
        if (m_alertFenster && m_alertFenster->isVisible())
            m_alertFenster->close();
    });
}

} // namespace velquor
