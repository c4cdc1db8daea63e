#pragma once
// A link to the controller as the rest of the program sees it: open and close it, send one
// command line, poll it for received text. The TCP link and the serial link implement it; tests
// put a scripted peer in its place. The lines of one poll come out together as zeilenEmpfangen,
// each complete and without its line end.

#include <QObject>
#include <QString>
#include <QStringList>

namespace velquor {

class Verbindung : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the link to the target set on it; a link that connects in the background reports
    // verbindet() until it is open. Does nothing while open or opening.
    virtual void oeffnen() = 0;
    // Opens it again after it was lost, keeping what the program shows of the last connection.
    virtual void wiederOeffnen() { oeffnen(); }
    // Closes the link, or gives up an attempt still under way.
    virtual void schliessen() = 0;
    virtual bool verbunden() const = 0;
    virtual bool verbindet() const { return false; }
    // Sends one command line; the link adds its own line end. While closed it asks the user to
    // connect.
    virtual void senden(const QString &zeile) = 0;
    // Receive poll, once per main-timer tick: the complete lines come out as zeilenEmpfangen.
    virtual void abfragen() = 0;

signals:
    // One signal a poll rather than a line: a burst of hundreds of lines costs one emission.
    void zeilenEmpfangen(const QStringList &zeilen);
    // The link closed: verloren when the other side or the device ended it, not schliessen().
    void getrennt(bool verloren);
    // A fault the link could not hide: a failed write, a port that cannot be opened.
    void fehler(const QString &text);
};

// Which link an entry of the interface list stands for: "ETHERNET" the TCP link, a "COM" name
// the serial link. While the configuration tool's local server holds the controller, commands
// and CONNECT go to it over TCP whatever is selected.
class Linkwahl {
public:
    Linkwahl(Verbindung *tcp, Verbindung *seriell) : m_tcp(tcp), m_seriell(seriell) {}

    // The link the selected entry names; nullptr for none.
    Verbindung *gewaehlt(const QString &schnittstelle) const;
    // Where a command goes (the send switch).
    Verbindung *zumSenden(const QString &schnittstelle, bool configtoolVerbunden) const;
    // What CONNECT opens or closes; tcpGewaehlt is the TCP protocol choice (not UDP).
    Verbindung *zumVerbinden(const QString &schnittstelle, bool tcpGewaehlt, bool configtoolVerbunden) const;

    Verbindung *tcp() const { return m_tcp; }
    Verbindung *seriell() const { return m_seriell; }

private:
    Verbindung *m_tcp;
    Verbindung *m_seriell;
};

} // namespace velquor
