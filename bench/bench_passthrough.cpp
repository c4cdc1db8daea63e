// Cost of copying controller lines to pass-through clients, and of cutting a burst of received
// controller text into lines.

#include "BenchMain.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/TcpEmpfang.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

using namespace velquor;

namespace {

// Loopback clients in their own thread that read and discard everything, like a tool that keeps up.
class Leser {
public:
    Leser(quint16 port, int anzahl)
    {
        m_thread.start();
        m_kontext = new QObject;
        m_kontext->moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            m_kontext,
            [this, port, anzahl] {
                for (int i = 0; i < anzahl; ++i) {
                    auto *s = new QTcpSocket(m_kontext);
                    QObject::connect(s, &QTcpSocket::readyRead, s,
                                     [this, s] { m_gelesen += s->readAll().size(); });
                    s->connectToHost(QHostAddress::LocalHost, port);
                }
            },
            Qt::BlockingQueuedConnection);
    }
    ~Leser()
    {
        QMetaObject::invokeMethod(m_kontext, [this] { delete m_kontext; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    qint64 gelesen() const { return m_gelesen; }

private:
    QThread m_thread;
    QObject *m_kontext = nullptr;
    std::atomic<qint64> m_gelesen{0};
};

QString burst270()
{
    QString b;
    for (int i = 0; i < 270; ++i)
        b += QStringLiteral("1_OWD%1_%2|%3\r\n").arg(i % 30 + 1).arg(i % 8 + 1).arg(2000 + i);
    return b;
}

// The server on a free loopback port with `anzahl` reading clients connected; null (and the
// benchmark skipped) when it cannot listen.
std::unique_ptr<Leser> mitLesern(PassThroughServer &form, int anzahl, benchmark::State &state)
{
    form.setPort(0);
    form.serverStarten();
    if (!form.aktiv()) {
        state.SkipWithError("cannot listen on 127.0.0.1");
        return nullptr;
    }
    auto leser = std::make_unique<Leser>(form.serverPort(), anzahl);
    while (form.clientAnzahl() < anzahl)
        QCoreApplication::processEvents();
    return leser;
}

void BM_anClientsSenden(benchmark::State &state)
{
    const int anzahl = int(state.range(0));
    PassThroughServer form;
    std::unique_ptr<Leser> leser = mitLesern(form, anzahl, state);
    if (!leser)
        return;

    const QString zeile = QStringLiteral("1_OWD12_3|2350");
    qint64 n = 0;
    for (auto _ : state) {
        form.anClientsSenden(zeile);
        // Let the event loop write out what the kernel did not take yet, as the main loop would
        // between ticks; not counted.
        if (++n % 256 == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    if (form.clientAnzahl() != anzahl)
        state.SkipWithError("a reading client was dropped");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * (zeile.size() + 2) * anzahl);
}
BENCHMARK(BM_anClientsSenden)->Arg(1)->Arg(10)->UseRealTime();

// One received burst of 270 lines copied to the clients, with the event loop's turn that writes
// out what is still buffered counted too: the whole cost of a burst, however the writes are
// grouped.
void BM_anClientsSenden_Burst270(benchmark::State &state)
{
    const int anzahl = int(state.range(0));
    PassThroughServer form;
    std::unique_ptr<Leser> leser = mitLesern(form, anzahl, state);
    if (!leser)
        return;
    const QStringList zeilen = burst270().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (auto _ : state) {
        for (const QString &z : zeilen)
            form.anClientsSenden(z);
        QCoreApplication::processEvents();
    }
    if (form.clientAnzahl() != anzahl)
        state.SkipWithError("a reading client was dropped");
    state.SetItemsProcessed(state.iterations() * zeilen.size());
}
BENCHMARK(BM_anClientsSenden_Burst270)->Arg(1)->Arg(10)->UseRealTime();

void BM_TcpEmpfang_Burst270(benchmark::State &state)
{
    const QString burst = burst270();
    for (auto _ : state) {
        TcpEmpfang e;
        QStringList zeilen = e.verarbeite(burst);
        benchmark::DoNotOptimize(zeilen);
        if (zeilen.size() != 270)
            state.SkipWithError("wrong line count");
    }
    state.SetItemsProcessed(state.iterations() * 270);
    state.SetBytesProcessed(state.iterations() * burst.size());
}
BENCHMARK(BM_TcpEmpfang_Burst270);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    return benchmarksLaufen();
}
