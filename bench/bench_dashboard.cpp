// Dashboard with 240 instruments (30 OWDs x 8 channels; bar, trend and bar chart in turn),
// offscreen: a layout pass that creates every frame, a layout pass that reuses them (in place,
// and moved by a scroll step), the value dispatch, and the loader over a dashboard file with a
// section for every channel.

#include "BenchMain.h"
#include "core/logic/IniDatei.h"
#include "dashboard/logic/DashboardIni.h"
#include "dashboard/ui/DashboardSeite.h"

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velquor;

namespace {

void fuelleTabellen(OwdTabellen &t)
{
    t.InstrumentenanzahlGlobal = 0;
    for (int o = 1; o <= MaxOwd; ++o) {
        t.ProductsCsvOwdTypNr[o] = 2100;
        t.ProductsCsvOwdSortierung[o] = QStringLiteral("21345678");
        t.OWD_Name[o] = QStringLiteral("Device %1").arg(o);
        for (int k = 1; k <= MaxKanal; ++k) {
            const int i = ++t.InstrumentenanzahlGlobal;
            t.OwdNrGlobal[i] = o;
            t.KanalNrGlobal[i] = k;
            t.InstrumententypGlobal[i] = 1 + (i % 3);
            t.OWD_Kanal_vorhanden[o][k] = true;
            t.OWD_Kanal_empfangen[o][k] = true; // a channel without a reading is not dispatched
            t.ProductsCsvOwdKanalVisible[o][k] = true;
            t.ProductsCsvOwdStil[o][k] = 1 + (i % 3);
            t.ProductsCsvOwdMax[o][k] = 100;
            t.ProductsCsvOwdAlarmMin[o][k] = 20;
            t.ProductsCsvOwdAlarmMax[o][k] = 80;
            t.ProductsCsvOwdParametername[o][k] = QStringLiteral("Parameter %1").arg(k);
            t.AutoOWDMax[o][k] = 100;
            t.AutoOwdAlarmMin[o][k] = 20;
            t.AutoOWDAlarmMax[o][k] = 80;
            t.AutoOwdParametername[o][k] = QStringLiteral("OWD%1_%2:Parameter %2-Device %1").arg(o).arg(k);
        }
    }
}

struct Dashboard {
    std::unique_ptr<OwdTabellen> t = std::make_unique<OwdTabellen>();
    QWidget fenster;
    QWidget *flaeche = new QWidget(&fenster);
    QScrollBar *bar = new QScrollBar(Qt::Vertical, &fenster);
    std::unique_ptr<DashboardSeite> seite;

    Dashboard()
    {
        fuelleTabellen(*t);
        fenster.resize(1300, 800);
        flaeche->setGeometry(0, 0, 1280, 800);
        bar->setGeometry(1280, 0, 18, 800);
        seite = std::make_unique<DashboardSeite>(*t, flaeche, bar);
        seite->anordnung().zustand.LayoutSperre = 0;
        fenster.show();
        QApplication::processEvents();
    }
    void abraeumen()
    {
        seite->AlleFramesLoeschen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_LayoutNeueRahmen(benchmark::State &state)
{
    Dashboard d;
    for (auto _ : state) {
        state.PauseTiming();
        d.abraeumen();
        state.ResumeTiming();
        d.seite->FramesAktualisieren();
    }
    state.counters["frames"] = d.seite->tabelle().anzahl();
}
BENCHMARK(BM_LayoutNeueRahmen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LayoutWiederverwendet(benchmark::State &state)
{
    Dashboard d;
    d.seite->FramesAktualisieren();
    QApplication::processEvents();
    for (auto _ : state)
        d.seite->FramesAktualisieren();
}
BENCHMARK(BM_LayoutWiederverwendet)->Unit(benchmark::kMillisecond);

void BM_LayoutScrollschritt(benchmark::State &state)
{
    Dashboard d;
    d.seite->FramesAktualisieren();
    QApplication::processEvents();
    int wert = 0;
    for (auto _ : state) {
        wert = wert == 0 ? 10 : 0;
        d.bar->setValue(wert); // sets the offset and relays out at once
    }
}
BENCHMARK(BM_LayoutScrollschritt)->Unit(benchmark::kMillisecond);

// A new value on every channel, then the dispatch to the instruments; how many were shown.
int neueWerte(Dashboard &d, float v)
{
    for (int o = 1; o <= MaxOwd; ++o)
        for (int k = 1; k <= MaxKanal; ++k)
            d.t->OWD_Kanal_Wert[o][k] = v + float(k);
    return d.seite->NeuerOwdWert(0);
}

// Fails the benchmark unless every instrument got its value each time.
void alleGezeigt(benchmark::State &state, const Dashboard &d, long gezeigt)
{
    const long erwartet = long(state.iterations()) * d.t->InstrumentenanzahlGlobal;
    if (gezeigt != erwartet || erwartet == 0)
        state.SkipWithError(QStringLiteral("%1 of %2 values shown").arg(gezeigt).arg(erwartet).toUtf8().constData());
    state.SetItemsProcessed(gezeigt);
}

void BM_Wertverteilung(benchmark::State &state)
{
    Dashboard d;
    d.seite->FramesAktualisieren();
    float v = 0;
    long gezeigt = 0;
    for (auto _ : state) {
        v += 1.25f;
        gezeigt += neueWerte(d, v);
    }
    alleGezeigt(state, d, gezeigt);
}
BENCHMARK(BM_Wertverteilung)->Unit(benchmark::kMillisecond);

// The same, and the event loop then draws what the dispatch changed (chart replots, repaints).
void BM_WertverteilungMitZeichnen(benchmark::State &state)
{
    Dashboard d;
    d.seite->FramesAktualisieren();
    float v = 0;
    long gezeigt = 0;
    for (auto _ : state) {
        v += 1.25f;
        gezeigt += neueWerte(d, v);
        QApplication::processEvents();
    }
    alleGezeigt(state, d, gezeigt);
}
BENCHMARK(BM_WertverteilungMitZeichnen)->Unit(benchmark::kMillisecond);

void BM_Lader(benchmark::State &state)
{
    QTemporaryDir dir;
    auto t = std::make_unique<OwdTabellen>();
    fuelleTabellen(*t);
    t->PfadDateienIntern = dir.path() + QLatin1Char('/');
    t->ControllerSerienNr = QStringLiteral("987654");
    IniDatei ini(DashboardIni::dateiPfad(*t));
    ini.schreibeText("Intern", "dummy", "true");
    for (int o = 1; o <= MaxOwd; ++o)
        for (int k = 1; k <= MaxKanal; ++k) {
            const QString s = DashboardIni::sektion(o, k);
            ini.schreibeInt(s, "OwdGruppe", 2100);
            ini.schreibeBool(s, "Visualisierung", true);
            ini.schreibeInt(s, "Stil", 1 + (k % 3));
            ini.schreibeText(s, "Text", QStringLiteral("Channel %1 of device %2").arg(k).arg(o));
            ini.schreibeFloat(s, "Min", -20.5);
            ini.schreibeFloat(s, "Max", 60.25);
            ini.schreibeFloat(s, "AlarmMin", 5);
            ini.schreibeFloat(s, "AlarmMax", 30);
            ini.schreibeBool(s, "DragIndicatorMin", false);
            ini.schreibeBool(s, "DragIndicatorMax", true);
        }
    ini.speichern();
    for (auto _ : state) {
        DashboardIni::dummySchreiben(*t);
        benchmark::DoNotOptimize(DashboardIni::laden(*t));
    }
    state.counters["instruments"] = t->InstrumentenanzahlGlobal;
}
BENCHMARK(BM_Lader)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchmarksMitFenstern(argc, argv);
}
