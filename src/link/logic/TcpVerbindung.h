#pragma once
// The TCP link to the controller: connect / disconnect (CONNECT toggles), send one command line,
// and the receive poll that the main timer calls every tick. No window: TcpVerbindung only holds the
// client socket and is the program's TCP Verbindung. Connecting never blocks; a failed or timed-out attempt offers the route through
// the configuration tool's local server.

#include "TcpEmpfang.h"
#include "Verbindung.h"

#include <QElapsedTimer>
#include <QString>

class QTcpSocket;
class QTimer;

namespace velquor {

struct OwdTabellen;
class LinkUmgebung;

class TcpVerbindung : public Verbindung {
    Q_OBJECT
public:
    static constexpr quint16 StandardConfigtoolPort = 4999;
    static constexpr int StandardZeitlimitMs = 1500;
    static constexpr int StandardRuhezeitMs = 20;
    // A controller that sends without pausing has its complete lines taken once text has waited
    // this long, so they are not held back until it pauses.
    static constexpr int MaxWartezeitMs = 100;
    static constexpr int MaxSendeLaenge = 256;

    TcpVerbindung(OwdTabellen &tabellen, LinkUmgebung &umgebung, QObject *parent = nullptr);
    ~TcpVerbindung() override;

    // Verbindung: oeffnen connects to the target set with setZiel.
    void setZiel(const QString &ip, quint16 port)
    {
        m_zielHost = ip;
        m_zielPort = port;
    }
    void oeffnen() override;
    void schliessen() override { TcpDisconnect(); }
    // Connected, or the socket is while the poll has not noticed yet.
    bool verbunden() const override;
    bool verbindet() const override { return m_verbindet; }
    void senden(const QString &zeile) override { TcpSenden(zeile); }
    void abfragen() override { Timer1(); }

    // Starts connecting, or disconnects when connected or still connecting.
    void TcpConnect(const QString &ip, quint16 port);
    void TcpDisconnect();
    // Sends the first 256 characters plus CR LF; while not connected asks the user to connect.
    void TcpSenden(const QString &sendetext);
    // Receive poll, once per main-timer tick.
    void Timer1();
    // Periodic link check, a slow job of the main timer; acts only while the selected interface
    // names this link (gewaehlt). Connected: the communication settings stay locked, CONNECT
    // green and, unless the link goes through the configuration tool, the pass-through server
    // running. Otherwise all of that is released and the busy indicator hidden.
    void TcpAbfrage(bool gewaehlt);
    // Offers the route through the configuration tool when its server answers.
    void VerbindeUeberConfigtool();

    bool TcpVerbunden() const { return m_tcpVerbunden; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    const TcpEmpfang &empfang() const { return m_empfang; }

    quint16 configtoolPort() const { return m_configtoolPort; }
    void setConfigtoolPort(quint16 p) { m_configtoolPort = p; }
    int zeitlimitMs() const { return m_zeitlimitMs; }
    void setZeitlimitMs(int ms) { m_zeitlimitMs = ms; }
    // How long the controller must have been silent before the poll takes its text.
    int ruhezeitMs() const { return m_ruhezeitMs; }
    void setRuhezeitMs(int ms) { m_ruhezeitMs = ms; }

private:
    void statusVerbunden();
    void statusGetrennt();
    void verbindungFehlgeschlagen(const QString &grund);
    void trennFolgen();

    OwdTabellen &m_tab;
    LinkUmgebung &m_umgebung;
    QTcpSocket *m_socket;
    QTimer *m_zeitlimit;
    TcpEmpfang m_empfang;
    QElapsedTimer m_letzterEmpfang;
    QElapsedTimer m_wartetSeit; // since text waits in the socket untaken

    QString m_zielHost;
    quint16 m_zielPort = 0;
    QString m_host;
    quint16 m_port = 0;
    quint16 m_configtoolPort = StandardConfigtoolPort;
    int m_zeitlimitMs = StandardZeitlimitMs;
    int m_ruhezeitMs = StandardRuhezeitMs;
    bool m_tcpVerbunden = false;
    bool m_verbindet = false;
    bool m_warVerbunden = false;
    bool m_inAuswertung = false;
    bool m_trennt = false; // TcpDisconnect is closing the link
    quint64 m_versuch = 0;
};

} // namespace velquor
