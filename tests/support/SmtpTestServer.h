#pragma once
// A real SMTP server on loopback for the mail alerts: tests/fixtures/smtp_server.py (aiosmtpd)
// with a plain, a STARTTLS and an implicit-TLS listener, and a self-signed certificate for
// 127.0.0.1 made with openssl for the test alone. What the server saw (logins, messages with
// their envelope) is read back from its record file. Tests skip when no python3 with aiosmtpd
// or no openssl is found.

#include "Python.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace testhilfe {

class SmtpTestServer {
public:
    static constexpr const char *User = "alarm@example.org";
    static constexpr const char *Password = "Mail-Geheim-7f3";

    ~SmtpTestServer() { stop(); }

    // A python3 that can import aiosmtpd; empty when there is none.
    static QString python()
    {
        static const QString gefunden = testhilfe::pythonMit(QStringLiteral("aiosmtpd"));
        return gefunden;
    }

    // Empty when it runs; otherwise why not, for QSKIP.
    QString start()
    {
        if (python().isEmpty())
            return QStringLiteral("no python3 with aiosmtpd");
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
                       "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout",
                       pfad("key.pem"), "-out", zertifikat()});
        if (!openssl.waitForFinished(20000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
            return QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start(python(), {QStringLiteral(VELQUOR_FIXTURES "/smtp_server.py"), "--log", pfad("records.jsonl"), "--cert",
                                zertifikat(), "--key", pfad("key.pem"), "--user", QLatin1String(User), "--password",
                                QLatin1String(Password)});
        if (!m_proc.waitForStarted(10000))
            return QStringLiteral("the SMTP server did not start");
        QByteArray zeile;
        while (!zeile.contains('\n')) {
            if (!m_proc.waitForReadyRead(20000))
                return QStringLiteral("the SMTP server gave no ports");
            zeile += m_proc.readAllStandardOutput();
        }
        const QList<QByteArray> teile = zeile.trimmed().split(' ');
        if (teile.size() != 4 || teile[0] != "PORTS")
            return QStringLiteral("the SMTP server said: ") + QString::fromUtf8(zeile);
        m_plain = quint16(teile[1].toUInt());
        m_starttls = quint16(teile[2].toUInt());
        m_smtps = quint16(teile[3].toUInt());
        return QString();
    }

    void stop()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(10000);
        }
    }

    QString plainUrl() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(m_plain); }
    QString starttlsUrl() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(m_starttls); }
    QString smtpsUrl() const { return QStringLiteral("smtps://127.0.0.1:%1").arg(m_smtps); }
    // The certificate the TLS listeners present, for CAFile.
    QString zertifikat() const { return pfad("cert.pem"); }

    // Everything the server recorded so far, oldest first; kind "auth" or "message".
    QList<QJsonObject> eintraege(const QString &art = QString()) const
    {
        QList<QJsonObject> r;
        QFile f(pfad("records.jsonl"));
        if (!f.open(QIODevice::ReadOnly))
            return r;
        for (const QByteArray &z : f.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(z).object();
            if (!o.isEmpty() && (art.isEmpty() || o.value("kind").toString() == art))
                r << o;
        }
        return r;
    }
    // Forgets the records, so a test sees its own only.
    void leeren() const { QFile::remove(pfad("records.jsonl")); }

private:
    QString pfad(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
    QProcess m_proc;
    quint16 m_plain = 0, m_starttls = 0, m_smtps = 0;
};

} // namespace testhilfe
