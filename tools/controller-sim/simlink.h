#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

class QIODevice;
class QSerialPort;
class SimController;

// Carries the controller's lines over TCP (one client at a time; further
// clients are told "ERR BUSY" and closed) or over a serial device, and sends
// a value burst every interval.
class SimLink : public QObject
{
    Q_OBJECT
public:
    SimLink(SimController &controller, double intervalSeconds, QObject *parent = nullptr);

    bool listenTcp(const QHostAddress &address, quint16 port, QString *error);
    quint16 tcpPort() const { return m_server.serverPort(); }
    bool openSerial(const QString &device, QString *error);

private:
    void acceptClients();
    void attach(QIODevice *io);
    void readCommands();
    void sendBurst();
    void send(const QStringList &lines);

    SimController &m_controller;
    double m_interval;
    QTcpServer m_server;
    QPointer<QIODevice> m_io;
    QByteArray m_input;
    QTimer m_timer;
};
