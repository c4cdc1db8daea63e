#pragma once
// The reachability probe behind the ONLINE field: a TCP connect to a configured host and port
// with a 1000 ms time-out. It never blocks; the result arrives as a signal with the measured
// round-trip time, or -1 on failure.

#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

namespace velquor {

class OnlineProbe : public QObject {
    Q_OBJECT
public:
    explicit OnlineProbe(QObject *parent = nullptr);
    void pruefe(const QString &host, quint16 port);
    bool laeuft() const { return m_laeuft; }

signals:
    void ergebnis(qint64 rundreiseMs); // -1: no answer

private:
    void fertig(qint64 ms);
    QTcpSocket m_socket;
    QTimer m_timeout;
    QElapsedTimer m_uhr;
    bool m_laeuft = false;
};

} // namespace velquor
