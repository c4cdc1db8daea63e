#include "simlink.h"

#include "simcontroller.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <QTcpSocket>

#include <cstdio>

namespace {
// A command is a few dozen characters; input without a line end beyond this is dropped.
constexpr qsizetype MaxCommandLength = 1024;
}

SimLink::SimLink(SimController &controller, double intervalSeconds, QObject *parent)
    : QObject(parent), m_controller(controller), m_interval(intervalSeconds)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimLink::acceptClients);
    connect(&m_timer, &QTimer::timeout, this, &SimLink::sendBurst);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.start(qMax(1, int(intervalSeconds * 1000.0 + 0.5)));
}

bool SimLink::listenTcp(const QHostAddress &address, quint16 port, QString *error)
{
    if (m_server.listen(address, port))
        return true;
    *error = QStringLiteral("cannot listen on %1:%2: %3")
                 .arg(address.toString()).arg(port).arg(m_server.errorString());
    return false;
}

bool SimLink::openSerial(const QString &device, QString *error)
{
    auto *port = new QSerialPort(device, this);
    port->setBaudRate(QSerialPort::Baud19200);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        *error = QStringLiteral("cannot open %1: %2").arg(device, port->errorString());
        delete port;
        return false;
    }
    // A vanished device (the other end of a pty closed, an adapter unplugged) reports its error
    // on every turn of the event loop; there is nothing left to serve, so stop.
    connect(port, &QSerialPort::errorOccurred, this, [port](QSerialPort::SerialPortError e) {
        if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError)
            return;
        std::fprintf(stderr, "serial device lost: %s\n", qPrintable(port->errorString()));
        QCoreApplication::exit(1);
    });
    attach(port);
    return true;
}

void SimLink::acceptClients()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (m_io) {
            socket->write("ERR BUSY\r\n");
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        std::fprintf(stderr, "client %s:%u connected\n",
                     qPrintable(socket->peerAddress().toString()), socket->peerPort());
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            std::fprintf(stderr, "client disconnected\n");
            if (m_io == socket)
                m_io = nullptr;
            m_input.clear();
            socket->deleteLater();
        });
        attach(socket);
    }
}

void SimLink::attach(QIODevice *io)
{
    m_io = io;
    m_input.clear();
    connect(io, &QIODevice::readyRead, this, &SimLink::readCommands);
}

void SimLink::readCommands()
{
    if (!m_io)
        return;
    m_input += m_io->readAll();
    // Commands end with CR LF, CR or LF; empty pieces between them are skipped.
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_input.size(); ++i) {
        if (m_input[i] != '\r' && m_input[i] != '\n')
            continue;
        const QByteArray line = m_input.mid(start, i - start);
        start = i + 1;
        if (!line.isEmpty())
            send(m_controller.handleCommand(QString::fromLatin1(line)));
    }
    m_input.remove(0, start);
    if (m_input.size() > MaxCommandLength)
        m_input.clear();
}

void SimLink::sendBurst()
{
    // The controller keeps measuring whether or not anyone listens.
    send(m_controller.nextBurst(m_interval));
}

void SimLink::send(const QStringList &lines)
{
    // One write per reply or burst, so a reader sees the block in one piece.
    if (m_io && !lines.isEmpty() && m_io->isOpen())
        m_io->write(SimController::frame(lines));
}
