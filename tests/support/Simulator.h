#pragma once
// The bundled controller simulator as a test peer, with a short burst interval and a fixed seed.

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <memory>
#include <vector>

// Starts the simulator with exactly these arguments and waits blocking for its first line, kept
// in `erste`; true once it reports that it serves.
inline bool starteSimulatorMit(QProcess &sim, const QStringList &argumente, QByteArray *erste = nullptr)
{
    sim.start(QStringLiteral(VELQUOR_SIM_PATH), argumente);
    if (!sim.waitForStarted())
        return false;
    QByteArray aus;
    while (!aus.contains('\n') && sim.waitForReadyRead(10000))
        aus += sim.readAllStandardOutput();
    if (erste)
        *erste = aus;
    return aus.startsWith("SERIAL") || aus.startsWith("LISTENING");
}

// The same with the given place (TCP port or serial device), a short burst interval and seed 1.
inline bool starteSimulatorProzess(QProcess &sim, const QStringList &argumente, QByteArray *erste = nullptr)
{
    return starteSimulatorMit(sim, argumente + QStringList{"--interval", "0.3", "--seed", "1"}, erste);
}

// The boiler of the program-level tests: OWD 1, class 1050, channel 1 constant at `wert` (45 lies
// above the limit its instrument gets).
inline QByteArray kesselSzenario(const QByteArray &wert = "45")
{
    return "[controller]\ncontno = 1\nserial = 98.76.54\n\n[OWD 1]\nname = Boiler\nclass = 1050\nch1 = const " + wert
        + "\n";
}

// Writes `szenario` to `pfad` and starts the simulator with it on 127.0.0.2:`port` (not
// 127.0.0.1, the configuration tool's route), a burst every `intervall` seconds, seed 1.
inline bool starteSzenario(QProcess &sim, const QString &pfad, const QByteArray &szenario, quint16 port,
                           const QString &intervall)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(szenario) != szenario.size())
        return false;
    f.close();
    return starteSimulatorMit(sim, {"--port", QString::number(port), "--bind", "127.0.0.2", "--scenario", pfad,
                                    "--interval", intervall, "--seed", "1"});
}

// A controller with OWD 1 (the boiler's class 1050) named `name`, channel 1 constant at `wert`,
// under the serial number `serial`: the tests of several controllers give each its own.
inline QByteArray controllerSzenario(const QByteArray &serial, const QByteArray &name, const QByteArray &wert)
{
    return "[controller]\ncontno = 1\nserial = " + serial + "\n\n[OWD 1]\nname = " + name
        + "\nclass = 1050\nch1 = const " + wert + "\n";
}

// Simulators that end with the test, each started by starteSzenario with a burst every second.
class Simulatoren {
public:
    ~Simulatoren()
    {
        for (auto &p : m_p) {
            p->kill();
            p->waitForFinished();
        }
    }
    // One more on 127.0.0.2:port with the scenario written to pfad; false when it does not serve.
    bool starte(const QString &pfad, const QByteArray &szenario, quint16 port)
    {
        m_p.push_back(std::make_unique<QProcess>());
        return starteSzenario(*m_p.back(), pfad, szenario, port, QStringLiteral("1"));
    }
    QProcess &operator[](std::size_t i) { return *m_p[i]; }

private:
    std::vector<std::unique_ptr<QProcess>> m_p;
};

// A simulator on a free TCP port, ended with the test.
class SimulatorProzess {
public:
    ~SimulatorProzess()
    {
        m_p.kill();
        m_p.waitForFinished();
    }
    // Starts the simulator on 127.0.0.2 (not 127.0.0.1, which counts as the configuration
    // tool's route) with the given burst interval; false when it does not report its port.
    // Events are processed while it starts.
    bool starte(const QString &intervall, const QString &seed)
    {
        m_p.start(QStringLiteral(VELQUOR_SIM_PATH), {"--port", "0", "--bind", "127.0.0.2",
                                                     "--interval", intervall, "--seed", seed});
        if (!m_p.waitForStarted())
            return false;
        QByteArray out;
        const bool gemeldet = QTest::qWaitFor([&] { return (out += m_p.readAllStandardOutput()).contains('\n'); }, 10000);
        if (!gemeldet || !out.startsWith("LISTENING "))
            return false;
        m_port = quint16(out.mid(10).trimmed().toUInt());
        return m_port > 0;
    }
    quint16 port() const { return m_port; }

private:
    QProcess m_p;
    quint16 m_port = 0;
};
