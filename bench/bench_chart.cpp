// The main chart under a long recording: 20 lines x 1,000,000 values recorded through
// ChartdarstellungFloat with the chart page attached, memory per stored point, and full replots
// of 500 points per page and of all points on one page. The same data is fed to Qt Charts
// QLineSeries in the same run as a baseline (when Qt Charts is available).
//
// Run once, in order: ./bench_chart   (about two minutes on two shared cores)

#include "chart/logic/Chartlines.h"
#include "chart/ui/ChartSeite.h"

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
        seite.verbinde(c, t, nullptr);
        seite.resize(1000, 600);
        seite.show();
    }
    static double wert(int linie, qint64 i) { return 20.0 + linie + 5.0 * std::sin(double(i) * 0.001 + linie); }
    static int owd(int l) { return (l - 1) / 5 + 1; }
    static int kanal(int l) { return (l - 1) % 5 + 1; }
};

Anlage *anlage = nullptr;

void BM_Aufzeichnung(benchmark::State &state)
{
    for (auto _ : state) {
        const double vorher = residentBytes();
        QElapsedTimer uhr;
        double nsAnfang = 0, nsEnde = 0;
        const qint64 scheibe = WerteProLinie / 20; // 5 % of the recording
        uhr.start();
        for (qint64 i = 0; i < WerteProLinie; ++i) {
            if (i == scheibe) {
                nsAnfang = double(uhr.nsecsElapsed()) / double(scheibe * Linien);
            } else if (i == WerteProLinie - scheibe) {
                uhr.restart();
            }
            for (int l = 1; l <= Linien; ++l)
                anlage->c.ChartdarstellungFloat(Anlage::owd(l), Anlage::kanal(l), Anlage::wert(l, i));
        }
        nsEnde = double(uhr.nsecsElapsed()) / double(scheibe * Linien);
        const double punkte = double(WerteProLinie) * Linien;
        qsizetype belegt = 0;
        for (int i = 0; i < Linien; ++i)
            belegt += anlage->c.daten().serie(i).punkte.belegteBytes();
        state.counters["ns_per_value_first_5pc"] = nsAnfang;
        state.counters["ns_per_value_last_5pc"] = nsEnde;
        state.counters["bytes_per_point_rss"] = (residentBytes() - vorher) / punkte;
        state.counters["bytes_per_point_held"] = double(belegt) / punkte;
        state.counters["points"] = punkte;
    }
}

void replot(benchmark::State &state, int punkteProSeite)
{
    anlage->c.einstellungen().setEdit(5, QString::number(punkteProSeite));
    anlage->c.daten().undoZoom();
    anlage->seite.aktualisieren();
    for (auto _ : state) {
        anlage->seite.aktualisieren(); // axis ranges from the page, then a full replot
    }
    state.counters["replot_ms"] = anlage->seite.Chart1->replotTime(false);
}

void BM_Replot500ProSeite(benchmark::State &state) { replot(state, 500); }
void BM_ReplotAllePunkte(benchmark::State &state) { replot(state, 0); }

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
std::unique_ptr<QtChartsAnlage> qtc;

void BM_QtChartsAufzeichnung(benchmark::State &state)
{
    // Appending one value at a time to series shown in a view, as a live recording does. Each
    // append redoes the series' geometry, so the cost grows with the points held: two small
    // sizes show the trend; a million per line would take hours.
    const qint64 n = state.range(0);
    for (auto _ : state) {
        qtc = std::make_unique<QtChartsAnlage>();
        QElapsedTimer uhr;
        uhr.start();
        for (qint64 i = 0; i < n; ++i)
            for (int l = 1; l <= Linien; ++l)
                qtc->serien[l - 1]->append(double(i + 1), Anlage::wert(l, i));
        state.counters["ns_per_value"] = double(uhr.nsecsElapsed()) / double(n * Linien);
    }
}

void BM_QtChartsSpeicher(benchmark::State &state)
{
    // The same 20 x 1,000,000 points, handed over in one piece per line.
    for (auto _ : state) {
        qtc = std::make_unique<QtChartsAnlage>();
        const double vorher = residentBytes();
        for (int l = 1; l <= Linien; ++l) {
            const LinienSpeicher &p = anlage->c.daten().serie(l - 1).punkte;
            QList<QPointF> punkte;
            punkte.reserve(p.anzahl());
            for (qsizetype i = 0; i < p.anzahl(); ++i)
                punkte.append(QPointF(p.x(i), p.y(i)));
            qtc->serien[l - 1]->replace(punkte);
        }
        qtc->x->setRange(0, double(WerteProLinie) + 1);
        qtc->view.grab();
        state.counters["bytes_per_point_rss"] = (residentBytes() - vorher) / (double(WerteProLinie) * Linien);
    }
}

void qtChartsReplot(benchmark::State &state, double von, double bis)
{
    qtc->x->setRange(von, bis);
    for (auto _ : state) {
        qtc->chart->update();
        const QPixmap bild = qtc->view.grab();
        benchmark::DoNotOptimize(bild.cacheKey());
    }
}
void BM_QtChartsReplot500ProSeite(benchmark::State &state)
{
    qtChartsReplot(state, double(WerteProLinie) - 499.5, double(WerteProLinie) + 0.5);
}
void BM_QtChartsReplotAllePunkte(benchmark::State &state)
{
    qtChartsReplot(state, 0.5, double(WerteProLinie) + 0.5);
}
#endif

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    anlage = new Anlage;

    benchmark::RegisterBenchmark("BM_Aufzeichnung/20x1000000", BM_Aufzeichnung)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_Replot500ProSeite", BM_Replot500ProSeite)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReplotAllePunkte/20000000", BM_ReplotAllePunkte)->Iterations(5)->Unit(benchmark::kMillisecond);
#ifdef VELQUOR_MIT_QTCHARTS
    benchmark::RegisterBenchmark("BM_QtChartsAufzeichnung/20x", BM_QtChartsAufzeichnung)->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_QtChartsSpeicher/20x1000000", BM_QtChartsSpeicher)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_QtChartsReplot500ProSeite", BM_QtChartsReplot500ProSeite)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QtChartsReplotAllePunkte/20000000", BM_QtChartsReplotAllePunkte)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#ifdef VELQUOR_MIT_QTCHARTS
    qtc.reset();
#endif
    delete anlage;
    return 0;
}
