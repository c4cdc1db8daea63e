#pragma once
// Desktop notifications for raised and cleared alarms through the desktop's notification
// service (org.freedesktop.Notifications on the session bus). At most one per channel per
// minute. Without a session bus or service it logs once and shows the message from a tray
// icon where the desktop has a tray, else nothing.

#include "health/logic/AlarmLog.h"
#include "health/logic/HealthSettings.h"

#include <QDBusConnection>
#include <QObject>

class QSystemTrayIcon;

namespace velquor {

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    void setEnabled(bool on) { m_enabled = on; }
    void alarmRaised(const AlarmEntry &e, qint64 nowMs);
    void alarmCleared(const AlarmEntry &e, qint64 nowMs);
    // How many messages went out (to the service or the tray).
    int sent() const { return m_sent; }

signals:
    // The service answered with an error or there is none: the tray (or nothing) from now on.
    void serviceMissing();

private:
    void send(const AlarmEntry &e, bool raised, qint64 nowMs);
    void fallback(const QString &summary, const QString &body);

    QDBusConnection m_bus;
    NotifyThrottle m_throttle;
    QSystemTrayIcon *m_tray = nullptr;
    bool m_enabled = false;
    bool m_serviceMissing = false;
    int m_sent = 0;
};

} // namespace velquor
