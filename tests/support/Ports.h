#pragma once
// Free loopback ports for the servers and peers the tests start.

#include <QHostAddress>
#include <QTcpServer>

namespace testhilfe {

// A port on `adresse` that nobody listens on at the moment; 0 when none can be had.
inline quint16 freierPort(const QHostAddress &adresse = QHostAddress::LocalHost)
{
    QTcpServer s;
    return s.listen(adresse, 0) ? s.serverPort() : 0;
}

} // namespace testhilfe
