// Cost of one main-timer tick of the whole program (offscreen): idle, and a tick that takes a
// burst of 270 value lines (30 devices x 9 values) from a loopback controller and interprets it.

#include "BenchMain.h"
#include "core/logic/Ordner.h"
#include "app/Anwendung.h"
#include "link/logic/TcpVerbindung.h"
#include "link/ui/TForm6.h"

#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velquor;

namespace {
struct Programm {
    QTemporaryDir daten;
    std::unique_ptr<Anwendung> a;
    QTcpServer controller;
    QTcpSocket *peer = nullptr;
    QByteArray burst;

    Programm()
    {
        qputenv("VELQUOR_PASSTHROUGH_PORT", "0");
        a = std::make_unique<Anwendung>(Ordner::bestimme(QStringLiteral(VELQUOR_DATA_SOURCE "/.."), daten.path()));
        a->setSystemMeldung([](const QString &, const QString &) {});
        a->starten();
        a->timer1().stop(); // ticks are driven by the benchmark
        for (int n = 1; n <= 30; ++n) {
            a->tabellen().ProductsCsvOwdTypNr[n] = 2100;
            burst += QByteArray("1_OWD") + QByteArray::number(n) + "|2350\r\n";
            for (int k = 1; k <= 8; ++k)
                burst += QByteArray("1_OWD") + QByteArray::number(n) + "_" + QByteArray::number(k) + "|2" + QByteArray::number(k) + "50\r\n";
        }
        a->tabellen().VisuStatus = 1;
        a->tabellen().ControllerSerienNr = QStringLiteral("1");
        controller.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0);
        a->tcpVerbindung()->setRuhezeitMs(0);
        a->tcpVerbindung()->TcpConnect(QStringLiteral("127.0.0.2"), controller.serverPort());
        while (!controller.hasPendingConnections() || !a->tcpVerbindung()->TcpVerbunden())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        peer = controller.nextPendingConnection();
        // Let the start-up requests go out so the measured ticks are ordinary ones.
        for (int i = 0; i < 30; ++i)
            a->zeitgeber().Timer1Timer();
    }
};

// Made by the first benchmark; gone before the QApplication (a window outliving it crashes).
std::unique_ptr<Programm> g_programm;

Programm &programm()
{
    if (!g_programm)
        g_programm = std::make_unique<Programm>();
    return *g_programm;
}
} // namespace

static void BM_LeererTakt(benchmark::State &state)
{
    Programm &p = programm();
    for (auto _ : state)
        p.a->zeitgeber().Timer1Timer();
}
BENCHMARK(BM_LeererTakt)->Unit(benchmark::kMicrosecond);

static void BM_TaktMit270Zeilen(benchmark::State &state)
{
    Programm &p = programm();
    for (auto _ : state) {
        state.PauseTiming();
        p.peer->write(p.burst);
        p.peer->flush();
        // Wait until the whole burst sits in the program's socket, as after a controller pause.
        while (p.a->tcpVerbindung()->findChild<QTcpSocket *>(QStringLiteral("IdTCPClient1"))->bytesAvailable() < p.burst.size())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        p.a->tabellen().OWD_Kanal_Wert[30][8] = -1; // the burst's last value sets it again
        state.ResumeTiming();
        p.a->zeitgeber().Timer1Timer();
        state.PauseTiming();
        if (p.a->tabellen().OWD_Kanal_Wert[30][8] == -1) {
            state.SkipWithError("the tick did not interpret the burst");
            break;
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 270);
}
BENCHMARK(BM_TaktMit270Zeilen)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return benchmarksMitFenstern(argc, argv, [] { g_programm.reset(); });
}
