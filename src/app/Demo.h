#pragma once
// The demo: runs the bundled controller simulator on a free loopback port and points the
// program at it, with a data folder of its own so a real installation's settings stay untouched.

#include <QProcess>
#include <QString>

namespace velquor {

class Anwendung;

class Demo {
public:
    ~Demo();
    static QString datenOrdner();
    // Starts the simulator beside the program and waits for the port it listens on.
    bool starteSimulator(QString *fehler);
    // Sets the link to the simulator and runs CONNECT.
    void verbinde(Anwendung &a);
    quint16 port() const { return m_port; }

    // The simulator listens on this loopback address. It is not 127.0.0.1, which the program
    // treats as the configuration tool's route (no pass-through server there).
    static QString host() { return QStringLiteral("127.0.0.2"); }

private:
    QProcess m_sim;
    quint16 m_port = 0;
};

} // namespace velquor
