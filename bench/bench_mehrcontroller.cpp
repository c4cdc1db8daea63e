// Several controllers in one program: four controller cores (the first and three more) against
// one, each fed bursts of 270 value lines (30 devices x 9 values, the load tool's burst) in
// process. Each value goes the whole way: interpreter, tables, the road and its sinks, the
// history's SQLite file per controller. Measured: process CPU time per value that reached the
// road (the history's worker included, as each run ends once the history has written every value
// handed over, burst by burst), its ratio four to one, and the resident memory a further controller costs.

#include "BenchMain.h"
#include "core/logic/IniDatei.h"
#include "core/logic/Ordner.h"
#include "history/logic/HistorieAufzeichnung.h"
#include "history/logic/Rekorder.h"
#include "kern/ControllerCore.h"
#include "kern/Kern.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <string>
#include <unistd.h>

using namespace velquor;

namespace {

constexpr int Geraete = 30;
constexpr int ZeilenJeBurst = Geraete * 9;

double prozessCpuSekunden()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Resident memory of the process in KiB.
double rssKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> felder = f.readAll().split(' ');
    return felder.size() > 1 ? double(felder[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

// Counts the values that reached the road's sinks, by controller key.
class Zaehler : public Sink {
public:
    void value(const ValueEvent &e) override { ++werte[e.controller]; }
    QHash<QString, quint64> werte;
};

// A burst: each device's main value, then its channels 1..8, values changing from burst to burst.
QStringList burst(int folge)
{
    QStringList z;
    for (int n = 1; n <= Geraete; ++n) {
        z << QStringLiteral("1_OWD%1|%2").arg(n).arg(2000 + (folge + n) % 500);
        for (int k = 1; k <= 8; ++k)
            z << QStringLiteral("1_OWD%1_%2|%3").arg(n).arg(k).arg(1000 + (folge * k + n) % 700);
    }
    return z;
}

// The program without windows, with no link open: the lines are handed to each core as if its
// controller had sent them.
struct Programm {
    QTemporaryDir daten;
    std::unique_ptr<Kern> k;
    Zaehler zaehler;
    std::vector<ControllerCore *> cores;
    double rssJeController = 0; // KiB a further controller added, after its first bursts

    explicit Programm(int anzahl)
    {
        qputenv("VELQUOR_PASSTHROUGH_PORT", "0");
        const Ordner o = Ordner::bestimme(QStringLiteral(VELQUOR_DATA_SOURCE "/.."), daten.path());
        o.anlegen();
        IniDatei ini(o.PfadDateienIntern + QStringLiteral("VisuSetup.ini"));
        ini.schreibeText(QStringLiteral("SETTING"), QStringLiteral("PORT"), QString());
        ini.speichern();
        k = std::make_unique<Kern>(o);
        k->starten(ini, {});
        k->road().add(&zaehler);
        bereitMachen(k->erster(), 1);
        const double vorher = rssKiB();
        for (int i = 2; i <= anzahl; ++i)
            bereitMachen(k->neuerController(QString::number(i), SettingEinstellungen{}, ini), i);
        if (anzahl > 1)
            rssJeController = (rssKiB() - vorher) / (anzahl - 1);
    }

    ~Programm()
    {
        k->road().remove(&zaehler);
        k->beenden(Kern::OhneFrist);
    }

    // Its identity and device classes; then a few bursts, so the history file is open and its
    // first pages are written before anything is measured.
    void bereitMachen(ControllerCore &c, int nr)
    {
        c.taktStoppen();
        c.BefehlAuswerten(QStringLiteral("1_VISU|1"));
        c.BefehlAuswerten(QStringLiteral("1_SERNO|98.76.%1").arg(53 + nr));
        for (int n = 1; n <= Geraete; ++n)
            c.tabellen().ProductsCsvOwdTypNr[n] = 2100;
        cores.push_back(&c);
        for (int b = 0; b < 5; ++b)
            fuettere(c, burst(b));
        k->aufzeichnungVon(c).rekorder()->flush();
    }

    static void fuettere(ControllerCore &c, const QStringList &zeilen)
    {
        for (const QString &z : zeilen)
            c.BefehlAuswerten(z);
    }

    quint64 angekommen() const
    {
        quint64 n = 0;
        for (ControllerCore *c : cores)
            n += zaehler.werte.value(c->key());
        return n;
    }
};

double g_cpuJeWertEiner = 0;

void mehrere(benchmark::State &state)
{
    const int anzahl = int(state.range(0));
    Programm p(anzahl);
    for (ControllerCore *c : p.cores)
        if (c->key().isEmpty() || !p.k->aufzeichnungVon(*c).rekorder()) {
            state.SkipWithError("a controller has no key or no history");
            return;
        }
    const QStringList b1 = burst(7), b2 = burst(8);
    const quint64 vorher = p.angekommen();
    quint64 gesendet = 0;
    bool geschrieben = true;
    const double cpu0 = prozessCpuSekunden();
    int folge = 0;
    for (auto _ : state) {
        const QStringList &b = ++folge % 2 ? b1 : b2;
        for (ControllerCore *c : p.cores)
            Programm::fuettere(*c, b);
        gesendet += quint64(ZeilenJeBurst) * quint64(p.cores.size());
        // At the load tool's rate (a burst every 125 ms) the history has written a burst before
        // the next comes; here it is waited for, so its queue never overflows.
        for (ControllerCore *c : p.cores)
            geschrieben = p.k->aufzeichnungVon(*c).rekorder()->flush() && geschrieben;
    }
    const double cpu = prozessCpuSekunden() - cpu0;
    const quint64 werte = p.angekommen() - vorher;
    quint64 verworfen = 0;
    for (ControllerCore *c : p.cores)
        verworfen += p.k->aufzeichnungVon(*c).rekorder()->verworfen();
    if (werte != gesendet || !geschrieben || verworfen != 0) {
        const std::string grund = QStringLiteral("%1 of %2 values arrived, history written: %3, dropped: %4")
                                      .arg(werte).arg(gesendet).arg(geschrieben).arg(verworfen).toStdString();
        state.SkipWithError(grund.c_str());
        return;
    }
    const double jeWert = cpu / double(werte) * 1e9;
    state.counters["cpu_ns_per_value"] = jeWert;
    state.counters["values"] = double(werte);
    if (anzahl == 1)
        g_cpuJeWertEiner = jeWert;
    else {
        state.counters["rss_kib_per_controller"] = p.rssJeController;
        if (g_cpuJeWertEiner > 0)
            state.counters["ratio_to_one"] = jeWert / g_cpuJeWertEiner;
    }
    state.SetItemsProcessed(qint64(werte));
}

} // namespace

// One iteration: a burst to every core. The one-controller run comes first; the four-controller
// run reports its CPU per value against it.
BENCHMARK(mehrere)->Name("BM_Controller")->Arg(1)->Arg(4)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    return benchmarksLaufen();
}
