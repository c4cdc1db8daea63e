// The health features of the running program: the 85 °C rule on the way in, stale and
// disconnected instruments, the alarm count and list, desktop notifications, the status line
// and the automatic reconnect. The rules live in HealthMonitor; this only connects them.
#include "app/Anwendung.h"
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
#include "mqtt/ui/MqttAnbindung.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/TcpVerbindung.h"
#include "link/ui/TForm6.h"

#include <QDateTime>
#include <QLabel>
#include <memory>

namespace velquor {

void Anwendung::healthAufbauen()
{
    m_healthUhr = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_health = std::make_unique<HealthMonitor>(*m_t, [this] { return m_healthUhr(); });
    m_health->setChannelModel(m_kanalModell.get());
    // The channel model says which channels carry a temperature.
    m_health->setTemperatureRule([this](int owd, int kanal) {
        return m_kanalModell->beschreibung(owd, kanal).deviceClass == QLatin1String("temperature");
    });
    m_alarmFenster = std::make_unique<AlarmWindow>(*m_health);
    connect(m_health.get(), &HealthMonitor::alarmsChanged, this, [this] {
        m_form1->setAlarmzahl(m_health->activeAlarmCount(), m_health->unacknowledgedCount());
    });
    connect(m_health.get(), &HealthMonitor::alarmRaised, this, [this](const AlarmEntry &e) {
        m_mqtt->alarm(e.owd, e.channel, true);
        if (m_notifier)
            m_notifier->alarmRaised(e, m_healthUhr());
    });
    connect(m_health.get(), &HealthMonitor::alarmCleared, this, [this](const AlarmEntry &e) {
        m_mqtt->alarm(e.owd, e.channel, false);
        // A channel the user just muted ends its alarm quietly.
        if (m_notifier && !m_health->settings().isMuted(e.owd, e.channel))
            m_notifier->alarmCleared(e, m_healthUhr());
    });
    connect(m_health.get(), &HealthMonitor::alarmFileFailed, this, [this](const QString &pfad) {
        systemMeldung(QStringLiteral("INFORMATION"), QStringLiteral("ERROR WRITING \n\r\"") + pfad + QLatin1Char('"'));
    });
    connect(m_health.get(), &HealthMonitor::alarmFileDamaged, this,
            [this](const QString &pfad, const QString &beiseite, const QString &grund) {
                const QString text = beiseite.isEmpty()
                    ? QStringLiteral("THE ALARM LIST \"%1\" IS DAMAGED (%2)\n\rAND COULD NOT BE MOVED ASIDE.\n\r"
                                     "NEW ALARMS ARE KEPT UNTIL VELQUOR ENDS.").arg(pfad, grund)
                    : QStringLiteral("THE ALARM LIST WAS DAMAGED (%1).\n\rIT WAS MOVED TO \"%2\";\n\r"
                                     "A NEW ONE IS STARTED.").arg(grund, beiseite);
                systemMeldung(QStringLiteral("INFORMATION"), text);
            });
    connect(m_form1.get(), &TForm1::alarmeClick, this, [this] {
        m_alarmFenster->show();
        m_alarmFenster->raise();
        m_alarmFenster->activateWindow();
    });
    connect(m_form6.get(), &TForm6::autoReconnectGeaendert, this, [this](bool an) {
        HealthSettings s = m_health->settings();
        s.autoReconnect = an;
        m_health->applySettings(s);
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
        s.autoReconnect = m_health->settings().autoReconnect; // the controller window's to change
        m_health->applySettings(s);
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
    m_healthTimer.setInterval(1000);
    connect(&m_healthTimer, &QTimer::timeout, this, &Anwendung::healthTakt);
}

void Anwendung::healthEinstellungen(const IniDatei &ini)
{
    const HealthSettings s = HealthSettings::read(ini);
    m_health->applySettings(s);
    {
        const QSignalBlocker sperre(m_form6.get());
        m_form6->setAutoReconnect(s.autoReconnect);
    }
    // Only asked for the session bus when notifications are wanted.
    if (s.notify && !m_notifier)
        m_notifier = new DesktopNotifier(QDBusConnection::sessionBus(), this);
    if (m_notifier)
        m_notifier->setEnabled(s.notify);
    m_health->setAlarmFile(m_t->PfadDateienIntern.isEmpty() ? QString()
                                                             : m_t->PfadDateienIntern + QStringLiteral("Alarms.json"));
    m_healthTimer.start();
}

void Anwendung::alarmeAnMqtt()
{
    // Home Assistant sees every channel's alarm state, also those standing from an earlier run.
    for (const AlarmEntry &e : m_health->alarmLog().entries())
        if (e.clearedMs < 0)
            m_mqtt->alarm(e.owd, e.channel, true);
}

bool Anwendung::wertAnnehmen(int owdNr, int kanalNr, double wert)
{
    return m_health->acceptValue(owdNr, kanalNr, wert);
}

bool Anwendung::linkOffen() const
{
    return m_tcp->TcpVerbunden() || m_seriell->CommOpened();
}

bool Anwendung::wartetAufReconnect() const
{
    if (!m_health->settings().autoReconnect || linkOffen() || m_nutzerTrennt)
        return false;
    // Lost since the last check, or already waiting for the next try.
    return m_linkWarOffen || m_health->reconnectWaiting();
}

QString Anwendung::linkText() const
{
    if (m_seriell->CommOpened()) {
        const QString name = ausgewaehlteSchnittstelle();
        const int nummer = name.mid(3).toInt();
        return QStringLiteral("LINK ") + name + QLatin1Char(' ') + m_seriell->zuordnung().pfad(nummer);
    }
    if (m_tcp->TcpVerbunden())
        return QStringLiteral("LINK %1:%2").arg(m_tcp->host()).arg(m_form6->port());
    if (m_health->reconnectWaiting()) {
        const qint64 s = qMax<qint64>(0, (m_health->reconnectDueMs() - m_healthUhr() + 999) / 1000);
        return QStringLiteral("RECONNECTING IN %1 s").arg(s);
    }
    return QStringLiteral("NOT CONNECTED");
}

void Anwendung::healthTakt()
{
    const bool offen = linkOffen();
    if (offen != m_linkWarOffen) {
        m_health->linkChanged(offen, !offen && m_nutzerTrennt);
        m_mqtt->linkZustand(offen);
        if (!offen && !m_nutzerTrennt) {
            m_linkVerluste.append({m_healthUhr(), -1});
            if (m_linkVerluste.size() > 1000)
                m_linkVerluste.removeFirst();
        }
        else if (offen && !m_linkVerluste.isEmpty() && m_linkVerluste.last().second < 0)
            m_linkVerluste.last().second = m_healthUhr();
        m_linkWarOffen = offen;
        m_nutzerTrennt = false;
        if (offen)
            m_automatischerVersuch = false;
    }
    if (!offen && m_health->reconnectDue())
        automatischVerbinden();
    m_health->check();

    const StaleData &sd = m_health->stale();
    const auto hinweis = [&](int owd) -> QString {
        if (sd.disconnected())
            return QStringLiteral("DISCONNECTED SINCE ") + sinceText(sd.disconnectedSinceMs(), m_healthUhr());
        if (m_health->isStale(owd))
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
    m_form1->statusZeile->setText(linkText() + QLatin1Char('\n') + daten);

    // Until the first instruments replace it, the placeholder says what the link is doing.
    if (!m_form1->Text18->isHidden()) {
        if (m_tcp->verbindet())
            m_form1->Text18->setText(QStringLiteral("CONNECTING TO %1…").arg(m_tcp->host()));
        else if (offen)
            m_form1->Text18->setText(QStringLiteral("WAITING FOR DATA…"));
        else
            m_form1->Text18->setText(QStringLiteral("PLEASE CONNECT TO DEVICE"));
    }
}

void Anwendung::automatischVerbinden()
{
    // Over the same interface as before, without the questions and the chart reset of a click.
    m_automatischerVersuch = true;
    m_passThrough->ServerStartFehlerZuruecksetzen();
    // The serial key stays: the same controller comes back, and a new key would load its chart
    // settings again, which starts the chart afresh.
    Verbindung *link = m_linkwahl.zumVerbinden(ausgewaehlteSchnittstelle(), m_form6->tcpGewaehlt(), false);
    if (!link || link->verbunden() || link->verbindet())
        return;
    linkZieleSetzen();
    link->wiederOeffnen();
    // A port that did not open is not offered to the configuration tool: nobody clicked.
    if (!link->verbunden() && !link->verbindet())
        m_t->ConfigtoolAnfrage = false;
}

} // namespace velquor
