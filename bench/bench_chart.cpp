// The main chart under a long recording: 20 lines x 1,000,000 values recorded through
// ChartdarstellungFloat with the chart page attached, memory per stored point, full replots of
// 500 points per page, of all points on one page and of a zoom to the last 10 % of the points,
// and the thinning per pixel column alone. The same data is fed to Qt Charts QLineSeries in the
// same run as a baseline (when Qt Charts is available).
//
// Every benchmark runs on its own (--benchmark_filter=...): a replot records the 20 million
// values first (or hands them to Qt Charts) when no earlier benchmark of the run did. The
// recording starts from a cleared chart, so its repetitions measure the same 20 million values.
//
//   ./bench_chart        (the whole run: about three minutes on two shared cores)
//   ./bench_chart --benchmark_filter='^BM_Replot' --benchmark_repetitions=5
//
// Environment: VELQUOR_BENCH_BILDER=DIR leaves a PNG of each replot in DIR (to compare the
// drawing of two versions); VELQUOR_BENCH_EINZELN=1 thins line after line on this thread only.

#include "BenchMain.h"
#include "chart/logic/Ausduennung.h"
#include "chart/logic/Chartlines.h"
#include "chart/ui/ChartSeite.h"
#include "chart/ui/LinienPlottable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <qcustomplot.h>

#ifdef VELQUOR_MIT_QTCHARTS
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#endif

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <memory>

using namespace velquor;

namespace {

constexpr int Linien = 20;
constexpr qint64 WerteProLinie = 1'000'000;

double residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> teile = f.readAll().split(' ');
    return teile.size() > 1 ? teile[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

// One program-wide chart, recorded once and then replotted.
struct Anlage {
    OwdTabellen t;
    Chartlines c{t};
    ChartSeite seite;
    Anlage()
    {
        c.aufzeichnung().ChartEinstellungenGeladen = true;
        LinienEinstellungen &e = c.einstellungen();
        for (int l = 1; l <= Linien; ++l) {
            e.setComboIndex(LinienEinstellungen::owdCombo(l), (l - 1) / 5 + 1);
            e.setComboIndex(LinienEinstellungen::kanalCombo(l), (l - 1) % 5 + 1);
            e.setCheck(LinienEinstellungen::zeigenCheck(l), true);
            e.setCheck(LinienEinstellungen::rechtsCheck(l), l > 10);
            e.setFarbe(LinienEinstellungen::farbCombo(l), 0xFF0000FF);
        }
        e.setEdit(5, QStringLiteral("500"));
        seite.verbinde(c, nullptr);
        seite.resize(1000, 600);
        seite.show();
    }
    static double wert(int linie, qint64 i) { return 20.0 + linie + 5.0 * std::sin(double(i) * 0.001 + linie); }
    static int owd(int l) { return (l - 1) / 5 + 1; }
    static int kanal(int l) { return (l - 1) % 5 + 1; }
};

Anlage *anlage = nullptr;

// With VELQUOR_BENCH_BILDER=DIR each replot benchmark leaves its picture of the chart there
// (name.png), so the drawing of two versions can be compared pixel by pixel.
void bildAblegen(const char *name)
{
    const QString ordner = qEnvironmentVariable("VELQUOR_BENCH_BILDER");
    if (!ordner.isEmpty())
        anlage->seite.Chart1->grab().save(ordner + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Fails the benchmark unless the chart shows its lines: pixels of the lines' blue in its picture.
void linienPruefen(benchmark::State &state)
{
    const QImage bild = anlage->seite.Chart1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    qsizetype blau = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            blau += qBlue(bild.pixel(x, y)) > 150 && qRed(bild.pixel(x, y)) < 100 && qGreen(bild.pixel(x, y)) < 100;
    if (blau < 1000)
        state.SkipWithError("the replot drew no lines");
    state.counters["line_pixels"] = double(blau);
}

// Freed memory back to the system, so that resident growth afterwards measures what is held.
void speicherZurueck()
{
    malloc_trim(0);
}

// An empty chart, its memory given back.
void leeren()
{
    anlage->c.daten().undoZoom();
    anlage->c.chartLeeren();
    speicherZurueck();
}

// Records WerteProLinie values on each line, as the controller delivers them. aufWert(i) runs
// before value i of the lines (for the timing of the recording benchmark).
template <typename F> void aufzeichnen(F &&aufWert)
{
    for (qint64 i = 0; i < WerteProLinie; ++i) {
        aufWert(i);
        for (int l = 1; l <= Linien; ++l)
            anlage->c.ChartdarstellungFloat(Anlage::owd(l), Anlage::kanal(l), Anlage::wert(l, i));
    }
}

// The chart with all 20 x WerteProLinie values, recorded now unless an earlier benchmark did.
Anlage &gefuellt()
{
    bool voll = true;
    for (int i = 0; i < Linien; ++i)
        voll &= anlage->c.daten().serie(i).punkte.anzahl() == WerteProLinie;
    if (!voll) {
        leeren();
        aufzeichnen([](qint64) {});
    }
    return *anlage;
}

void BM_Aufzeichnung(benchmark::State &state)
{
    for (auto _ : state) {
        leeren(); // so that repetitions record the same values
        const double vorher = residentBytes();
        QElapsedTimer uhr;
        double nsAnfang = 0;
        const qint64 scheibe = WerteProLinie / 20; // 5 % of the recording
        aufzeichnen([&](qint64 i) {
            if (i == 0 || i == WerteProLinie - scheibe)
                uhr.start();
            else if (i == scheibe)
                nsAnfang = double(uhr.nsecsElapsed()) / double(scheibe * Linien);
        });
        const double nsEnde = double(uhr.nsecsElapsed()) / double(scheibe * Linien);
        const double punkte = double(WerteProLinie) * Linien;
        qsizetype belegt = 0;
        for (int i = 0; i < Linien; ++i)
            belegt += anlage->c.daten().serie(i).punkte.belegteBytes();
        state.counters["ns_per_value_first_5pc"] = nsAnfang;
        state.counters["ns_per_value_last_5pc"] = nsEnde;
        state.counters["bytes_per_point_rss"] = (residentBytes() - vorher) / punkte;
        state.counters["bytes_per_point_held"] = double(belegt) / punkte;
        state.counters["points"] = punkte;
        qsizetype gespeichert = 0;
        for (int i = 0; i < Linien; ++i)
            gespeichert += anlage->c.daten().serie(i).punkte.anzahl();
        if (gespeichert != qsizetype(punkte))
            state.SkipWithError("not every value was recorded");
    }
}

// Replots of the newest page (0 points per page: all points on one page).
void replot(benchmark::State &state, int punkteProSeite)
{
    Anlage &a = gefuellt();
    ChartDaten &d = a.c.daten();
    a.c.einstellungen().setEdit(5, QString::number(punkteProSeite));
    d.undoZoom();
    while (d.seite() < d.seitenAnzahl())
        d.naechsteSeite();
    a.seite.aktualisieren();
    for (auto _ : state) {
        a.seite.aktualisieren(); // axis ranges from the page, then a full replot
    }
    state.counters["replot_ms"] = a.seite.Chart1->replotTime(false);
    linienPruefen(state);
    bildAblegen(punkteProSeite ? "seite500" : "allePunkte");
}

void BM_Replot500ProSeite(benchmark::State &state) { replot(state, 500); }
void BM_ReplotAllePunkte(benchmark::State &state) { replot(state, 0); }

// The filled chart with all points on one page, unzoomed and replotted.
Anlage &allePunkteAufEinerSeite()
{
    Anlage &a = gefuellt();
    a.c.einstellungen().setEdit(5, QStringLiteral("0"));
    a.c.daten().undoZoom();
    a.seite.aktualisieren();
    return a;
}

// All points on one page, then the bottom axis zoomed to the last 10 % of the points (the value
// axes keep the range of the whole data), as after a zoom rectangle or wheel steps.
void BM_ReplotZoom10Prozent(benchmark::State &state)
{
    Anlage &a = allePunkteAufEinerSeite();
    ChartDaten &d = a.c.daten();
    a.seite.Chart1->xAxis->setRange(0.9 * double(WerteProLinie) + 0.5, double(WerteProLinie) + 0.5);
    d.setGezoomt(true);
    for (auto _ : state) {
        a.seite.aktualisieren(); // zoomed: the ranges stay, a full replot
    }
    state.counters["replot_ms"] = a.seite.Chart1->replotTime(false);
    linienPruefen(state);
    bildAblegen("zoom10Prozent");
    d.undoZoom();
}

// The thinning alone (no drawing): all points of the 20 lines to their pixel columns on the
// chart's bottom axis with all points on one page, as the replot of all points does it.
void BM_AusduennenAllePunkte(benchmark::State &state)
{
    Anlage &a = allePunkteAufEinerSeite();
    ChartDaten &d = a.c.daten();
    const PixelAbbildung px = LinienPlottable::abbildung(a.seite.Chart1->xAxis);
    const PixelAbbildung py = LinienPlottable::abbildung(a.seite.Chart1->yAxis);
    std::vector<PixelSpalte> spalten;
    qsizetype anzahl = 0;
    for (auto _ : state) {
        anzahl = 0;
        for (int l = 0; l < Linien; ++l) {
            const LinienSpeicher &p = d.serie(l).punkte;
            duenneAus(p, 0, p.anzahl(), px, py, spalten);
            anzahl += qsizetype(spalten.size());
        }
    }
    state.counters["columns_per_line"] = double(anzahl) / Linien;
    if (anzahl < Linien * 100)
        state.SkipWithError("the thinning gave too few columns");
}

#ifdef VELQUOR_MIT_QTCHARTS
struct QtChartsAnlage {
    QChart *chart = new QChart;
    QChartView view{chart};
    QList<QLineSeries *> serien;
    QValueAxis *x = new QValueAxis, *yl = new QValueAxis, *yr = new QValueAxis;
    QtChartsAnlage()
    {
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(yl, Qt::AlignLeft);
        chart->addAxis(yr, Qt::AlignRight);
        for (int l = 1; l <= Linien; ++l) {
            auto *s = new QLineSeries;
            chart->addSeries(s);
            s->attachAxis(x);
            s->attachAxis(l > 10 ? yr : yl);
            serien << s;
        }
        yl->setRange(10, 36);
        yr->setRange(20, 46);
        view.resize(1000, 600);
        view.show();
    }
};
std::unique_ptr<QtChartsAnlage> qtc; // the same 20 x WerteProLinie points, once made

// Qt Charts series with the points of our chart, handed over in one piece per line, and one render.
void qtChartsFuellen()
{
    Anlage &a = gefuellt();
    qtc.reset();
    speicherZurueck();
    qtc = std::make_unique<QtChartsAnlage>();
    for (int l = 1; l <= Linien; ++l) {
        const LinienSpeicher &p = a.c.daten().serie(l - 1).punkte;
        QList<QPointF> punkte;
        punkte.reserve(p.anzahl());
        for (qsizetype i = 0; i < p.anzahl(); ++i)
            punkte.append(QPointF(p.x(i), p.y(i)));
        qtc->serien[l - 1]->replace(punkte);
    }
    qtc->x->setRange(0, double(WerteProLinie) + 1);
    qtc->view.grab();
}

void BM_QtChartsAufzeichnung(benchmark::State &state)
{
    // Appending one value at a time to series shown in a view, as a live recording does. Each
    // append redoes the series' geometry, so the cost grows with the points held: two small
    // sizes show the trend; a million per line would take hours.
    const qint64 n = state.range(0);
    for (auto _ : state) {
        QtChartsAnlage klein;
        QElapsedTimer uhr;
        uhr.start();
        for (qint64 i = 0; i < n; ++i)
            for (int l = 1; l <= Linien; ++l)
                klein.serien[l - 1]->append(double(i + 1), Anlage::wert(l, i));
        state.counters["ns_per_value"] = double(uhr.nsecsElapsed()) / double(n * Linien);
    }
}

void BM_QtChartsSpeicher(benchmark::State &state)
{
    // The same 20 x 1,000,000 points, handed over in one piece per line.
    for (auto _ : state) {
        gefuellt();
        qtc.reset();
        speicherZurueck();
        const double vorher = residentBytes();
        qtChartsFuellen();
        state.counters["bytes_per_point_rss"] = (residentBytes() - vorher) / (double(WerteProLinie) * Linien);
    }
}

void qtChartsReplot(benchmark::State &state, double von, double bis)
{
    if (!qtc)
        qtChartsFuellen();
    qtc->x->setRange(von, bis);
    for (auto _ : state) {
        qtc->chart->update();
        const QPixmap bild = qtc->view.grab();
        benchmark::DoNotOptimize(bild.cacheKey());
    }
    qsizetype punkte = 0;
    for (const QLineSeries *s : std::as_const(qtc->serien))
        punkte += s->count();
    if (punkte != qsizetype(Linien) * WerteProLinie)
        state.SkipWithError("Qt Charts does not hold every point");
}
void BM_QtChartsReplot500ProSeite(benchmark::State &state)
{
    qtChartsReplot(state, double(WerteProLinie) - 499.5, double(WerteProLinie) + 0.5);
}
void BM_QtChartsReplotAllePunkte(benchmark::State &state)
{
    qtChartsReplot(state, 0.5, double(WerteProLinie) + 0.5);
}
void BM_QtChartsReplotZoom10Prozent(benchmark::State &state)
{
    qtChartsReplot(state, 0.9 * double(WerteProLinie) + 0.5, double(WerteProLinie) + 0.5);
}
#endif

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // VELQUOR_BENCH_EINZELN=1: each line thins its range in its own draw(), on this thread only.
    if (qEnvironmentVariableIsSet("VELQUOR_BENCH_EINZELN"))
        LinienPlottable::setAlleVorab(false);
    anlage = new Anlage;

    benchmark::RegisterBenchmark("BM_Aufzeichnung/20x1000000", BM_Aufzeichnung)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_Replot500ProSeite", BM_Replot500ProSeite)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReplotAllePunkte/20000000", BM_ReplotAllePunkte)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReplotZoom10Prozent/2000000", BM_ReplotZoom10Prozent)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_AusduennenAllePunkte/20000000", BM_AusduennenAllePunkte)->Iterations(20)->Unit(benchmark::kMillisecond);
#ifdef VELQUOR_MIT_QTCHARTS
    benchmark::RegisterBenchmark("BM_QtChartsAufzeichnung/20x", BM_QtChartsAufzeichnung)->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_QtChartsSpeicher/20x1000000", BM_QtChartsSpeicher)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_QtChartsReplot500ProSeite", BM_QtChartsReplot500ProSeite)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QtChartsReplotAllePunkte/20000000", BM_QtChartsReplotAllePunkte)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QtChartsReplotZoom10Prozent/2000000", BM_QtChartsReplotZoom10Prozent)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif
    benchmark::Initialize(&argc, argv);
    const int status = benchmarksLaufen();
#ifdef VELQUOR_MIT_QTCHARTS
    qtc.reset();
#endif
    delete anlage;
    return status;
}
