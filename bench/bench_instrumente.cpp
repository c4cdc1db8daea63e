// Cost of the instruments (offscreen): painting one gauge and one LCD frame at the default size,
// handing a value to 240 instruments of all seven kinds (with the chart frames' redraw), and a
// repaint of a dashboard that shows all 240 at once (at the smallest size, as on a large screen).

#include "BenchMain.h"
#include "dashboard/ui/DashboardSeite.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velquor;

namespace {
struct Armaturenbrett {
    std::unique_ptr<OwdTabellen> t = std::make_unique<OwdTabellen>();
    QWidget fenster; // shown where painting is measured
    QWidget *flaeche = new QWidget(&fenster);
    QScrollBar *bar = new QScrollBar(Qt::Vertical, &fenster);
    std::unique_ptr<DashboardSeite> seite;
    float phase = 0;

    // Instruments on OWD 1..30, channels 1..anzahl/30; kinds 1..7 in turn unless one is given.
    // zoom: the size slider (50 is the default size, 0 the smallest).
    explicit Armaturenbrett(int anzahl, int festeArt = 0, int zoom = 50, bool zeigen = true)
    {
        fenster.resize(1300, 1900);
        flaeche->setGeometry(0, 0, 1280, 1900);
        seite = std::make_unique<DashboardSeite>(*t, flaeche, bar);
        seite->anordnung().zustand.LayoutSperre = 0;
        seite->einstellungen.Zoom = zoom;
        for (int i = 1; i <= anzahl; ++i) {
            const int owd = (i - 1) % MaxOwd + 1;
            const int kanal = (i - 1) / MaxOwd + 1;
            const int art = festeArt ? festeArt : (i - 1) % 7 + 1;
            t->InstrumentenanzahlGlobal = i;
            t->OwdNrGlobal[i] = owd;
            t->KanalNrGlobal[i] = kanal;
            t->InstrumententypGlobal[i] = art;
            t->AutoOwdMin[owd][kanal] = 0;
            t->AutoOWDMax[owd][kanal] = 100;
            t->AutoOwdAlarmMin[owd][kanal] = art >= 6 ? 3 : 20;
            t->AutoOWDAlarmMax[owd][kanal] = art == 6 ? 12 : 80;
            t->AutoOwdDragIndicatorMin[owd][kanal] = true;
            t->AutoOwdDragIndicatorMax[owd][kanal] = true;
            t->AutoOwdParametername[owd][kanal] = QStringLiteral("OWD%1_%2:Temperature-Room %1").arg(owd).arg(kanal);
            t->AutoOwdParametername[owd][0] = t->AutoOwdParametername[owd][kanal];
            t->OWD_Kanal_empfangen[owd][kanal] = true; // a channel without a reading is not dispatched
        }
        if (zeigen)
            fenster.show();
        seite->FramesAktualisieren();
        for (int n = 0; n < 20; ++n)
            verteilen(); // fills the trend histories and holds
    }
    // Returns how many instruments were given their value.
    int verteilen()
    {
        phase += 0.37f;
        for (int i = 1; i <= t->InstrumentenanzahlGlobal; ++i) {
            const int owd = t->OwdNrGlobal[i], kanal = t->KanalNrGlobal[i];
            t->OWD_Kanal_Wert[owd][kanal] = 50 + 45 * std::sin(phase + i);
            t->OWD_Aktiv[owd] = i % 3 != 0;
        }
        const int gezeigt = seite->NeuerOwdWert(0);
        // The chart frames redraw on a queued request.
        QCoreApplication::processEvents();
        return gezeigt;
    }
    std::vector<InstrumentFrame *> frames() const
    {
        std::vector<InstrumentFrame *> v;
        for (int i = 1; i <= t->InstrumentenanzahlGlobal; ++i)
            if (InstrumentFrame *f = seite->frame(t->InstrumententypGlobal[i], t->OwdNrGlobal[i], t->KanalNrGlobal[i]))
                v.push_back(f);
        return v;
    }
};

void zeichne(InstrumentFrame *f, QImage &bild)
{
    if (bild.size() != f->size())
        bild = QImage(f->size(), QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::white);
    f->render(&bild);
}

void einRahmen(benchmark::State &state, int art)
{
    Armaturenbrett a(1, art);
    InstrumentFrame *f = a.frames().front();
    QImage bild;
    for (auto _ : state)
        zeichne(f, bild);
    state.counters["px"] = double(f->width() * f->height());
}
} // namespace

static void BM_GaugeZeichnen(benchmark::State &state)
{
    einRahmen(state, 5);
}
BENCHMARK(BM_GaugeZeichnen)->Unit(benchmark::kMicrosecond);

static void BM_LcdZeichnen(benchmark::State &state)
{
    einRahmen(state, 4);
}
BENCHMARK(BM_LcdZeichnen)->Unit(benchmark::kMicrosecond);

static void BM_Verteilung240(benchmark::State &state)
{
    // Not shown: the value hand-over and the chart frames' redraw only, no screen painting.
    Armaturenbrett a(MaxInstrumente, 0, 50, false);
    long gezeigt = 0;
    for (auto _ : state)
        gezeigt += a.verteilen();
    if (gezeigt != long(state.iterations()) * MaxInstrumente)
        state.SkipWithError("not every instrument was given its value");
    state.SetItemsProcessed(gezeigt);
}
BENCHMARK(BM_Verteilung240)->Unit(benchmark::kMillisecond);

static void BM_Neuzeichnen240(benchmark::State &state)
{
    // All 240 on one screen: 12 per row, 20 rows.
    Armaturenbrett a(MaxInstrumente, 0, 0);
    const double hoehe = a.seite->anordnung().GesamtHoehe;
    if (hoehe > a.flaeche->height()) {
        state.SkipWithError("not every instrument is on the screen");
        return;
    }
    for (auto _ : state)
        a.fenster.repaint();
    state.SetItemsProcessed(state.iterations() * MaxInstrumente);
    state.counters["hoehe"] = hoehe;
}
BENCHMARK(BM_Neuzeichnen240)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmarksMitFenstern(argc, argv);
}
