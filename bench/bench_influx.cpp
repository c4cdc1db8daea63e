// Long-term storage: back-filling the history of 270 channels (one value per channel every 10 s,
// the demo's rate) into victoria-metrics on loopback, through the sender (reading the history
// file, writing the lines, batches of 5,000, one request at a time), against the floor: the same
// lines, made beforehand, posted in the same batches through libcurl. CPU is the whole process's
// (every thread); points per second as items.

#include "history/logic/HistorieNachlese.h"
#include "history/logic/Rekorder.h"
#include "influx/logic/InfluxSender.h"
#include "influx/logic/InfluxVersand.h"
#include "influx/logic/Zeilenprotokoll.h"
#include "../tests/support/ZeitreihenServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

using namespace velquor;

namespace {

constexpr int Kanaele = 270;
constexpr qint64 SchrittMs = 10000;

struct Aufbau {
    QTemporaryDir tmp;
    std::unique_ptr<testhilfe::ZeitreihenServer> server;
    QString datei;
    qint64 anzahl = 0;
    qint64 ab = 0;
    std::vector<QByteArray> batches; // the same lines as the sender makes, for the floor
};

Aufbau &aufbau(int stunden)
{
    static std::map<int, std::unique_ptr<Aufbau>> alle;
    auto &a = alle[stunden];
    if (a)
        return *a;
    a = std::make_unique<Aufbau>();
    a->server = std::make_unique<testhilfe::ZeitreihenServer>(testhilfe::ZeitreihenServer::Art::Victoria);
    if (!a->server->starte())
        qFatal("victoria-metrics does not start");
    historie::RekorderEinstellungen e;
    e.kapazitaet = 1 << 22;
    e.rawDays = 0;
    historie::Rekorder rec(a->tmp.path(), e);
    rec.setzeController(QStringLiteral("BENCH"));
    rec.setzeMetadatenQuelle([](int owd, int kanal) -> std::optional<historie::Metadaten> {
        return historie::Metadaten{QStringLiteral("Device %1").arg(owd), 2100, QStringLiteral("Channel %1").arg(kanal)};
    });
    const qint64 jetzt = QDateTime::currentMSecsSinceEpoch();
    a->ab = jetzt - stunden * 3'600'000LL;
    for (qint64 t = a->ab; t < jetzt; t += SchrittMs) {
        for (int k = 0; k < Kanaele; ++k)
            rec.wert(1 + k / 9, k % 9, std::round(2000 + 500 * std::sin(double(t) / 3e6 + k)) / 100.0, t + k);
        if ((t - a->ab) % (60 * SchrittMs) == 0)
            rec.flush();
    }
    rec.metadatenPruefen();
    rec.flush();
    a->datei = rec.datei(QStringLiteral("BENCH"));
    historie::Nachlese n(a->datei);
    const auto punkte = n.lese({a->ab - 1, {}}, std::numeric_limits<qint64>::max(), 100'000'000);
    a->anzahl = qint64(punkte.size());
    QByteArray b;
    int imBatch = 0;
    for (const auto &p : punkte) {
        const historie::Metadaten m = n.namen(p.serie).bei(p.t);
        b += influx::zeile({QStringLiteral("temperature"),
                            {{"channel", QString::number(historie::serieKanal(p.serie))},
                             {"controller", "BENCH"}, {"device", m.name}, {"name", m.beschriftung},
                             {"owd", QString::number(historie::serieOwd(p.serie))}, {"rom", "28FF001122334455"}},
                            p.wert, p.t}) + '\n';
        if (++imBatch == 5000) {
            a->batches.push_back(b);
            b.clear();
            imBatch = 0;
        }
    }
    if (!b.isEmpty())
        a->batches.push_back(b);
    return *a;
}

InfluxEinstellungen ziel(const Aufbau &a)
{
    InfluxEinstellungen e;
    e.Url = a.server->schreibUrl();
    e.SendFrom = QDateTime::fromMSecsSinceEpoch(a.ab - 60000).toUTC().toString(Qt::ISODate);
    return e;
}

void BM_RueckfuellungSender(benchmark::State &state)
{
    Aufbau &a = aufbau(int(state.range(0)));
    for (auto _ : state) {
        QTemporaryDir stand;
        influx::InfluxSender sender;
        influx::Kanalnamen n;
        n.controller = QStringLiteral("BENCH");
        for (int k = 0; k < Kanaele; ++k)
            n.messung.insert(historie::serie(1 + k / 9, k % 9), QStringLiteral("temperature"));
        for (int owd = 1; owd <= 30; ++owd)
            n.rom[size_t(owd)] = QStringLiteral("28FF001122334455");
        sender.setzeNamen(n);
        sender.setzeEinstellungen(ziel(a));
        sender.setzeQuelle(a.datei, stand.path());
        while (qint64(sender.lage().gesendet) < a.anzahl)
            QThread::msleep(2);
        if (sender.lage().fehler)
            state.SkipWithError("the server refused batches");
    }
    state.SetItemsProcessed(state.iterations() * a.anzahl);
    state.counters["points"] = double(a.anzahl);
}
BENCHMARK(BM_RueckfuellungSender)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);

void BM_RueckfuellungNurCurl(benchmark::State &state)
{
    Aufbau &a = aufbau(int(state.range(0)));
    const InfluxEinstellungen e = ziel(a);
    for (auto _ : state)
        for (const QByteArray &b : a.batches)
            if (!influx::schreibe(e, b).ok())
                state.SkipWithError("the server refused a batch");
    state.SetItemsProcessed(state.iterations() * a.anzahl);
    state.counters["points"] = double(a.anzahl);
}
BENCHMARK(BM_RueckfuellungNurCurl)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
