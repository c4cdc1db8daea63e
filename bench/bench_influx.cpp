// Long-term storage: back-filling the history of 270 channels (one value per channel every 10 s,
// the demo's rate) into victoria-metrics on loopback, through the sender (reading the history
// file, writing the lines, batches of 5,000, one request at a time), against the floor: the same
// lines, made beforehand, posted in the same batches through libcurl. Each iteration starts a
// fresh server and fails unless it holds every point afterwards. CPU is the whole process's
// (every thread, getrusage), also as µs per point and % of one core; points per second as items.
// A week is run only with VELQUOR_BENCH_WOCHE=1 (its history takes a while to make).
//
// The live values' delay: values appended to the history at about the demo's rate (written once
// a second) while the sender fills a gap of a day, timed from their write to the history until
// the sender has the server's confirmation (its stand has moved past them), against the same with
// no gap.

#include "history/logic/HistorieNachlese.h"
#include "history/logic/Rekorder.h"
#include "influx/logic/InfluxSender.h"
#include "influx/logic/InfluxStand.h"
#include "influx/logic/InfluxVersand.h"
#include "influx/logic/Zeilenprotokoll.h"
#include "../tests/support/ZeitreihenServer.h"
#include "BenchMain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <curl/curl.h>
#include <map>
#include <memory>
#include <sys/resource.h>

using namespace velquor;

namespace {

constexpr int Kanaele = 270;
constexpr qint64 SchrittMs = 10000;

double wertBei(qint64 t, int k)
{
    return std::round(2000 + 500 * std::sin(double(t) / 3e6 + k)) / 100.0;
}

std::unique_ptr<historie::Rekorder> neuerRekorder(const QString &ordner, int intervallMs = 1000)
{
    historie::RekorderEinstellungen e;
    e.intervallMs = intervallMs;
    e.kapazitaet = 1 << 22;
    e.rawDays = 0;
    auto rec = std::make_unique<historie::Rekorder>(ordner, e);
    rec->setzeController(QStringLiteral("BENCH"));
    rec->setzeMetadatenQuelle([](int owd, int kanal) -> std::optional<historie::Metadaten> {
        return historie::Metadaten{QStringLiteral("Device %1").arg(owd), 2100, QStringLiteral("Channel %1").arg(kanal)};
    });
    return rec;
}

// The hours before now of every channel, written through the recorder.
qint64 fuelle(historie::Rekorder &rec, qint64 ab, qint64 bis)
{
    qint64 n = 0;
    for (qint64 t = ab; t < bis; t += SchrittMs) {
        for (int k = 0; k < Kanaele; ++k)
            rec.wert(1 + k / 9, k % 9, wertBei(t, k), t + k);
        n += Kanaele;
        if ((t - ab) % (60 * SchrittMs) == 0)
            rec.flush();
    }
    rec.metadatenPruefen();
    rec.flush();
    return n;
}

struct Aufbau {
    QTemporaryDir tmp;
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
    const qint64 jetzt = QDateTime::currentMSecsSinceEpoch();
    a->ab = jetzt - stunden * 3'600'000LL;
    {
        auto rec = neuerRekorder(a->tmp.path());
        fuelle(*rec, a->ab, jetzt);
        a->datei = rec->datei(QStringLiteral("BENCH"));
    }
    historie::Nachlese n(a->datei);
    const auto punkte = n.lese({a->ab - 1, {}}, std::numeric_limits<qint64>::max(), 1'000'000'000);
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

InfluxEinstellungen ziel(const testhilfe::ZeitreihenServer &s, qint64 ab)
{
    InfluxEinstellungen e;
    e.Url = s.schreibUrl();
    e.SendFrom = QDateTime::fromMSecsSinceEpoch(ab).toUTC().toString(Qt::ISODate);
    return e;
}

std::unique_ptr<testhilfe::ZeitreihenServer> neuerServer()
{
    auto s = std::make_unique<testhilfe::ZeitreihenServer>(testhilfe::ZeitreihenServer::Art::Victoria);
    if (!s->starte())
        qFatal("victoria-metrics does not start");
    return s;
}

size_t sammle(char *p, size_t, size_t n, void *ziel)
{
    static_cast<QByteArray *>(ziel)->append(p, qsizetype(n));
    return n;
}

QByteArray hole(const QString &url)
{
    QByteArray text;
    CURL *c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, sammle);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &text);
    const CURLcode r = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(c);
    return r == CURLE_OK && status == 200 ? text : QByteArray();
}

// The points the server holds, each (series, time) once, read through its export.
qint64 gehalten(const testhilfe::ZeitreihenServer &s)
{
    QString basis = s.schreibUrl();
    basis.chop(int(sizeof("/write") - 1));
    hole(basis + "/internal/force_flush");
    const QByteArray text = hole(basis + "/api/v1/export?match%5B%5D=%7B__name__!%3D%22%22%7D&start=0");
    std::map<QByteArray, std::vector<qint64>> serien;
    for (const QByteArray &zeile : text.split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(zeile).object();
        if (o.isEmpty())
            continue;
        auto &ts = serien[QJsonDocument(o.value("metric").toObject()).toJson(QJsonDocument::Compact)];
        for (const QJsonValue t : o.value("timestamps").toArray())
            ts.push_back(qint64(t.toDouble()));
    }
    qint64 n = 0;
    for (auto &[name, ts] : serien) {
        std::sort(ts.begin(), ts.end());
        n += std::unique(ts.begin(), ts.end()) - ts.begin();
    }
    return n;
}

// Wall and CPU time (the process's, every thread) of the timed parts only.
struct Uhr {
    double wandS = 0, cpuS = 0;
    QElapsedTimer w;
    double c0 = 0;
    static double cpu()
    {
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    }
    void an()
    {
        c0 = cpu();
        w.start();
    }
    void aus()
    {
        wandS += double(w.nsecsElapsed()) / 1e9;
        cpuS += cpu() - c0;
    }
    void melde(benchmark::State &state, qint64 punkte) const
    {
        state.counters["points"] = double(punkte);
        state.counters["cpu_us_per_point"] = cpuS * 1e6 / double(punkte * state.iterations());
        state.counters["core_pct"] = wandS > 0 ? 100 * cpuS / wandS : 0;
    }
};

influx::Kanalnamen kanalnamen()
{
    influx::Kanalnamen n;
    n.controller = QStringLiteral("BENCH");
    for (int k = 0; k < Kanaele; ++k)
        n.messung.insert(historie::serie(1 + k / 9, k % 9), QStringLiteral("temperature"));
    for (int owd = 1; owd <= 30; ++owd)
        n.rom[size_t(owd)] = QStringLiteral("28FF001122334455");
    return n;
}

void pruefeGehalten(benchmark::State &state, const testhilfe::ZeitreihenServer &s, qint64 soll)
{
    // The newest rows become searchable a moment after the server has answered.
    qint64 ist = gehalten(s);
    for (int i = 0; i < 5 && ist < soll; ++i) {
        QThread::msleep(1000);
        ist = gehalten(s);
    }
    if (ist != soll)
        state.SkipWithError(QStringLiteral("the server holds %1 points, not %2").arg(ist).arg(soll).toUtf8().constData());
}

void BM_RueckfuellungSender(benchmark::State &state)
{
    Aufbau &a = aufbau(int(state.range(0)));
    Uhr uhr;
    for (auto _ : state) {
        state.PauseTiming();
        auto server = neuerServer();
        QTemporaryDir stand;
        auto sender = std::make_unique<influx::InfluxSender>();
        sender->setzeNamen(kanalnamen());
        state.ResumeTiming();
        uhr.an();
        sender->setzeEinstellungen(ziel(*server, a.ab - 60000));
        sender->setzeQuelle(a.datei, stand.path());
        while (qint64(sender->lage().gesendet) < a.anzahl && !sender->lage().fehler)
            QThread::msleep(2);
        uhr.aus();
        state.PauseTiming();
        if (sender->lage().fehler)
            state.SkipWithError("the server refused batches");
        else
            pruefeGehalten(state, *server, a.anzahl);
        sender.reset();
        server.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * a.anzahl);
    uhr.melde(state, a.anzahl);
}
BENCHMARK(BM_RueckfuellungSender)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);

void BM_RueckfuellungNurCurl(benchmark::State &state)
{
    Aufbau &a = aufbau(int(state.range(0)));
    Uhr uhr;
    for (auto _ : state) {
        state.PauseTiming();
        auto server = neuerServer();
        const InfluxEinstellungen e = ziel(*server, a.ab - 60000);
        state.ResumeTiming();
        uhr.an();
        bool ok = true;
        for (const QByteArray &b : a.batches)
            ok = influx::schreibe(e, b).ok() && ok;
        uhr.aus();
        state.PauseTiming();
        if (!ok)
            state.SkipWithError("the server refused a batch");
        else
            pruefeGehalten(state, *server, a.anzahl);
        server.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * a.anzahl);
    uhr.melde(state, a.anzahl);
}
BENCHMARK(BM_RueckfuellungNurCurl)->Arg(1)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);

// Whether the stand has moved past the value of the series at t.
bool bestaetigt(const influx::InfluxStand &s, int serie, qint64 t)
{
    const historie::Lesestand &l = s.split && t > *s.split ? s.live : s.luecke;
    return t <= l.nach(serie);
}

double quantil(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// range(0): the gap in hours (0: none, the sender is up to date). Live values: 3 channels every
// 100 ms (30 values/s, each channel every 9 s), written to the history once a second as the
// recorder does; fill_s is how long the gap took with them coming.
void BM_LiveVerzoegerung(benchmark::State &state)
{
    const int stunden = int(state.range(0));
    QTemporaryDir tmp;
    // Only the benchmark's flushes write, so it knows when each value reached the history.
    auto rec = neuerRekorder(tmp.path(), 3'600'000);
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    // With no gap a minute before is there for the names, but not sent (SendFrom is now).
    const qint64 luecke = fuelle(*rec, start - std::max<qint64>(stunden * 3'600'000LL, 60000), start);
    const qint64 gapPunkte = stunden > 0 ? luecke : 0;
    auto server = neuerServer();
    std::vector<double> ms;
    qint64 live = 0;
    double fuellS = -1; // until the gap was filled (no gap: the 10 s of live values)
    qint64 gesendet = 0;
    // The gap's last step (whole steps before start; channel k has its value k ms after it).
    const qint64 letzter = start - SchrittMs;
    for (auto _ : state) {
        QTemporaryDir standOrdner;
        influx::InfluxSender sender;
        sender.setzeNamen(kanalnamen());
        InfluxEinstellungen e = ziel(*server, start - stunden * 3'600'000LL - 60000);
        if (stunden == 0)
            e.SendFrom = QStringLiteral("now");
        sender.setzeEinstellungen(e);
        sender.setzeQuelle(rec->datei(QStringLiteral("BENCH")), standOrdner.path());
        QThread::msleep(200); // the stand made before the first live value
        const QString standPfad = sender.standDatei();
        struct Offen {
            int serie;
            qint64 t;
            QElapsedTimer seit;
        };
        std::vector<Offen> offen;
        QElapsedTimer lauf, takt;
        lauf.start();
        takt.start();
        qint64 tick = 0, zuletzt = -1;
        std::vector<std::pair<int, qint64>> neu; // given to the recorder, not yet written
        // Live values come while the gap is filled (for no gap: 10 s), then until all are confirmed.
        std::optional<influx::InfluxStand> stand;
        auto kommen = [&] {
            if (stunden == 0)
                return lauf.elapsed() < 10000;
            // Until the stand has moved past each series' last value of the gap.
            if (!stand)
                return true;
            for (int k = 0; k < Kanaele; ++k)
                if (!bestaetigt(*stand, historie::serie(1 + k / 9, k % 9), letzter + k))
                    return true;
            return false;
        };
        while (kommen() || !offen.empty()) {
            if (lauf.elapsed() > 120000) {
                state.SkipWithError("live values were not confirmed");
                break;
            }
            const bool kommt = kommen();
            if (!kommt && fuellS < 0)
                fuellS = double(lauf.elapsed()) / 1000;
            if (kommt && takt.elapsed() >= tick * 100) {
                const qint64 t = QDateTime::currentMSecsSinceEpoch();
                for (int j = 0; j < 3; ++j) {
                    const int k = int((tick * 3 + j) % Kanaele);
                    rec->wert(1 + k / 9, k % 9, wertBei(t, k), t + j);
                    neu.emplace_back(historie::serie(1 + k / 9, k % 9), t + j);
                }
                ++tick;
            }
            // Written once a second, as the recorder does.
            if (!neu.empty() && (tick % 10 == 0 || !kommt)) {
                rec->flush();
                for (const auto &[serie, zeit] : neu) {
                    offen.push_back({serie, zeit, {}});
                    offen.back().seit.start();
                }
                live += qint64(neu.size());
                neu.clear();
            }
            const qint64 g = qint64(sender.lage().gesendet);
            if (g != zuletzt) {
                zuletzt = g;
                stand = influx::InfluxStand::lese(standPfad);
                if (const auto &s = stand) {
                    std::erase_if(offen, [&](const Offen &o) {
                        if (!bestaetigt(*s, o.serie, o.t))
                            return false;
                        ms.push_back(double(o.seit.nsecsElapsed()) / 1e6);
                        return true;
                    });
                }
            }
            QThread::usleep(500);
        }
        if (fuellS < 0)
            fuellS = double(lauf.elapsed()) / 1000;
        gesendet = qint64(sender.lage().gesendet);
        if (sender.lage().fehler)
            state.SkipWithError("the server refused batches");
    }
    const qint64 soll = gapPunkte + live;
    pruefeGehalten(state, *server, soll);
    state.counters["points"] = double(soll);
    state.counters["live_values"] = double(live);
    state.counters["live_p50_ms"] = quantil(ms, 0.5);
    state.counters["live_p99_ms"] = quantil(ms, 0.99);
    state.counters["live_max_ms"] = quantil(ms, 1.0);
    state.counters["fill_s"] = fuellS;
    state.counters["sent"] = double(gesendet);
}
BENCHMARK(BM_LiveVerzoegerung)->Arg(0)->Arg(24)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIntValue("VELQUOR_BENCH_WOCHE") == 1) {
        for (auto *b : {benchmark::RegisterBenchmark("BM_RueckfuellungSender", BM_RueckfuellungSender),
                        benchmark::RegisterBenchmark("BM_RueckfuellungNurCurl", BM_RueckfuellungNurCurl)})
            b->Arg(168)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    return benchmarksLaufen();
}
