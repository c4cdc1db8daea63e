#include "app/Demo.h"
#include "app/Anwendung.h"
#include "core/logic/Ordner.h"
#include "core/logic/VisuSetup.h"
#include "link/ui/TForm6.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

namespace velquor {

Demo::Demo(int controller) : m_controller(DemoDateien::controller(controller)) {}

Demo::~Demo()
{
    for (const auto &sim : m_sims)
        if (sim->state() != QProcess::NotRunning)
            sim->terminate();
    for (const auto &sim : m_sims)
        if (sim->state() != QProcess::NotRunning && !sim->waitForFinished(2000))
            sim->kill();
}

QString Demo::datenOrdner()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/demo");
}

bool Demo::starteSimulator(QString *fehler)
{
    for (const DemoController &c : std::as_const(m_controller))
        if (!starteEinen(c, fehler))
            return false;
    return true;
}

bool Demo::starteEinen(const DemoController &c, QString *fehler)
{
    const QString programm = QCoreApplication::applicationDirPath() + QStringLiteral("/velquor-controller-sim");
    if (!QFileInfo(programm).isExecutable()) {
        *fehler = QStringLiteral("controller simulator not found: %1").arg(programm);
        return false;
    }
    // The simulator logs each client on stderr; in the demo that log is kept off the console and
    // only shown when the simulator fails to start.
    m_sims.push_back(std::make_unique<QProcess>());
    QProcess &sim = *m_sims.back();
    sim.setProcessChannelMode(QProcess::SeparateChannels);
    // The simulator ends with the program, even when the program is killed.
    sim.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Now and then a device of the demo loses power for a minute and comes back with 85 °C.
    QStringList argumente{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--bind"), host(),
                          QStringLiteral("--power-loss")};
    // The first reports the scenario as it is; each further one its own serial number, and its
    // devices' names begin with its name.
    if (c.nummer > 1)
        argumente << QStringLiteral("--serial-number") << c.serien << QStringLiteral("--name-prefix") << c.name;
    sim.start(programm, argumente);
    if (!sim.waitForStarted(5000)) {
        *fehler = QStringLiteral("controller simulator did not start: %1").arg(sim.errorString());
        return false;
    }
    // The simulator prints "LISTENING <port>" once it listens.
    QByteArray gelesen;
    quint16 port = 0;
    while (sim.waitForReadyRead(5000)) {
        gelesen += sim.readAllStandardOutput();
        const qsizetype p = gelesen.indexOf("LISTENING ");
        const qsizetype e = gelesen.indexOf('\n', p);
        if (p >= 0 && e > p) {
            port = quint16(gelesen.mid(p + 10, e - p - 10).trimmed().toUInt());
            break;
        }
    }
    if (port == 0) {
        *fehler = QStringLiteral("controller simulator did not report its port");
        const QString log = QString::fromLocal8Bit(sim.readAllStandardError()).trimmed();
        if (!log.isEmpty())
            *fehler += QStringLiteral(": ") + log;
        return false;
    }
    sim.readAllStandardError();
    QObject::connect(&sim, &QProcess::readyReadStandardError, &sim, [&sim] { sim.readAllStandardError(); });
    m_ports.append(port);
    return true;
}

bool Demo::schreibeDateien(const Ordner &ordner, QString *fehler)
{
    DemoDateien::dashboardsAnlegen(ordner.PfadDateienIntern, m_controller);
    if (DemoDateien::linksSchreiben(ordner.PfadDateienIntern, ordner.PfadEXE, m_controller, host(), m_ports))
        return true;
    *fehler = QStringLiteral("cannot write the demo's controllers into %1").arg(ordner.PfadDateienIntern + VisuSetup::dateiName());
    return false;
}

void Demo::verbinde(Anwendung &a)
{
    TForm6 *f6 = a.form6();
    f6->setSchnittstelle(QStringLiteral("ETHERNET"));
    f6->setButton12Tag(1);
    f6->Button12Click();
    f6->setIpAdresse(host());
    f6->setPort(port());
    f6->setProtokoll(true, false);
    // The demo shows the automatic reconnect: restart the simulator and the link comes back.
    f6->setAutoReconnect(true);
    QTimer::singleShot(0, &a, [&a] { a.Text4Click(); });
}

} // namespace velquor
