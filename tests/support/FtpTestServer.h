#pragma once
// A real FTP server on loopback for the update tests: tests/fixtures/ftp_server.py (pyftpdlib)
// started with QProcess on a port the system picks. Tests skip when no python3 with pyftpdlib
// is found.

#include "Python.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace testhilfe {

class FtpTestServer {
public:
    static constexpr const char *User = "maker";
    static constexpr const char *Password = "s3cret-pw";

    ~FtpTestServer() { stop(); }

    // A python3 that can import pyftpdlib; empty when there is none.
    static QString python()
    {
        static const QString gefunden = testhilfe::pythonMit(QStringLiteral("pyftpdlib"));
        return gefunden;
    }

    // Serves root; extra goes to the script (--break NAME:BYTES, --list-line LINE).
    bool start(const QString &root, const QStringList &extra = {})
    {
        m_log = QDir(m_dir.path()).filePath(QStringLiteral("commands.log"));
        QStringList args{QStringLiteral(VELQUOR_FIXTURES "/ftp_server.py"), root, QLatin1String(User),
                         QLatin1String(Password), QStringLiteral("--log"), m_log};
        args += extra;
        m_proc.setProcessChannelMode(QProcess::SeparateChannels);
        m_proc.start(python(), args);
        if (!m_proc.waitForStarted(10000))
            return false;
        QByteArray zeile;
        while (!zeile.contains('\n')) {
            if (!m_proc.waitForReadyRead(20000))
                return false;
            zeile += m_proc.readAllStandardOutput();
        }
        if (!zeile.startsWith("PORT "))
            return false;
        m_port = quint16(zeile.mid(5).trimmed().toUInt());
        return m_port != 0;
    }

    void stop()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(10000);
        }
    }

    quint16 port() const { return m_port; }
    // Process id of the server, for tests that freeze or kill it mid-way.
    qint64 pid() const { return m_proc.processId(); }
    // Every command the server received, "CMD arg" per line (the password masked).
    QStringList befehle() const
    {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The TYPE in force when name was retrieved ("A" or "I"); empty when it never was.
    QString typBeiAbruf(const QString &name) const
    {
        QString typ = QStringLiteral("A"); // the FTP default
        for (const QString &b : befehle()) {
            if (b.startsWith(QLatin1String("TYPE ")))
                typ = b.mid(5).trimmed().toUpper();
            else if (b == QLatin1String("RETR ") + name)
                return typ;
        }
        return QString();
    }
    QString logText() const { return befehle().join(QLatin1Char('\n')); }

private:
    QTemporaryDir m_dir;
    QProcess m_proc;
    QString m_log;
    quint16 m_port = 0;
};

} // namespace testhilfe
