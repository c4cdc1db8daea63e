#include "app/Demo.h"
#include "app/Anwendung.h"
#include "link/ui/TForm6.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <iterator>
#include <sys/prctl.h>

namespace velquor {

namespace {

// Dashboard settings for the simulator's controller (serial 98.76.54), written once so the demo
// shows the holds of an LCD and two gauges, named digital inputs with alarm masks, and a status
// instrument that raises both alarms. The user's later changes in the demo are kept.
const char *const DemoDashboard =
    "[Intern]\r\ndummy=true\r\n"
    "[6-1]\r\nOwdGruppe=3010\r\nDragIndicatorMin=1\r\nDragIndicatorMax=1\r\n"
    "[2-2]\r\nOwdGruppe=2100\r\nDragIndicatorMin=1\r\nDragIndicatorMax=1\r\n"
    "[7-1]\r\nOwdGruppe=3150\r\nDragIndicatorMax=1\r\n"
    "[12-1]\r\nOwdGruppe=4010\r\nText=OWD12_1:Garage inputs\r\nAlarmMin=2\r\nAlarmMax=4\r\n"
    "Text1=Door\r\nText2=Window\r\nText3=Motion\r\nText4=Light\r\nText5=Gate\r\nText6=Smoke\r\n"
    "Text7=Pump\r\nText8=Heater\r\n"
    "[5-1]\r\nOwdGruppe=5150\r\nAlarmMin=3\r\n";

// Chart lines for the same controller: every channel with a value on a scale near the others'
// on the left axis, the air pressure on the right one; the water meter's count and the input bit
// field are left out, since either would flatten the rest.
QByteArray demoChart()
{
    const int linien[][2] = {{1, 1}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {4, 1}, {5, 1},
                             {7, 1}, {7, 2}, {9, 1}, {9, 2}, {6, 1}, {12, 1}};
    // The shipped line colours ("Dateien/VisuSetup.ini").
    const qint32 farben[] = {-16777216, -65536,    -16776961, -16744448, -2987746,  -7077677, -16741493,
                             -3730043,  -7650029,  -12490271, -8355840,  -11179217, -16777077, -13726889,
                             -3318692,  -12156236, -4565549,  -12042869, -7667712,  -8388480};
    QByteArray text = "[Chart]\r\n";
    for (int i = 1; i <= 20; ++i) {
        const bool belegt = i <= int(std::size(linien));
        const int owd = belegt ? linien[i - 1][0] : 0, kanal = belegt ? linien[i - 1][1] : 1;
        text += QStringLiteral("OWD-Nr%1=%2\r\nOWD-Par%1=%3\r\nLinksRechts%1=%4\r\nVisible%1=%5\r\nFarbe%1=%6\r\n")
                    .arg(i).arg(owd).arg(kanal).arg(owd == 7 && kanal == 1 ? 1 : 0)
                    .arg(belegt && owd != 6 && owd != 12 ? 1 : 0)
                    .arg(farben[i - 1])
                    .toLatin1();
    }
    return text + "ScalingAutomLinks=1\r\nScalingautomRechts=1\r\nHelplinesLinks=1\r\nHelplinesRechts=0\r\n";
}

void legeDemoDateiAn(const QString &pfad, const QByteArray &inhalt)
{
    QFile f(pfad);
    if (f.exists() || !f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    f.write(inhalt);
}

void legeDemoDashboardAn(const QString &ordner)
{
    legeDemoDateiAn(ordner + QStringLiteral("Dashboard987654.ini"), DemoDashboard);
    legeDemoDateiAn(ordner + QStringLiteral("Chart987654.ini"), demoChart());
}

} // namespace

Demo::~Demo()
{
    if (m_sim.state() != QProcess::NotRunning) {
        m_sim.terminate();
        if (!m_sim.waitForFinished(2000))
            m_sim.kill();
    }
}

QString Demo::datenOrdner()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/demo");
}

bool Demo::starteSimulator(QString *fehler)
{
    const QString programm = QCoreApplication::applicationDirPath() + QStringLiteral("/velquor-controller-sim");
    if (!QFileInfo(programm).isExecutable()) {
        *fehler = QStringLiteral("controller simulator not found: %1").arg(programm);
        return false;
    }
    // The simulator logs each client on stderr; in the demo that log is kept off the console and
    // only shown when the simulator fails to start.
    m_sim.setProcessChannelMode(QProcess::SeparateChannels);
    // The simulator ends with the program, even when the program is killed.
    m_sim.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Now and then a device of the demo loses power for a minute and comes back with 85 °C.
    m_sim.start(programm, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--bind"), host(),
                           QStringLiteral("--power-loss")});
    if (!m_sim.waitForStarted(5000)) {
        *fehler = QStringLiteral("controller simulator did not start: %1").arg(m_sim.errorString());
        return false;
    }
    // The simulator prints "LISTENING <port>" once it listens.
    QByteArray gelesen;
    while (m_sim.waitForReadyRead(5000)) {
        gelesen += m_sim.readAllStandardOutput();
        const qsizetype p = gelesen.indexOf("LISTENING ");
        const qsizetype e = gelesen.indexOf('\n', p);
        if (p >= 0 && e > p) {
            m_port = quint16(gelesen.mid(p + 10, e - p - 10).trimmed().toUInt());
            break;
        }
    }
    if (m_port == 0) {
        *fehler = QStringLiteral("controller simulator did not report its port");
        const QString log = QString::fromLocal8Bit(m_sim.readAllStandardError()).trimmed();
        if (!log.isEmpty())
            *fehler += QStringLiteral(": ") + log;
        return false;
    }
    m_sim.readAllStandardError();
    QObject::connect(&m_sim, &QProcess::readyReadStandardError, &m_sim, [this] { m_sim.readAllStandardError(); });
    return true;
}

void Demo::verbinde(Anwendung &a)
{
    legeDemoDashboardAn(a.tabellen().PfadDateienIntern);
    TForm6 *f6 = a.form6();
    f6->setSchnittstelle(QStringLiteral("ETHERNET"));
    f6->setButton12Tag(1);
    f6->Button12Click();
    f6->setIpAdresse(host());
    f6->setPort(m_port);
    f6->setProtokoll(true, false);
    // The demo shows the automatic reconnect: restart the simulator and the link comes back.
    f6->setAutoReconnect(true);
    QTimer::singleShot(0, &a, [&a] { a.Text4Click(); });
}

} // namespace velquor
