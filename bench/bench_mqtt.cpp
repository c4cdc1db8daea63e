// Values per second the MQTT bridge publishes to a mosquitto broker on loopback at QoS 0, on the
// program's main thread, and the cost of the once-a-second discovery check.

#include "BenchMain.h"
#include "core/logic/KanalModell.h"
#include "mqtt/logic/MqttBruecke.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace velquor;

namespace {

// A broker of the benchmark's own on a free loopback port.
class Broker {
public:
    bool starte()
    {
        QTcpServer s;
        if (!s.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = s.serverPort();
        s.close();
        QFile conf(m_dir.filePath("mosquitto.conf"));
        if (!conf.open(QIODevice::WriteOnly))
            return false;
        conf.write("listener " + QByteArray::number(m_port) + " 127.0.0.1\nallow_anonymous true\npersistence false\n");
        if (::geteuid() == 0)
            conf.write("user root\n");
        conf.close();
        // The broker lives in sbin, which a normal user's PATH may lack.
        QString programm = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
        if (programm.isEmpty())
            programm = QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {"/usr/sbin", "/usr/local/sbin"});
        m_p.start(programm, {"-c", conf.fileName()});
        if (!m_p.waitForStarted())
            return false;
        QElapsedTimer uhr;
        uhr.start();
        while (uhr.elapsed() < 10000) {
            QTcpSocket t;
            t.connectToHost(QHostAddress::LocalHost, m_port);
            if (t.waitForConnected(200))
                return true;
        }
        return false;
    }
    ~Broker()
    {
        m_p.terminate();
        m_p.waitForFinished();
    }
    quint16 port() const { return m_port; }

private:
    QTemporaryDir m_dir;
    QProcess m_p;
    quint16 m_port = 0;
};

std::unique_ptr<OwdTabellen> tabellen()
{
    auto t = std::make_unique<OwdTabellen>();
    t->ControllerSerienNr = QStringLiteral("987654");
    for (int o = 1; o <= MaxOwd; ++o) {
        t->ProductsCsvOwdTypNr[o] = 2100;
        t->OWD_Name[o] = QStringLiteral("Room %1").arg(o);
        t->BeschriftungGeladen[o] = true;
        for (int k = 1; k <= 5; ++k) {
            t->OWD_Kanal_vorhanden[o][k] = true;
            t->ProductsCsvOwdStil[o][k] = 1;
        }
    }
    return t;
}

bool verbinde(MqttBruecke &b, quint16 port)
{
    MqttEinstellungen e;
    e.Host = QStringLiteral("127.0.0.1");
    e.Port = port;
    b.setzeEinstellungen(e);
    b.controllerBekannt();
    QElapsedTimer uhr;
    uhr.start();
    while (b.zustand() != MqttBruecke::Zustand::Verbunden && uhr.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return b.zustand() == MqttBruecke::Zustand::Verbunden;
}

// A broker and a bridge connected to it, for one benchmark.
struct Aufbau {
    Broker broker;
    std::unique_ptr<OwdTabellen> t = tabellen();
    KlassenTabelle klassen = KlassenTabelle::lese(QStringLiteral(VELQUOR_DATA_SOURCE "/MQTT Class.csv"));
    KanalModell modell{*t, &klassen};
    MqttBruecke bruecke{*t, modell};
    bool bereit(benchmark::State &state)
    {
        if (!broker.starte())
            state.SkipWithError("no broker");
        else if (!verbinde(bruecke, broker.port()))
            state.SkipWithError("not connected");
        else
            return true;
        return false;
    }
};

// One value per iteration over 30 OWDs x 5 channels; the event loop runs every 256 values inside
// the timed region, as it would between the program's other work, to write what the socket did
// not take at once.
void BM_WerteQos0(benchmark::State &state)
{
    Aufbau a;
    if (!a.bereit(state))
        return;
    MqttBruecke &b = a.bruecke;
    int i = 0;
    for (auto _ : state) {
        const int o = 1 + (i / 5) % MaxOwd, k = 1 + i % 5;
        b.wert(o, k, 20.0 + (i % 1000) * 0.01);
        if ((++i & 255) == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    state.SetItemsProcessed(state.iterations());
    state.counters["offen"] = b.offeneWerte();
}
BENCHMARK(BM_WerteQos0)->MinTime(3.0)->UseRealTime();

// The once-a-second check of 30 OWD configs when nothing changed.
void BM_DiscoveryPruefen(benchmark::State &state)
{
    Aufbau a;
    if (!a.bereit(state))
        return;
    MqttBruecke &b = a.bruecke;
    for (int o = 1; o <= MaxOwd; ++o)
        for (int k = 0; k <= 5; ++k)
            b.wert(o, k, 1.0);
    b.discoveryPruefen();
    for (auto _ : state)
        b.discoveryPruefen();
}
BENCHMARK(BM_DiscoveryPruefen);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    return benchmarksLaufen();
}
