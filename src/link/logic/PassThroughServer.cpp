#include "PassThroughServer.h"

#include "core/logic/Logging.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace velquor {

quint16 configtoolPortAusUmgebung()
{
    bool ok = false;
    const uint p = qEnvironmentVariable("VELQUOR_PASSTHROUGH_PORT").toUInt(&ok);
    return ok && p >= 1 && p <= 65535 ? quint16(p) : PassThroughServer::StandardPort;
}

PassThroughServer::PassThroughServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    setObjectName(QStringLiteral("Form18"));
    m_server->setObjectName(QStringLiteral("passThroughServer"));
    connect(m_server, &QTcpServer::newConnection, this, &PassThroughServer::neueVerbindung);
}

PassThroughServer::~PassThroughServer()
{
    for (Client &c : m_clients) {
        if (c.socket) {
            c.socket->disconnect(this);
            c.socket->abort();
        }
    }
    m_server->close();
}

quint16 PassThroughServer::serverPort() const
{
    return m_server->isListening() ? m_server->serverPort() : 0;
}

bool PassThroughServer::aktiv() const
{
    return m_server->isListening();
}

void PassThroughServer::serverStarten()
{
    // After a failed start (port taken, typically by the tool itself) nothing is tried again
    // until the next CONNECT resets the flag.
    if (m_serverStartFehler || m_server->isListening())
        return;
    if (!m_server->listen(QHostAddress::LocalHost, m_port)) {
        m_serverStartFehler = true;
        qCWarning(lcPassthrough).noquote() << "server not started on port" << m_port << ":" << m_server->errorString();
        return;
    }
    qCInfo(lcPassthrough) << "server listening on port" << m_server->serverPort();
}

void PassThroughServer::serverStoppen()
{
    if (m_server->isListening())
        qCInfo(lcPassthrough) << "server stopped," << m_clients.size() << "clients dropped";
    m_server->close();
    std::vector<Client> clients;
    clients.swap(m_clients);
    for (Client &c : clients) {
        if (!c.socket)
            continue;
        c.socket->disconnect(this);
        c.socket->abort();
        c.socket->deleteLater();
    }
    // Lines of clients that are gone are not sent any more.
    m_wartend.clear();
    m_zurueckgehalten = false;
}

void PassThroughServer::neueVerbindung()
{
    while (QTcpSocket *s = m_server->nextPendingConnection()) {
        // Bounded reading: while lines wait to be sent Qt buffers at most this much per client.
        s->setReadBufferSize(MaxZeile);
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { lesen(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            qCInfo(lcPassthrough) << "client disconnected";
            entfernen(s);
        });
        qCInfo(lcPassthrough) << "client connected from port" << s->peerPort();
        m_clients.push_back(Client{s, ClientZeilen(MaxZeile)});
        if (s->bytesAvailable() > 0)
            lesen(s);
    }
}

PassThroughServer::Client *PassThroughServer::finde(QTcpSocket *socket)
{
    for (Client &c : m_clients)
        if (c.socket == socket)
            return &c;
    return nullptr;
}

void PassThroughServer::lesen(QTcpSocket *socket)
{
    Client *c = finde(socket);
    if (!c)
        return;
    // One line (or one piece of a long line) at a time, so the queue stops at its cap and the
    // rest waits in the socket until the queue has drained.
    char stueck[4096];
    while (socket->bytesAvailable() > 0) {
        if (m_wartend.size() >= MaxWartend) {
            m_zurueckgehalten = true;
            break;
        }
        const qint64 n = socket->readLine(stueck, sizeof stueck);
        if (n <= 0)
            break;
        c->zeilen.nimm(QByteArrayView(stueck, n), m_wartend);
    }
    // Sending happens from the event loop, one line after the other: a message window opened
    // while one line is sent must not start sending the next one underneath it.
    if (!m_wartend.empty() && !m_liefernGeplant) {
        m_liefernGeplant = true;
        QMetaObject::invokeMethod(this, &PassThroughServer::liefern, Qt::QueuedConnection);
    }
}

void PassThroughServer::liefern()
{
    m_liefernGeplant = false;
    if (m_liefert)
        return; // the outer call is still sending and picks up the new lines
    m_liefert = true;
    while (!m_wartend.empty()) {
        const QString zeile = std::move(m_wartend.front());
        m_wartend.pop_front();
        if (m_ziel) {
            try {
                m_ziel(zeile);
            } catch (...) {
                // A failed send loses only this line.
                qCWarning(lcPassthrough) << "client line not sent:" << gefangeneAusnahme();
            }
        }
    }
    m_liefert = false;
    if (m_zurueckgehalten)
        weiterlesen();
}

void PassThroughServer::weiterlesen()
{
    m_zurueckgehalten = false;
    // Each round starts one client further on, so a client that floods cannot keep the others
    // waiting behind it.
    std::vector<QPointer<QTcpSocket>> sockets;
    const std::size_t anzahl = m_clients.size();
    for (std::size_t i = 0; i < anzahl; ++i)
        sockets.push_back(m_clients[(m_runde + i) % anzahl].socket);
    ++m_runde;
    for (const QPointer<QTcpSocket> &s : sockets)
        if (s)
            lesen(s);
}

void PassThroughServer::entfernen(QTcpSocket *socket)
{
    // Complete lines sent just before the close still count.
    lesen(socket);
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (it->socket == socket) {
            m_clients.erase(it);
            break;
        }
    }
    socket->disconnect(this);
    socket->deleteLater();
}

void PassThroughServer::anClientsSenden(const QString &zeile)
{
    if (!m_server->isListening())
        return;
    const QByteArray daten = zeile.toLatin1() + "\r\n";
    // Dropping a client changes the list; walk a copy.
    std::vector<QPointer<QTcpSocket>> sockets;
    sockets.reserve(m_clients.size());
    for (const Client &c : m_clients)
        sockets.push_back(c.socket);
    for (const QPointer<QTcpSocket> &s : sockets) {
        if (!s || s->state() != QAbstractSocket::ConnectedState)
            continue;
        if (s->write(daten) < 0) {
            // A failing client is skipped, the others still get the line.
            qCWarning(lcPassthrough).noquote() << "write to a client failed:" << s->errorString();
            continue;
        }
        // Written when control returns to the event loop: the lines of one received block go
        // out together, in one system call per client instead of one per line.
        // A client that stopped reading would make us buffer without end: drop it.
        if (s->bytesToWrite() > MaxUnversendet) {
            qCWarning(lcPassthrough) << "client dropped: it stopped reading," << s->bytesToWrite() << "bytes unsent";
            QTcpSocket *socket = s;
            socket->disconnect(this); // one log line for the drop, not a second one for the close
            socket->abort();
            if (finde(socket))
                entfernen(socket);
        }
    }
}

bool PassThroughServer::VerbindungUeberConfigtoolMoeglich()
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress(QHostAddress::LocalHost), m_port);
    const bool ok = probe.waitForConnected(PruefZeitlimitMs);
    probe.abort();
    return ok;
}

QString PassThroughServer::verbindungTesten()
{
    m_label1 = VerbindungUeberConfigtoolMoeglich() ? QStringLiteral("Verbindung möglich")
                                                   : QStringLiteral("Verbindung NICHT möglich");
    return m_label1;
}

} // namespace velquor
