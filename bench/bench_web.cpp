// The web view's costs: /metrics and the values' JSON for 30 devices with 9 channels each (270
// channels), made on the server's thread and the main thread, and the first load of the page
// (the page, its stylesheet and scripts and the first values) over loopback, one request after
// another on one connection, as a lower bound of what a browser waits for before drawing.

#include "BenchMain.h"
#include "web/logic/WebMetriken.h"
#include "web/logic/WebServer.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

using namespace velquor::web;

namespace {

std::shared_ptr<WebLage> lage270()
{
    auto l = std::make_shared<WebLage>();
    l->controller = QStringLiteral("987654");
    l->linkOffen = true;
    l->zeitMs = 1798934400000;
    l->letzterWertMs = l->zeitMs - 400;
    for (int owd = 1; owd <= 30; ++owd) {
        WebGeraet g{owd, QStringLiteral("Device %1").arg(owd), QStringLiteral("Humidity sensor"), owd % 7 == 0, {}, {}};
        for (int k = 0; k <= 8; ++k) {
            WebKanal c;
            c.kanal = k;
            c.spalte = k == 0 ? 1 : k;
            c.beschriftung = QStringLiteral("Channel %1 temperature").arg(k);
            c.art = QStringLiteral("bar");
            c.wert = 21.5 + owd * 0.37 + k;
            c.text = QString::number(*c.wert, 'f', 2);
            c.einheit = QStringLiteral("°C");
            g.kanaele.append(c);
        }
        l->geraete.append(g);
    }
    return l;
}

void BM_Metriken270(benchmark::State &state)
{
    const auto l = lage270();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = metrikText(*l, ProzessZahlen::lese());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_Metriken270)->Unit(benchmark::kMicrosecond);

void BM_WerteJson270(benchmark::State &state)
{
    for (auto _ : state) {
        auto l = lage270();
        baueJson(*l, false);
        benchmark::DoNotOptimize(l->werteJson.data());
    }
}
BENCHMARK(BM_WerteJson270)->Unit(benchmark::kMicrosecond);

size_t verwerfen(char *, size_t n, size_t m, void *)
{
    return n * m;
}

void BM_ErsteSeite(benchmark::State &state)
{
    WebEinstellungen e;
    e.listen = QStringLiteral("127.0.0.1:0");
    WebServer s(e, {});
    s.setzeLage(lage270());
    if (!s.starten(Lauschadresse{QStringLiteral("127.0.0.1"), 0, true})) {
        state.SkipWithError("no server");
        return;
    }
    const std::string basis = "http://127.0.0.1:" + std::to_string(s.port());
    for (auto _ : state) {
        CURL *c = curl_easy_init();
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, verwerfen);
        for (const char *pfad : {"/", "/static/velquor.css", "/static/gemeinsam.js", "/static/werte.js", "/api/values"}) {
            curl_easy_setopt(c, CURLOPT_URL, (basis + pfad).c_str());
            long status = 0;
            if (curl_easy_perform(c) != CURLE_OK || (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status), status != 200)) {
                state.SkipWithError("request failed");
                break;
            }
        }
        curl_easy_cleanup(c);
    }
}
BENCHMARK(BM_ErsteSeite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    return benchmarksLaufen();
}
