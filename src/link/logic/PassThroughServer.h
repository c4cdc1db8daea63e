#pragma once
// The local pass-through server for the configuration tool: while this program holds the
// controller link, clients on 127.0.0.1 get a copy of every controller line, and every line they
// send goes to the controller. Event-driven on the GUI thread; no window.

#include "link/logic/ClientZeilen.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace velquor {

// The configuration tool's port: VELQUOR_PASSTHROUGH_PORT when it holds a valid port, else 4999.
quint16 configtoolPortAusUmgebung();

class PassThroughServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 StandardPort = 4999;
    static constexpr int PruefZeitlimitMs = 1500;
    // A client with more unsent data than this has stopped reading and is dropped.
    static constexpr qint64 MaxUnversendet = qint64(1) << 20;
    // A client line longer than this is discarded up to its next LF.
    static constexpr qsizetype MaxZeile = qsizetype(64) << 10;
    // Lines from clients waiting to be sent; above this, clients are not read until it drains.
    static constexpr std::size_t MaxWartend = 1000;

    using ZeilenZiel = std::function<void(const QString &)>;

    explicit PassThroughServer(QObject *parent = nullptr);
    ~PassThroughServer() override;

    // Receives each line a client sent (the send switch); called from the event loop.
    void setZeilenZiel(ZeilenZiel ziel) { m_ziel = std::move(ziel); }

    // Port to listen on and to test; 0 lets the system choose (tests).
    quint16 port() const { return m_port; }
    void setPort(quint16 p) { m_port = p; }
    // The port actually listened on, 0 while off.
    quint16 serverPort() const;

    // Starts listening on 127.0.0.1; after a failed start nothing is tried again until
    // ServerStartFehlerZuruecksetzen.
    void serverStarten();
    // Stops listening and drops every client with the lines it still had waiting.
    void serverStoppen();

    // Copies one controller line plus CR LF to every client, in connection order.
    void anClientsSenden(const QString &zeile);

    // Whether a server answers at 127.0.0.1 on port(); waits at most 1500 ms.
    bool VerbindungUeberConfigtoolMoeglich();
    // Test action: the result of the reachability test as text, also kept in Label1().
    QString verbindungTesten();
    QString Label1() const { return m_label1; }

    bool ServerStartFehler() const { return m_serverStartFehler; }
    void ServerStartFehlerZuruecksetzen() { m_serverStartFehler = false; }

    bool aktiv() const;
    int clientAnzahl() const { return int(m_clients.size()); }
    // Client lines read but not yet handed on.
    std::size_t wartendeZeilen() const { return m_wartend.size(); }

private:
    struct Client {
        QPointer<QTcpSocket> socket;
        ClientZeilen zeilen;
    };

    void neueVerbindung();
    void lesen(QTcpSocket *socket);
    void entfernen(QTcpSocket *socket);
    void liefern();
    void weiterlesen();
    Client *finde(QTcpSocket *socket);

    QTcpServer *m_server;
    std::vector<Client> m_clients;
    std::deque<QString> m_wartend;
    ZeilenZiel m_ziel;
    QString m_label1 = QStringLiteral("---");
    quint16 m_port = StandardPort;
    bool m_serverStartFehler = false;
    bool m_liefernGeplant = false;
    bool m_liefert = false;
    bool m_zurueckgehalten = false;
    std::size_t m_runde = 0; // rounds of reading held-back clients
};

} // namespace velquor
