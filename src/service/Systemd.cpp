/*
 * Sends state lines to the service manager through sd_notify. The constructor only sets the
 * watchdog timer up; the first bereit() starts it and endet() stops it.
 */
#include "service/Systemd.h"

#include "core/logic/Logging.h"

#include <systemd/sd-daemon.h>
#include <time.h>

namespace velquor {

SystemdMelder::SystemdMelder(QObject *parent) : QObject(parent)
{
    uint64_t us = 0;
    if (sd_watchdog_enabled(0, &us) > 0 && us > 0) {
        m_watchdogUs = qint64(us);
        // Half the interval, from microseconds to milliseconds: 30000000 gives 15000. At least 1,
        // because a zero timer would fire on every pass of the event loop.
        m_watchdog.setInterval(int(qMax<qint64>(1, qint64(us / 2000))));
        connect(&m_watchdog, &QTimer::timeout, this, [this] { melde("WATCHDOG=1"); });
    }
}

void SystemdMelder::melde(const QByteArray &zustand)
{
    const int rc = sd_notify(0, zustand.constData());
    if (rc < 0)
        qCWarning(lcService) << "notifying the service manager failed:" << qt_error_string(-rc);
}

void SystemdMelder::bereit(const QString &text)
{
    melde("READY=1\nSTATUS=" + text.toUtf8());
    // bereit() also ends each reload; a timer already running keeps its rhythm.
    if (m_watchdogUs > 0 && !m_watchdog.isActive()) {
        melde("WATCHDOG=1");
        m_watchdog.start();
    }
}

void SystemdMelder::laedtNeu()
{
    // The manager wants the monotonic time of the reload request with RELOADING.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    melde("RELOADING=1\nMONOTONIC_USEC=" + QByteArray::number(qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000));
}

void SystemdMelder::endet()
{
    m_watchdog.stop();
    melde("STOPPING=1");
}

void SystemdMelder::status(const QString &text)
{
    melde("STATUS=" + text.toUtf8());
}

} // namespace velquor
