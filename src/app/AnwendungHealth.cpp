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
#include "health/ui/AlarmWindow.h"
#include "health/ui/DesktopNotifier.h"
#include "link/logic/SerielleVerbindung.h"
#include "mqtt/ui/MqttAnbindung.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/TcpVerbindung.h"
#include "link/ui/TForm6.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <memory>

namespace velquor {

namespace {
QString uhrzeit(qint64 utcMs)
{
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(utcMs).toLocalTime().time(), QStringLiteral("hh:mm"));
}
} // namespace

void Anwendung::healthAufbauen()
{
    m_healthUhr = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_health = std::make_unique<HealthMonitor>(*m_t, [this] { return m_healthUhr(); });
    // The channel model says which channels carry a temperature.
    m_health->setTemperatureRule([this](int owd, int kanal) {
        return m_kanalModell->beschreibung(owd, kanal).deviceClass == QLatin1String("temperature");
    });
    m_alarmFenster = std::make_unique<AlarmWindow>(*m_health);
    connect(m_health.get(), &HealthMonitor::alarmsChanged, this, [this] { m_form1->setAlarmzahl(m_health->alarmCount()); });
    connect(m_health.get(), &HealthMonitor::alarmRaised, this, [this](const AlarmEntry &e) {
        m_mqtt->alarm(e.owd, e.channel, true);
        if (m_notifier)
            m_notifier->alarmRaised(e, m_healthUhr());
    });
    connect(m_health.get(), &HealthMonitor::alarmCleared, this, [this](const AlarmEntry &e) {
        m_mqtt->alarm(e.owd, e.channel, false);
        if (m_notifier)
            m_notifier->alarmCleared(e, m_healthUhr());
    });
    connect(m_health.get(), &HealthMonitor::alarmFileFailed, this, [this](const QString &pfad) {
        systemMeldung(QStringLiteral("INFORMATION"), QStringLiteral("ERROR WRITING \n\r\"") + pfad + QLatin1Char('"'));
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
            return QStringLiteral("DISCONNECTED SINCE ") + uhrzeit(sd.disconnectedSinceMs());
        if (m_health->isStale(owd))
            return QStringLiteral("NO DATA SINCE ") + uhrzeit(sd.lastValueMs(owd));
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
