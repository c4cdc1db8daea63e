#pragma once
// The service as a test peer: velquor-service in a process of its own on a data folder of the
// test's making, with no display variables, and a notify socket in the test's place of the
// service manager, which records every state the service reports.

#include "Ports.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testhilfe {

// A datagram socket like the service manager's NOTIFY_SOCKET; each datagram is one message of
// "KEY=value" lines.
class NotifySocket {
public:
    explicit NotifySocket(const QString &pfad) : m_pfad(pfad)
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(pfad);
        if (m_fd < 0 || p.size() >= qsizetype(sizeof a.sun_path))
            return;
        memcpy(a.sun_path, p.constData(), size_t(p.size()));
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            char puffer[4096];
            ssize_t n;
            while ((n = ::recv(m_fd, puffer, sizeof puffer, 0)) > 0)
                m_nachrichten << QString::fromUtf8(puffer, n);
        });
    }
    ~NotifySocket()
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
        QFile::remove(m_pfad);
    }
    bool bereit() const { return m_notifier != nullptr; }
    const QString &pfad() const { return m_pfad; }
    // How many messages held a line starting with `anfang` ("READY=1", "WATCHDOG=1").
    int anzahl(const QString &anfang) const
    {
        int n = 0;
        for (const QString &m : m_nachrichten)
            for (const QString &zeile : m.split(QLatin1Char('\n')))
                n += zeile.startsWith(anfang);
        return n;
    }
    const QStringList &nachrichten() const { return m_nachrichten; }

private:
    QString m_pfad;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QStringList m_nachrichten;
};

// velquor-service on `daten` (its settings in daten/ORLIX-Automation/InternDashboard).
class ServiceProzess {
public:
    explicit ServiceProzess(const QString &daten) : m_daten(daten) {}
    ~ServiceProzess()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished();
        }
    }
    QString intern() const { return m_daten + QStringLiteral("/ORLIX-Automation/InternDashboard/"); }
    bool schreibeEinstellungen(const QByteArray &visuSetup) const
    {
        QDir().mkpath(intern());
        QFile f(intern() + QStringLiteral("VisuSetup.ini"));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(visuSetup) == visuSetup.size();
    }
    // Starts it with the pass-through server on `passThroughPort` and, when given, a notify
    // socket and a watchdog interval.
    bool starte(quint16 passThroughPort, const NotifySocket *notify = nullptr, int watchdogMs = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *weg : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "NOTIFY_SOCKET", "WATCHDOG_USEC",
                                "WATCHDOG_PID", "JOURNAL_STREAM", "VELQUOR_DATA_DIR"})
            env.remove(QString::fromLatin1(weg));
        env.insert(QStringLiteral("VELQUOR_PASSTHROUGH_PORT"), QString::number(passThroughPort));
        if (notify)
            env.insert(QStringLiteral("NOTIFY_SOCKET"), notify->pfad());
        if (watchdogMs > 0)
            env.insert(QStringLiteral("WATCHDOG_USEC"), QString::number(qint64(watchdogMs) * 1000));
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_p, &QProcess::readyReadStandardError, [this] { m_log += m_p.readAllStandardError(); });
        m_p.start(QStringLiteral(VELQUOR_SERVICE_PATH), {"--data-dir", m_daten});
        return m_p.waitForStarted();
    }
    // What it logged so far (standard error).
    QByteArray log()
    {
        m_log += m_p.readAllStandardError();
        return m_log;
    }
    bool signal(int s) const { return m_p.processId() > 0 && ::kill(pid_t(m_p.processId()), s) == 0; }
    // Waits for the end; -1 when it did not end in time or crashed.
    int ende(int ms = 20000)
    {
        if (!QTest::qWaitFor([this] { return m_p.state() == QProcess::NotRunning; }, ms))
            return -1;
        log();
        return m_p.exitStatus() == QProcess::NormalExit ? m_p.exitCode() : -1;
    }
    QProcess &prozess() { return m_p; }

private:
    QString m_daten;
    QProcess m_p;
    QByteArray m_log;
};

// `velquor export ARGS` on the data folder `daten`: its output, empty when it failed.
inline QByteArray exportiere(const QString &daten, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VELQUOR_DATA_DIR"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELQUOR_PROGRAM_PATH), QStringList{"export", "--data-dir", daten} + args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

} // namespace testhilfe
