#pragma once
// A pair of connected pseudo terminals made by socat: what is written to one end is read at the
// other, so each end serves as a real serial device. Ending socat (beenden) removes both links
// and hangs up both ends, as an unplugged adapter does.

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

class SocatPaar {
public:
    SocatPaar(const QString &linkA, const QString &linkB) : a(linkA), b(linkB) {}
    ~SocatPaar() { beenden(); }
    SocatPaar(const SocatPaar &) = delete;
    SocatPaar &operator=(const SocatPaar &) = delete;

    static bool vorhanden() { return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(); }

    // Starts socat and waits until both links exist. Empty on success, else the reason.
    QString starten()
    {
        m_p.setProcessChannelMode(QProcess::SeparateChannels);
        m_p.setReadChannel(QProcess::StandardError);
        m_p.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                            QStringLiteral("pty,rawer,link=") + a,
                                            QStringLiteral("pty,rawer,link=") + b});
        if (!m_p.waitForStarted(5000))
            return QStringLiteral("socat did not start");
        // socat reports the start of its transfer loop once both ptys and links are made.
        QByteArray log;
        while (!log.contains("starting data transfer loop")) {
            if (m_p.state() != QProcess::Running || !m_p.waitForReadyRead(5000))
                return QStringLiteral("socat did not get ready: ") + QString::fromLocal8Bit(log);
            log += m_p.readAllStandardError();
        }
        if (!QFileInfo::exists(a) || !QFileInfo::exists(b))
            return QStringLiteral("socat made no links");
        return QString();
    }

    // hart: SIGKILL, which leaves the links behind, pointing nowhere.
    void beenden(bool hart = false)
    {
        if (m_p.state() == QProcess::NotRunning)
            return;
        hart ? m_p.kill() : m_p.terminate();
        m_p.waitForFinished(5000);
    }

    const QString a;
    const QString b;

private:
    QProcess m_p;
};
