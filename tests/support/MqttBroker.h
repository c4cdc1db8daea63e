#pragma once
// Test peers for the MQTT bridge: a real mosquitto broker on a free loopback port with a
// configuration of the test's making, and mosquitto_sub as a subscriber whose messages the test
// reads. Both end with the test.

#include "Ports.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class MqttBroker {
public:
    ~MqttBroker() { stoppe(); }

    // Starts the broker on 127.0.0.1; zusatz is appended to the listener's configuration (TLS
    // files, password file). The same port is used again after stoppe().
    bool starte(const QByteArray &zusatz = QByteArray(), bool anonym = true)
    {
        if (m_port == 0)
            m_port = testhilfe::freierPort();
        if (m_port == 0)
            return false;
        QFile conf(m_dir.filePath("mosquitto.conf"));
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        conf.write("listener " + QByteArray::number(m_port) + " 127.0.0.1\n");
        conf.write(anonym ? "allow_anonymous true\n" : "allow_anonymous false\n");
        conf.write("persistence false\n" + zusatz);
        // Started as root the broker would switch to its own user, which cannot read the test's
        // private folder.
        if (::geteuid() == 0)
            conf.write("user root\n");
        conf.close();
        m_p.setProcessChannelMode(QProcess::MergedChannels);
        m_p.start(programm(), {"-c", conf.fileName()});
        if (!m_p.waitForStarted())
            return false;
        // Ready once it accepts connections.
        return QTest::qWaitFor([this] {
            if (m_p.state() != QProcess::Running)
                return true;
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, m_port);
            return s.waitForConnected(200);
        }, 10000) && m_p.state() == QProcess::Running;
    }
    void stoppe()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.terminate();
            if (!m_p.waitForFinished(5000)) {
                m_p.kill();
                m_p.waitForFinished();
            }
        }
    }
    quint16 port() const { return m_port; }
    // The broker lives in sbin, which a normal user's PATH may lack.
    static QString programm()
    {
        const QString p = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
        return !p.isEmpty() ? p
                            : QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {"/usr/sbin", "/usr/local/sbin"});
    }
    QString pfad(const QString &name) const { return m_dir.filePath(name); }
    QByteArray ausgabe() { return m_p.readAll(); }

private:
    QTemporaryDir m_dir;
    QProcess m_p;
    quint16 m_port = 0;
};

// mosquitto_sub on every topic; each message is recorded with its retain flag.
class MqttMitleser {
public:
    struct Nachricht {
        bool retained;
        QString thema;
        QByteArray inhalt;
    };

    ~MqttMitleser() { stoppe(); }
    bool starte(quint16 port, const QStringList &extra = {})
    {
        stoppe();
        m_puffer.clear();
        m_n.clear();
        QObject::connect(&m_p, &QProcess::readyReadStandardOutput, [this] { lesen(); });
        // Line-buffered, so every message reaches the test as it arrives.
        m_p.start(QStringLiteral("stdbuf"),
                  QStringList{"-oL", "mosquitto_sub", "-h", "127.0.0.1", "-p", QString::number(port), "-d", "-t", "#", "-F", "MSG %r %t %p"} + extra);
        if (!m_p.waitForStarted())
            return false;
        return QTest::qWaitFor([this] { return m_bereit; }, 10000);
    }
    void stoppe()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished();
        }
        QObject::disconnect(&m_p, nullptr, nullptr, nullptr);
        m_bereit = false;
    }
    const QList<Nachricht> &alle() const { return m_n; }
    QList<Nachricht> zu(const QString &thema) const
    {
        QList<Nachricht> r;
        for (const Nachricht &n : m_n)
            if (n.thema == thema)
                r << n;
        return r;
    }
    QByteArray letzte(const QString &thema) const
    {
        const QList<Nachricht> r = zu(thema);
        return r.isEmpty() ? QByteArray() : r.last().inhalt;
    }
    int anzahl(const QString &thema) const { return int(zu(thema).size()); }
    int anzahlMitAnfang(const QString &anfang) const
    {
        int n = 0;
        for (const Nachricht &m : m_n)
            n += m.thema.startsWith(anfang);
        return n;
    }

private:
    void lesen()
    {
        m_puffer += m_p.readAllStandardOutput();
        qsizetype i;
        while ((i = m_puffer.indexOf('\n')) >= 0) {
            const QByteArray zeile = m_puffer.left(i);
            m_puffer.remove(0, i + 1);
            if (zeile.contains("received SUBACK"))
                m_bereit = true;
            if (!zeile.startsWith("MSG "))
                continue;
            const QByteArray rest = zeile.mid(4);
            const qsizetype a = rest.indexOf(' '), b = rest.indexOf(' ', a + 1);
            if (a < 0)
                continue;
            m_n << Nachricht{rest.left(a) == "1", QString::fromUtf8(rest.mid(a + 1, b < 0 ? -1 : b - a - 1)),
                             b < 0 ? QByteArray() : rest.mid(b + 1)};
        }
    }

    QProcess m_p;
    QByteArray m_puffer;
    QList<Nachricht> m_n;
    bool m_bereit = false;
};
