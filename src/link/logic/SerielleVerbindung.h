#pragma once
// The serial link to the controller: opens the port behind a "COM" name with fixed line settings
// (19200 baud, 8 data bits, no parity, one stop bit, no flow control) and exclusive access,
// polls the waiting bytes from the main timer, takes a block once the controller paused, cuts it
// into lines at CR and sends command lines ended by a single CR. A port that disappears closes
// the link at the next poll or send.

#include "ComZuordnung.h"
#include "SeriellEmpfang.h"
#include "Verbindung.h"

#include <QString>

#include <functional>

class QSerialPort;

namespace velquor {

struct OwdTabellen;
class LinkUmgebung;

enum class THandshake { none, XOnXOff, CTSRTS, DSRDTR };

// The link's parameters.
struct TCommParams {
    bool Valid = false;     // not used
    int CommPort = -1;      // 0-based: port "COM" + (CommPort + 1); -1 after closing
    int BaudRate = 0;
    quint16 BitPerByte = 0;
    quint16 ParityBit = 0;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
    quint16 StopBit = 0;    // 0 one, 1 one and a half, 2 two
    bool BinaryMode = false;
    THandshake Handshake = THandshake::none;
};

// Applies the line settings to an open port. False when the device refuses one of them. The
// modem lines DTR and RTS are lowered unless they carry the handshake; devices without modem
// lines (a pty) ignore that.
bool SerialInit(QSerialPort &port, const TCommParams &p);

class SerielleVerbindung : public Verbindung {
    Q_OBJECT
public:
    // Received bytes held before the poll takes them. A sender that never pauses fills this much;
    // then the count stops growing, the block is taken and its unterminated tail dropped.
    static constexpr qint64 MaxEmpfang = qint64(64) << 10;

    // Millisecond tick count; tests set their own.
    using Uhr = std::function<quint32()>;

    SerielleVerbindung(OwdTabellen &tabellen, LinkUmgebung &umgebung, QObject *parent = nullptr);
    ~SerielleVerbindung() override;

    // Verbindung. oeffnen starts afresh (chart, frames and device tables cleared) and opens the
    // port named with setPortname; wiederOeffnen opens it and keeps what is shown.
    void setPortname(const QString &name) { m_portname = name; }
    void oeffnen() override;
    void wiederOeffnen() override;
    void schliessen() override { RS232Close(); }
    bool verbunden() const override { return m_commOpened; }
    void senden(const QString &zeile) override { RS232Send(zeile); }
    void abfragen() override;

    // Which device each COM name stands for (REFRESH keeps it current).
    void setZuordnung(const ComZuordnung &zuordnung) { m_zuordnung = zuordnung; }
    const ComZuordnung &zuordnung() const { return m_zuordnung; }
    void setUhr(Uhr uhr) { m_uhr = std::move(uhr); }

    // Opens the port named by an interface entry ("COM3"); does nothing for a name without
    // "COM". A port that cannot be opened or set up leaves the link closed and asks the main
    // timer to offer the route through the configuration tool.
    void RS232Open(const QString &Portname);
    void RS232Close();
    // Closes the link when the open port has disappeared.
    void RS232OK();
    // Receive poll (abfragen), acting only while a COM interface is selected.
    void RS232Receive(const QString &schnittstelle);
    // Cuts a block into lines and interprets each.
    void ProcEmpfangen(const QString &Daten);
    // Sends Daten plus one CR; while closed asks the user to connect.
    void RS232Send(const QString &Daten);
    // Whether the device of port "COM" + (PortIndex + 1) exists now.
    bool SerialExists(int PortIndex) const;

    TCommParams CommParams;
    bool CommOpened() const { return m_commOpened; }
    // Path of the device opened last.
    QString geraetePfad() const;
    // Bytes waiting at the port now; 0 while its handle is closed.
    qint64 wartendeBytes() const;
    // Whether the device handle is open. It closes by itself when the device reports that it
    // is gone, while the link stays open until RS232OK or CONNECT closes it.
    bool portOffen() const;
    // The block read at the last poll.
    const QString &ZeichenKette() const { return m_zeichenKette; }
    const SeriellEmpfang &empfang() const { return m_empfang; }

private:
    bool SerialOpen(int PortIndex);
    void SerialByteTransmitt(const QString &Daten);
    void geraetAusgefallen();
    void anzeigeGeschlossen();
    void schliessenWeil(bool verloren);

    OwdTabellen &m_tab;
    LinkUmgebung &m_umgebung;
    QSerialPort *m_port;
    ComZuordnung m_zuordnung;
    SeriellEmpfang m_empfang;
    Uhr m_uhr;
    QString m_zeichenKette;
    QString m_portname;
    bool m_commOpened = false;
    // The open device reported that it is gone (read or resource error); its handle is closed.
    bool m_geraetWeg = false;
    bool m_inAuswertung = false;
};

} // namespace velquor
