#pragma once
// The demo: runs the bundled controller simulator on a free loopback port and points the
// program at it, with a data folder of its own so a real installation's settings stay untouched.
// With several controllers each has a simulator of its own, with its own serial number and
// device names; the links of those after the first go into "VisuSetup.ini".

#include "app/DemoDateien.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <memory>
#include <vector>

namespace velquor {

class Anwendung;
struct Ordner;

class Demo {
public:
    explicit Demo(int controller = 1);
    ~Demo();
    static QString datenOrdner();
    // Starts a simulator per controller beside the program and waits for the ports they listen on.
    bool starteSimulator(QString *fehler);
    // Writes the demo's files into the data folder: dashboards, charts and the further
    // controllers' links. Before the program reads its settings.
    bool schreibeDateien(const Ordner &ordner, QString *fehler);
    // Sets the link to the first simulator and runs CONNECT.
    void verbinde(Anwendung &a);
    quint16 port() const { return m_ports.value(0); }
    const QList<quint16> &ports() const { return m_ports; }

    // The simulator listens on this loopback address. It is not 127.0.0.1, which the program
    // treats as the configuration tool's route (no pass-through server there).
    static QString host() { return QStringLiteral("127.0.0.2"); }

private:
    QList<DemoController> m_controller;
    std::vector<std::unique_ptr<QProcess>> m_sims;
    QList<quint16> m_ports;
    bool starteEinen(const DemoController &c, QString *fehler);
};

} // namespace velquor
