#include "SerielleVerbindung.h"

#include "LinkUmgebung.h"
#include "core/logic/Logging.h"
#include "core/logic/OwdTabellen.h"

#include <QElapsedTimer>
#include <QSerialPort>

namespace velquor {

bool SerialInit(QSerialPort &port, const TCommParams &p)
{
    static constexpr QSerialPort::Parity Paritaet[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                       QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                       QSerialPort::SpaceParity};
    static constexpr QSerialPort::StopBits Stopp[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                      QSerialPort::TwoStop};
    if (p.BaudRate <= 0 || p.BitPerByte < 5 || p.BitPerByte > 8 || p.ParityBit > 4 || p.StopBit > 2)
        return false;
    QSerialPort::FlowControl fluss = QSerialPort::NoFlowControl;
    switch (p.Handshake) {
    case THandshake::none: fluss = QSerialPort::NoFlowControl; break;
    case THandshake::XOnXOff: fluss = QSerialPort::SoftwareControl; break;
    case THandshake::CTSRTS: fluss = QSerialPort::HardwareControl; break;
    case THandshake::DSRDTR: return false; // no DSR/DTR flow control here
    }
    if (!port.setBaudRate(p.BaudRate) || !port.setDataBits(QSerialPort::DataBits(p.BitPerByte))
        || !port.setParity(Paritaet[p.ParityBit]) || !port.setStopBits(Stopp[p.StopBit])
        || !port.setFlowControl(fluss))
        return false;
    if (p.Handshake != THandshake::CTSRTS)
        port.setRequestToSend(false);
    port.setDataTerminalReady(false);
    port.clearError();
    return true;
}

namespace {
quint32 tickMs()
{
    QElapsedTimer t;
    t.start();
    return quint32(t.msecsSinceReference());
}
} // namespace

SerielleVerbindung::SerielleVerbindung(OwdTabellen &tabellen, LinkUmgebung &umgebung, QObject *parent)
    : Verbindung(parent), m_tab(tabellen), m_umgebung(umgebung), m_port(new QSerialPort(this)), m_uhr(tickMs)
{
    setObjectName(QStringLiteral("CommParams"));
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) && m_port->isOpen())
            geraetAusgefallen();
    });
}

SerielleVerbindung::~SerielleVerbindung()
{
    m_port->disconnect(this);
    m_port->close();
}

void SerielleVerbindung::geraetAusgefallen()
{
    // A vanished device reports its error on every turn of the event loop while the handle is
    // open. Close the handle (after the port's own handler has returned); the link itself is
    // closed by the next RS232OK.
    m_geraetWeg = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_geraetWeg && m_port->isOpen())
                m_port->close();
        },
        Qt::QueuedConnection);
}

QString SerielleVerbindung::geraetePfad() const
{
    return m_port->portName();
}

qint64 SerielleVerbindung::wartendeBytes() const
{
    return m_port->isOpen() ? m_port->bytesAvailable() : 0;
}

bool SerielleVerbindung::portOffen() const
{
    return m_port->isOpen();
}

bool SerielleVerbindung::SerialExists(int PortIndex) const
{
    return m_zuordnung.existiert(PortIndex + 1);
}

bool SerielleVerbindung::SerialOpen(int PortIndex)
{
    if (!SerialExists(PortIndex))
        return false;
    m_port->setPortName(m_zuordnung.pfad(PortIndex + 1));
    // Qt stops reading from the device once this much waits; memory stays bounded.
    m_port->setReadBufferSize(MaxEmpfang);
    // Exclusive: a port held by another program (or this one) is refused.
    if (!m_port->open(QIODevice::ReadWrite))
        return false;
    // A closed port loses what the controller sent meanwhile; a tty keeps it, so drop it here.
    m_port->clear(QSerialPort::Input);
    return true;
}

void SerielleVerbindung::anzeigeGeschlossen()
{
    m_umgebung.connectFeldAktiv(false);
    m_umgebung.passThroughStoppen();
    m_umgebung.busyAnzeigen(false);
}

void SerielleVerbindung::oeffnen()
{
    if (m_commOpened)
        return;
    m_umgebung.chartLeeren();
    m_umgebung.AlleFramesLoeschen();
    m_tab.Initialisierung();
    RS232Open(m_portname);
}

void SerielleVerbindung::wiederOeffnen()
{
    if (!m_commOpened)
        RS232Open(m_portname);
}

void SerielleVerbindung::RS232Open(const QString &Portname)
{
    if (!Portname.contains(QLatin1String("COM")))
        return;
    // A port still open from before is replaced, not leaked.
    m_geraetWeg = false;
    m_port->close();
    m_commOpened = false;
    m_empfang.zuruecksetzen();

    CommParams = TCommParams{};
    CommParams.CommPort = comNummer(Portname) - 1;
    CommParams.BaudRate = 19200;
    CommParams.BitPerByte = 8;
    CommParams.ParityBit = 0;
    CommParams.StopBit = 0;
    CommParams.BinaryMode = true;
    CommParams.Handshake = THandshake::none;

    if (SerialOpen(CommParams.CommPort)) {
        if (SerialInit(*m_port, CommParams)) {
            m_commOpened = true;
            qCInfo(lcLink).noquote() << "serial link open on" << Portname << m_port->portName();
            m_umgebung.connectFeldAktiv(true);
            m_umgebung.passThroughStarten();
            m_umgebung.busyAnzeigen(true);
            m_tab.AbfrageCountdown = 7;
        } else {
            qCWarning(lcLink).noquote() << "serial port" << Portname << m_port->portName() << "refuses the line settings";
            m_port->close();
            anzeigeGeschlossen();
        }
    } else {
        qCWarning(lcLink).noquote() << "serial port" << Portname << "could not be opened:"
                                    << (SerialExists(CommParams.CommPort) ? m_port->errorString() : QStringLiteral("no such device"));
    }
    if (!m_commOpened) {
        emit fehler(QStringLiteral("serial port could not be opened"));
        anzeigeGeschlossen();
        // The port may be held by the configuration tool: the next tick offers its route.
        m_tab.ConfigtoolAnfrage = true;
    }
    m_zeichenKette.clear();
}

void SerielleVerbindung::RS232Close()
{
    schliessenWeil(false);
}

void SerielleVerbindung::schliessenWeil(bool verloren)
{
    if (!m_commOpened)
        return;
    if (verloren)
        qCWarning(lcLink).noquote() << "serial link lost: device" << m_port->portName() << "is gone";
    else
        qCInfo(lcLink).noquote() << "serial link closed";
    m_port->close();
    m_commOpened = false;
    m_geraetWeg = false;
    anzeigeGeschlossen();
    CommParams.CommPort = -1;
    emit getrennt(verloren);
}

void SerielleVerbindung::RS232OK()
{
    // Every mapped name is checked alike: COM1 is just the first mapped device, often an adapter
    // that can be unplugged.
    if (!m_commOpened || CommParams.CommPort < 0)
        return;
    if (!SerialExists(CommParams.CommPort) || m_geraetWeg)
        schliessenWeil(true);
}

void SerielleVerbindung::RS232Receive(const QString &schnittstelle)
{
    // A modal window opened while a line was interpreted keeps the main timer running; the
    // nested tick leaves the rest of the block to the outer one.
    if (schnittstelle.contains(QLatin1String("COM")))
        abfragen();
}

void SerielleVerbindung::abfragen()
{
    if (m_inAuswertung || !m_empfang.abfrageFaellig(m_uhr()))
        return;
    RS232OK();
    if (!m_commOpened)
        return;
    m_zeichenKette.clear();
    if (m_empfang.blockNehmen(wartendeBytes())) {
        m_zeichenKette = QString::fromLatin1(m_port->readAll());
        ProcEmpfangen(m_zeichenKette);
    }
}

void SerielleVerbindung::ProcEmpfangen(const QString &Daten)
{
    const QStringList zeilen = serielleZeilen(Daten);
    // A block ends at a line end; what follows the last one never becomes a line.
    const qsizetype cr = Daten.lastIndexOf(QLatin1Char('\r'));
    const qsizetype rest = Daten.size() - (cr < 0 ? 0 : qMin(Daten.size(), cr + 2));
    if (rest > 0)
        qCWarning(lcLink) << "serial: dropped" << rest << "characters of a line without its end";
    struct Sperre {
        bool &b;
        explicit Sperre(bool &x) : b(x) { b = true; }
        ~Sperre() { b = false; }
    } sperre(m_inAuswertung);
    if (!zeilen.isEmpty())
        emit zeilenEmpfangen(zeilen);
}

void SerielleVerbindung::SerialByteTransmitt(const QString &Daten)
{
    // One byte per character: the low 8 bits of its code.
    QByteArray bytes(Daten.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Daten.size(); ++i)
        bytes[i] = char(Daten.at(i).unicode() & 0xFF);
    if (!m_port->isOpen() || m_port->write(bytes) < 0) {
        qCWarning(lcLink).noquote() << "serial write failed:" << (m_port->isOpen() ? m_port->errorString() : QStringLiteral("port closed"));
        emit fehler(QStringLiteral("serial write failed"));
        return;
    }
    m_port->flush();
}

void SerielleVerbindung::RS232Send(const QString &Daten)
{
    RS232OK();
    if (m_commOpened) {
        SerialByteTransmitt(Daten + QLatin1Char('\r'));
        return;
    }
    qCWarning(lcLink) << "command not sent: serial link not open";
    m_umgebung.meldung(QStringLiteral("INFORMATION[2]"), QStringLiteral("PLEASE CONNECT TO CONTROLLER."),
                       Meldungsfenster::KnopfOk);
}

} // namespace velquor
