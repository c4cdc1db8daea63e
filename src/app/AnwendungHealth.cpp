// The health features as the window shows them: stale and disconnected instruments, the alarm
// count and list, desktop notifications and the status line. The rules live in HealthMonitor,
// the checks and the automatic reconnect in the controller's core (kern/ControllerCoreLink.cpp).
#include "app/Anwendung.h"
#include "kern/ControllerCore.h"
#include "widgets/StatusFeld.h"
#include "app/TForm1.h"
#include "catalogue/ui/OwdSeite.h"
#include "core/logic/IniDatei.h"
#include "core/logic/VisuSetup.h"
#include "dashboard/ui/DashboardSeite.h"
#include "health/logic/HealthMonitor.h"
#include "health/logic/HealthTexts.h"
#include "health/ui/AlarmWindow.h"
#include "health/ui/DesktopNotifier.h"
#include "health/ui/HealthSettingsWindow.h"
#include "link/logic/SerielleVerbindung.h"
#include "mqtt/logic/MqttAnbindung.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/TcpVerbindung.h"
#include "link/ui/TForm6.h"

#include <QDateTime>
#include <QLabel>
#include <memory>

namespace velquor {

void Anwendung::fensterHealthAufbauen()
{
    m_alarmFenster = std::make_unique<AlarmWindow>(*m_health);
    connect(m_health, &HealthMonitor::alarmsChanged, this, [this] {
        if (&gezeigt().health() == m_health)
            m_form1->setAlarmzahl(m_health->activeAlarmCount(), m_health->unacknowledgedCount());
    });
    connect(m_health, &HealthMonitor::alarmRaised, this, [this](const AlarmEntry &e) {
        if (m_notifier)
            m_notifier->alarmRaised(e, m_healthUhr());
    });
    connect(m_health, &HealthMonitor::alarmCleared, this, [this](const AlarmEntry &e) {
        // A channel the user just muted ends its alarm quietly.
        if (m_notifier && !m_health->settings().isMuted(e.owd, e.channel))
            m_notifier->alarmCleared(e, m_healthUhr());
    });
    connect(m_form1.get(), &TForm1::alarmeClick, this, [this] {
        m_alarmFenster->show();
        m_alarmFenster->raise();
        m_alarmFenster->activateWindow();
    });
    connect(m_form6.get(), &TForm6::autoReconnectGeaendert, this, [this](bool an) {
        HealthMonitor &h = gezeigt().health();
        HealthSettings s = h.settings();
        s.autoReconnect = an;
        h.applySettings(s);
    });

    // The settings window: every change applies at once, closing writes [Health].
    HealthSettingsWindow *einstellungen = m_alarmFenster->settingsWindow;
    // Named as in notifications: "OWD 3 Cellar, channel 1 Temperature".
    einstellungen->setChannelNames([this](int owd, int kanal) {
        return QStringLiteral("OWD %1 %2, channel %3 %4")
            .arg(owd).arg(m_t->OWD_Name[owd].str().simplified()).arg(kanal).arg(m_kanalModell->beschriftung(owd, kanal))
            .simplified();
    });
    connect(einstellungen, &HealthSettingsWindow::settingsChanged, this, [this](HealthSettings s) {
        // [Health] holds for every controller; the reconnect is each controller window's to change.
        for (ControllerCore *c : controller()) {
            s.autoReconnect = c->health().settings().autoReconnect;
            c->health().applySettings(s);
        }
        if (s.notify && !m_notifier)
            m_notifier = new DesktopNotifier(QDBusConnection::sessionBus(), this);
        if (m_notifier)
            m_notifier->setEnabled(s.notify);
    });
    connect(einstellungen, &HealthSettingsWindow::closed, this, [this](const HealthSettings &s, bool geaendert) {
        if (geaendert && !s.save(m_t->PfadDateienIntern, m_t->PfadEXE))
            systemMeldung(QStringLiteral("INFORMATION"),
                          QStringLiteral("ERROR WRITING \n\r\"") + m_t->PfadDateienIntern + VisuSetup::dateiName() + QLatin1Char('"'));
    });
    // Closing the program closes the window first, so its changes are written.
    connect(m_form1.get(), &TForm1::zustandSichern, einstellungen, [einstellungen] {
        if (einstellungen->isVisible())
            einstellungen->close();
    });
}

void Anwendung::healthEinstellungen()
{
    // The core applied [Health]; the controller window shows the reconnect choice, and
    // notifications need the session bus.
    const HealthSettings &s = m_health->settings();
    {
        const QSignalBlocker sperre(m_form6.get());
        m_form6->setAutoReconnect(s.autoReconnect);
    }
    // Only asked for the session bus when notifications are wanted.
    if (s.notify && !m_notifier)
        m_notifier = new DesktopNotifier(QDBusConnection::sessionBus(), this);
    if (m_notifier)
        m_notifier->setEnabled(s.notify);
}

void Anwendung::healthShown()
{
    ControllerCore &c = gezeigt();
    const bool offen = c.linkOffen();
    const StaleData &sd = c.health().stale();
    const auto hinweis = [&](int owd) -> QString {
        if (sd.disconnected())
            return QStringLiteral("DISCONNECTED SINCE ") + sinceText(sd.disconnectedSinceMs(), m_healthUhr());
        if (c.health().isStale(owd))
            return QStringLiteral("NO DATA SINCE ") + sinceText(sd.lastValueMs(owd), m_healthUhr());
        return QString();
    };
    m_dashboard->markiereNichtAktuell(hinweis);
    m_form1->owdSeite->markiereNichtAktuell(hinweis);

    QString daten = QStringLiteral("NO DATA YET");
    if (sd.newestValueMs() >= 0) {
        const qint64 s = qMax<qint64>(0, (m_healthUhr() - sd.newestValueMs()) / 1000);
        daten = s < 120 ? QStringLiteral("LAST DATA %1 s AGO").arg(s)
                        : QStringLiteral("LAST DATA %1 min AGO").arg(s / 60);
    }
    // Beside a running service this window only shows; the service records and publishes.
    const QString link = nurAnzeigen() ? QStringLiteral("LINK VIA SERVICE") : c.linkText();
    m_form1->statusZeile->setText(link + QLatin1Char('\n') + daten);

    // Until the first instruments replace it, the placeholder says what the link is doing.
    if (!m_form1->Text18->isHidden()) {
        if (c.tcpVerbindung()->verbindet())
            m_form1->Text18->setText(QStringLiteral("CONNECTING TO %1…").arg(c.tcpVerbindung()->host()));
        else if (offen)
            m_form1->Text18->setText(QStringLiteral("WAITING FOR DATA…"));
        else
            m_form1->Text18->setText(QStringLiteral("PLEASE CONNECT TO DEVICE"));
    }
}

} // namespace velquor
