/*
 * Races one TCP connect against a single-shot timer; the first of connected, socket error and
 * time-out reports through fertig and ends the probe.
 */
#include "app/OnlineProbe.h"

namespace velquor {

OnlineProbe::OnlineProbe(QObject *parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(1000);
    connect(&m_timeout, &QTimer::timeout, this, [this] { fertig(-1); });
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        // A connect on loopback can take less than a millisecond; count it as one.
        fertig(qMax<qint64>(1, m_uhr.elapsed()));
    });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { fertig(-1); });
}

void OnlineProbe::pruefe(const QString &host, quint16 port)
{
    if (m_laeuft)
        return;
    m_laeuft = true;
    m_uhr.start();
    m_timeout.start();
    m_socket.abort();
    m_socket.connectToHost(host, port);
}

void OnlineProbe::fertig(qint64 ms)
{
    if (!m_laeuft)
        return;
    // Cleared before abort and emit, so late signals are dropped and a slot on ergebnis can start
    // the next pruefe.
    m_laeuft = false;
    m_timeout.stop();
    m_socket.abort();
    emit ergebnis(ms);
}

} // namespace velquor
