#pragma once
// The bundled controller simulator as a test peer: started on a free loopback port, ended with
// the test.

#include <QProcess>
#include <QTest>

class SimulatorProzess {
public:
    ~SimulatorProzess()
    {
        m_p.kill();
        m_p.waitForFinished();
    }
    // Starts the simulator on 127.0.0.2 (not 127.0.0.1, which counts as the configuration
    // tool's route) with a short burst interval; false when it does not report its port.
    bool starte(const QString &intervall, const QString &seed)
    {
        m_p.start(QStringLiteral(VELQUOR_SIM_PATH), {"--port", "0", "--bind", "127.0.0.2",
                                                     "--interval", intervall, "--seed", seed});
        if (!m_p.waitForStarted())
            return false;
        QByteArray out;
        QTest::qWaitFor([&] { return (out += m_p.readAllStandardOutput()).contains('\n'); }, 10000);
        if (!out.startsWith("LISTENING "))
            return false;
        m_port = quint16(out.mid(10).trimmed().toUInt());
        return m_port > 0;
    }
    quint16 port() const { return m_port; }

private:
    QProcess m_p;
    quint16 m_port = 0;
};
