#pragma once
// The service manager's notify protocol: readiness, reloading, stopping and a status text, and
// the watchdog kept alive from the event loop, so a loop that hangs is restarted. Without a
// service manager (NOTIFY_SOCKET unset) every call does nothing.

#include <QObject>
#include <QTimer>

namespace velquor {

class SystemdMelder : public QObject {
    Q_OBJECT
public:
    explicit SystemdMelder(QObject *parent = nullptr);

    void bereit(const QString &status);
    void laedtNeu();
    void endet();
    void status(const QString &text);
    // The watchdog interval the manager asked for (0: none); pinged at half of it.
    qint64 watchdogUs() const { return m_watchdogUs; }

private:
    void melde(const QByteArray &zustand);

    QTimer m_watchdog;
    qint64 m_watchdogUs = 0;
};

} // namespace velquor
