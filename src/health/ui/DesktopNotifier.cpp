#include "DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QSystemTrayIcon>

Q_LOGGING_CATEGORY(lcNotify, "velquor.health.notify", QtWarningMsg)

namespace velquor {

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
}

void DesktopNotifier::alarmRaised(const AlarmEntry &e, qint64 nowMs)
{
    send(e, true, nowMs);
}

void DesktopNotifier::alarmCleared(const AlarmEntry &e, qint64 nowMs)
{
    send(e, false, nowMs);
}

void DesktopNotifier::send(const AlarmEntry &e, bool raised, qint64 nowMs)
{
    if (!m_enabled || !m_throttle.allow(e.owd, e.channel, nowMs))
        return;
    const QString where = QStringLiteral("OWD %1 %2, channel %3 %4")
                              .arg(e.owd).arg(e.owdName).arg(e.channel).arg(e.caption).simplified();
    const QString summary = raised ? QStringLiteral("ALARM") : QStringLiteral("ALARM CLEARED");
    const QString body = where + QStringLiteral(": ") + alarmValueText(e);
    ++m_sent;
    if (m_serviceMissing || !m_bus.isConnected()) {
        fallback(summary, body);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    call << QStringLiteral("Velquor") << uint(0) << QStringLiteral("velquor") << summary << body
         << QStringList() << QVariantMap() << int(-1);
    // Asynchronous: a slow or absent service never holds up the main timer.
    auto *w = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this, summary, body](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (!w->isError())
            return;
        if (!m_serviceMissing)
            qCWarning(lcNotify) << "no desktop notification service:" << w->error().message();
        m_serviceMissing = true;
        emit serviceMissing();
        fallback(summary, body);
    });
}

void DesktopNotifier::fallback(const QString &summary, const QString &body)
{
    if (!m_serviceMissing) {
        qCWarning(lcNotify) << "no D-Bus session: desktop notifications go to the tray, if any";
        m_serviceMissing = true;
    }
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(QIcon::fromTheme(QStringLiteral("velquor")), this);
        m_tray->show();
    }
    m_tray->showMessage(summary, body, QSystemTrayIcon::Warning);
}

} // namespace velquor
