#pragma once
// A small HTTP/1.1 server in the test process on a loopback port the system picks: it records
// each request (method, path, headers, body) and answers with the status the test scripts, or
// not at all. It runs on the test's event loop, so it only answers while the test waits.

#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace testhilfe {

class HttpTestServer {
public:
    struct Anfrage {
        QByteArray methode;
        QByteArray pfad;
        QHash<QByteArray, QByteArray> kopf; // names in lower case
        QByteArray inhalt;
    };
    static constexpr int Schweigen = 0; // accept the request and never answer

    // On the given port (0: one the system picks).
    bool starte(quint16 port = 0)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { lesen(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
                    m_puffer.remove(s);
                    s->deleteLater();
                });
            }
        });
        return m_server.listen(QHostAddress::LocalHost, port);
    }
    quint16 port() const { return m_server.serverPort(); }
    QString url(const QString &pfad) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pfad); }
    void setzeStatus(int status) { m_status = status; }
    const QList<Anfrage> &anfragen() const { return m_anfragen; }

private:
    void lesen(QTcpSocket *s)
    {
        QByteArray &puffer = m_puffer[s];
        puffer += s->readAll();
        const qsizetype ende = puffer.indexOf("\r\n\r\n");
        if (ende < 0)
            return;
        Anfrage a;
        const QList<QByteArray> zeilen = puffer.left(ende).split('\n');
        const QList<QByteArray> erste = zeilen.value(0).trimmed().split(' ');
        a.methode = erste.value(0);
        a.pfad = erste.value(1);
        for (qsizetype i = 1; i < zeilen.size(); ++i) {
            const qsizetype d = zeilen[i].indexOf(':');
            if (d > 0)
                a.kopf.insert(zeilen[i].left(d).trimmed().toLower(), zeilen[i].mid(d + 1).trimmed());
        }
        const qsizetype laenge = a.kopf.value("content-length", "0").toLongLong();
        if (puffer.size() < ende + 4 + laenge)
            return;
        a.inhalt = puffer.mid(ende + 4, laenge);
        m_puffer.remove(s);
        m_anfragen << a;
        if (m_status == Schweigen)
            return;
        s->write("HTTP/1.1 " + QByteArray::number(m_status) + " Scripted\r\nContent-Type: application/json\r\n"
                 "Content-Length: 2\r\nConnection: close\r\n\r\n{}");
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_puffer;
    QList<Anfrage> m_anfragen;
    int m_status = 200;
};

} // namespace testhilfe
