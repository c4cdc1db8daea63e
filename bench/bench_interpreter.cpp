// Reply interpreter: time per received line, on a fresh model whose device classes are set
// directly, with an environment that does nothing (no chart, no windows).
//
// One iteration interprets one line, so the time per iteration is the time per line.

#include "BenchMain.h"
#include "core/logic/OwdTabellen.h"
#include "link/logic/BefehlsInterpreter.h"

#include <benchmark/benchmark.h>

#include <QStringList>

using namespace velquor;

namespace {

// A plausible installation: temperature, humidity, pressure, inputs and heating devices.
constexpr int kKlassen[] = {1050, 2100, 3050, 3150, 4010, 5150, 6131, 0};

void modell(OwdTabellen &t)
{
    for (int n = 1; n <= MaxOwd; ++n)
        t.ProductsCsvOwdTypNr[n] = kKlassen[n % std::size(kKlassen)];
    t.VisuStatus = 1;
    t.ControllerSerienNr = QStringLiteral("987654");
}

// A burst as the controller sends it: each OWD's main value and its five channels.
QStringList wertzeilen()
{
    QStringList z;
    for (int n = 1; n <= MaxOwd; ++n) {
        z << QStringLiteral("1_OWD%1|%2").arg(n).arg(2000 + 17 * n);
        for (int k = 1; k <= 5; ++k)
            z << QStringLiteral("1_OWD%1_%2|%3").arg(n).arg(k).arg(-300 + 41 * n * k);
    }
    return z;
}

// Values with everything else the link carries: device list, identity replies, and the lines
// meant for the configuration tool.
QStringList mischung()
{
    QStringList z;
    const QStringList werte = wertzeilen();
    for (qsizetype i = 0; i < werte.size(); ++i) {
        z << werte.at(i);
        const int n = int(i % MaxOwd) + 1;
        if (i % 6 == 0)
            z << QStringLiteral("LST2|%1|_OWD%2 |28FF4C1A|Device %2 padded    |%3|")
                     .arg(n, 2, 10, QLatin1Char('0')).arg(n).arg(kKlassen[n % std::size(kKlassen)]);
        if (i % 10 == 0)
            z << QStringLiteral("DLST|%1|_OWD%2 |28FF4C1A|Device|1050|").arg(n).arg(n)
              << QStringLiteral("FLST|_OWD%1|0|1|").arg(n)
              << QStringLiteral("DBG _OWD%1 watchdog %2").arg(n).arg(i);
        if (i % 30 == 0)
            z << QStringLiteral("1_VISU|1") << QStringLiteral("1_CONTNO|001")
              << QStringLiteral("1_HW|HW 2.10") << QStringLiteral("1_FW|FW 4.03.117")
              << QStringLiteral("1_SERNO|98.76.54") << QStringLiteral("1_ARTNO|OC-4100");
    }
    return z;
}

void lauf(benchmark::State &state, const QStringList &zeilen, int ausgewaehlteOwd)
{
    OwdTabellen t;
    modell(t);
    struct Umgebung : LeereUmgebung {
        int owd = 0;
        int infoOwd() const override { return owd; }
    } u;
    u.owd = ausgewaehlteOwd; // shown on the OWD page
    BefehlsInterpreter ip(t, u);
    qsizetype i = 0;
    for (auto _ : state) {
        ip.BefehlAuswerten(zeilen.at(i));
        if (++i == zeilen.size())
            i = 0;
    }
    benchmark::DoNotOptimize(t.OWD_Kanal_Wert);
    state.SetItemsProcessed(state.iterations());
    state.counters["lines"] = double(zeilen.size());
}

void BM_Wertzeilen(benchmark::State &state) { lauf(state, wertzeilen(), 0); }
// The same values while the OWD page shows one device's info panel.
void BM_WertzeilenMitInfoPanel(benchmark::State &state) { lauf(state, wertzeilen(), 7); }
void BM_Mischung(benchmark::State &state) { lauf(state, mischung(), 0); }

} // namespace

BENCHMARK(BM_Wertzeilen);
BENCHMARK(BM_WertzeilenMitInfoPanel);
BENCHMARK(BM_Mischung);
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    return benchmarksLaufen();
}
