#include "TcpVerbindung.h"

#include "Ipv4Text.h"
#include "LinkUmgebung.h"
#include "core/logic/Logging.h"
#include "core/logic/OwdTabellen.h"

#include <QTcpSocket>
#include <QTimer>

namespace velquor {

namespace {
const QString ConfigtoolHost = QStringLiteral("127.0.0.1");
}

TcpVerbindung::TcpVerbindung(OwdTabellen &tabellen, LinkUmgebung &umgebung, QObject *parent)
    : Verbindung(parent), m_tab(tabellen), m_umgebung(umgebung), m_socket(new QTcpSocket(this)),
      m_zeitlimit(new QTimer(this))
{
    setObjectName(QStringLiteral("Form3"));
    m_socket->setObjectName(QStringLiteral("IdTCPClient1"));
    // Qt stops reading from the network once this much is waiting, so a controller that never
    // pauses cannot fill memory; the poll then finds the socket quiet and takes the block.
    m_socket->setReadBufferSize(TcpEmpfang::MaxPuffer);
    m_zeitlimit->setSingleShot(true);

    connect(m_socket, &QTcpSocket::connected, this, &TcpVerbindung::statusVerbunden);
    connect(m_socket, &QTcpSocket::disconnected, this, &TcpVerbindung::statusGetrennt);
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        m_letzterEmpfang.start();
        if (!m_wartetSeit.isValid())
            m_wartetSeit.start();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_verbindet)
            verbindungFehlgeschlagen(m_socket->errorString());
    });
    connect(m_zeitlimit, &QTimer::timeout, this, [this] {
        if (m_verbindet)
            verbindungFehlgeschlagen(QStringLiteral("no answer within %1 ms").arg(m_zeitlimitMs));
    });
}

TcpVerbindung::~TcpVerbindung()
{
    // No status reactions while the program is shutting down.
    m_socket->disconnect(this);
    m_socket->abort();
}

bool TcpVerbindung::verbunden() const
{
    return m_tcpVerbunden || m_socket->state() == QAbstractSocket::ConnectedState;
}

void TcpVerbindung::oeffnen()
{
    if (!verbunden() && !m_verbindet)
        TcpConnect(m_zielHost, m_zielPort);
}

void TcpVerbindung::TcpConnect(const QString &ip, quint16 port)
{
    // CONNECT toggles: a second click closes the link, or gives up a pending attempt.
    if (m_tcpVerbunden || m_verbindet || m_socket->state() == QAbstractSocket::ConnectedState) {
        TcpDisconnect();
        return;
    }
    ++m_versuch;
    m_host = ip;
    m_port = port;
    m_socket->abort();
    m_verbindet = true;
    // The octets are read as decimal numbers here, not by the socket layer; a text that is no
    // such address fails like an unreachable one.
    const std::optional<QHostAddress> adresse = leseIpv4(ip);
    if (!adresse) {
        verbindungFehlgeschlagen(QStringLiteral("not an IPv4 address"));
        return;
    }
    m_zeitlimit->start(m_zeitlimitMs);
    m_socket->connectToHost(*adresse, port);
}

void TcpVerbindung::verbindungFehlgeschlagen(const QString &grund)
{
    qCWarning(lcLink).noquote() << "TCP connect to" << m_host << "port" << m_port << "failed:" << grund;
    emit fehler(QStringLiteral("TCP connect failed: ") + grund);
    m_verbindet = false;
    m_zeitlimit->stop();
    m_socket->abort();
    if (m_host == ConfigtoolHost)
        return;
    // The offer opens a modal window; run it from the event loop, not from inside the socket's
    // error signal, and only if no new attempt was started meanwhile.
    const quint64 versuch = m_versuch;
    QMetaObject::invokeMethod(
        this,
        [this, versuch] {
            if (versuch == m_versuch && !m_verbindet && !m_tcpVerbunden)
                VerbindeUeberConfigtool();
        },
        Qt::QueuedConnection);
}

void TcpVerbindung::VerbindeUeberConfigtool()
{
    if (!m_umgebung.VerbindungUeberConfigtoolMoeglich())
        return;
    const int antwort = m_umgebung.meldung(
        QStringLiteral("INFORMATION"),
        QStringLiteral("Should the connection to the controller be\n\restablished via the Configtool?"),
        Meldungsfenster::KnopfNo | Meldungsfenster::KnopfYes);
    if (antwort == Meldungsfenster::KnopfYes)
        TcpConnect(ConfigtoolHost, m_configtoolPort);
}

void TcpVerbindung::statusVerbunden()
{
    m_zeitlimit->stop();
    m_verbindet = false;
    m_warVerbunden = true;
    m_tcpVerbunden = true;
    qCInfo(lcLink).noquote() << "TCP link open to" << m_host << "port" << m_port;
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A tail left from an earlier connection must not be glued to this one's first line.
    m_empfang.leeren();
    m_letzterEmpfang.invalidate();
    m_wartetSeit.invalidate();

    m_tab.ConfigtoolVerbunden = (m_host == ConfigtoolHost);
    m_umgebung.chartLeeren();
    m_umgebung.AlleFramesLoeschen();
    m_tab.Initialisierung();
    m_umgebung.connectFeldAktiv(true);
    if (!m_tab.ConfigtoolVerbunden)
        m_umgebung.passThroughStarten();
    m_umgebung.busyAnzeigen(true);
    m_tab.AbfrageCountdown = 7;
}

void TcpVerbindung::statusGetrennt()
{
    if (!m_warVerbunden)
        return;
    m_warVerbunden = false;
    m_tcpVerbunden = false;
    m_tab.ConfigtoolVerbunden = false;
    if (m_trennt)
        qCInfo(lcLink).noquote() << "TCP link to" << m_host << "closed";
    else
        qCWarning(lcLink).noquote() << "TCP link to" << m_host << "lost:" << m_socket->errorString();
    trennFolgen();
    emit getrennt(!m_trennt);
}

void TcpVerbindung::trennFolgen()
{
    m_umgebung.connectFeldAktiv(false);
    m_umgebung.passThroughStoppen();
    m_umgebung.busyAnzeigen(false);
}

void TcpVerbindung::TcpDisconnect()
{
    ++m_versuch; // a pending configuration-tool offer is void now
    m_zeitlimit->stop();
    m_verbindet = false;
    const bool warVerbunden = m_warVerbunden;
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->flush();
    // Closes at once and discards unread input; emits disconnected() when it was connected.
    m_trennt = true;
    m_socket->abort();
    m_trennt = false;
    m_tcpVerbunden = false;
    if (!warVerbunden)
        trennFolgen();
}

void TcpVerbindung::TcpAbfrage(bool gewaehlt)
{
    if (!gewaehlt)
        return;
    if (m_tcpVerbunden) {
        m_umgebung.kommunikationFreigeben(false);
        m_umgebung.connectFeldAktiv(true);
        if (m_host != ConfigtoolHost)
            m_umgebung.passThroughStarten();
    } else {
        m_umgebung.connectFeldAktiv(false);
        m_umgebung.passThroughStoppen();
        m_umgebung.kommunikationFreigeben(true);
        m_umgebung.busyAnzeigen(false);
    }
}

void TcpVerbindung::TcpSenden(const QString &sendetext)
{
    if (m_tcpVerbunden && m_socket->state() == QAbstractSocket::ConnectedState) {
        if (m_socket->write(sendetext.left(MaxSendeLaenge).toLatin1() + "\r\n") < 0) {
            qCWarning(lcLink).noquote() << "TCP write failed:" << m_socket->errorString();
            emit fehler(QStringLiteral("TCP write failed"));
            return;
        }
        m_socket->flush();
        return;
    }
    qCWarning(lcLink) << "command not sent: TCP link not connected";
    m_umgebung.meldung(QStringLiteral("INFORMATION[1]"), QStringLiteral("PLEASE CONNECT TO CONTROLLER."),
                       Meldungsfenster::KnopfOk);
}

void TcpVerbindung::Timer1()
{
    // A modal window opened while a line was interpreted keeps the main timer running; the
    // nested tick leaves the rest of the block to the outer one.
    if (m_inAuswertung)
        return;

    m_tcpVerbunden = m_socket->state() == QAbstractSocket::ConnectedState;
    // After the controller closed, what it sent before is still read and interpreted.
    if (!m_tcpVerbunden && m_socket->bytesAvailable() == 0)
        return;
    // Take the text once the controller paused; otherwise a later tick takes it, unless it keeps
    // sending so long that its lines would be held back: then the complete ones are taken.
    const bool pause = !m_letzterEmpfang.isValid() || m_letzterEmpfang.elapsed() >= m_ruhezeitMs;
    const bool zuLange = m_wartetSeit.isValid() && m_wartetSeit.elapsed() >= MaxWartezeitMs;
    if (!pause && !zuLange)
        return;

    const QByteArray roh = m_socket->read(TcpEmpfang::MaxPuffer);
    m_wartetSeit.invalidate();
    if (m_socket->bytesAvailable() > 0)
        m_wartetSeit.start();
    const QString text = QString::fromLatin1(roh);
    QStringList zeilen = pause ? m_empfang.verarbeite(text) : m_empfang.verarbeiteLaufend(text);
    // Everything the closed connection delivered is in: no quiet polls will follow.
    if (!m_tcpVerbunden && m_socket->bytesAvailable() == 0)
        zeilen += m_empfang.abschliessen();

    m_inAuswertung = true;
    if (!zeilen.isEmpty())
        emit zeilenEmpfangen(zeilen);
    m_inAuswertung = false;
}

} // namespace velquor
