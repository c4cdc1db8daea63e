#include "TFrame2.h"
#include "core/logic/Zahlen.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <qcustomplot.h>

namespace velquor {

namespace {
QFont schmal(int px)
{
    QFont f(QStringLiteral("Arial Narrow"));
    f.setStretch(QFont::SemiCondensed);
    f.setPixelSize(px);
    return f;
}
} // namespace

TFrame2::TFrame2(const FrameKontext &k) : InstrumentFrame(k, 2, HoheHoehe, QStringLiteral("Text5"))
{
    Text6 = new QLabel(QStringLiteral("-"), this);
    Text6->setObjectName(QStringLiteral("Text6"));
    Text6->setAlignment(Qt::AlignCenter);
    Text6->setAttribute(Qt::WA_TransparentForMouseEvents);
    Text6->setFont(QFont(QStringLiteral("Arial")));
    lege(Text6, QRectF(8, 155, 193, 17), 12);

    Chart1 = new QCustomPlot(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setBackground(Qt::transparent);
    Chart1->setAttribute(Qt::WA_OpaquePaintEvent, false);
    Chart1->setMouseTracking(true);
    Chart1->setCursor(Qt::CrossCursor);
    Chart1->axisRect()->setAutoMargins(QCP::msLeft | QCP::msBottom);
    Chart1->axisRect()->setMargins(QMargins(0, 5, 5, 10));
    Chart1->axisRect()->setBackground(Qt::NoBrush);
    QPen rahmen(QColor(QRgb(Farbe::Grau)));
    for (QCPAxis *a : {Chart1->xAxis, Chart1->yAxis}) {
        a->grid()->setVisible(false);
        a->setBasePen(rahmen);
        a->setTickPen(rahmen);
        a->setSubTickPen(rahmen);
        a->setTickLabelFont(schmal(10));
        a->setTickLengthIn(0);
        a->setTickLengthOut(5);
        a->setSubTickLengthIn(0);
        a->setSubTickLengthOut(2);
    }
    Chart1->xAxis->setTickLabelRotation(90);
    Chart1->xAxis->setSubTicks(false);
    Chart1->xAxis->setTicker(QSharedPointer<QCPAxisTickerText>(new QCPAxisTickerText));

    Series1 = Chart1->addGraph();
    Series1->setPen(QPen(QColor(0xFF, 0xA5, 0x00), 1.5));
    m_punkteGruen = Chart1->addGraph();
    m_punkteRot = Chart1->addGraph();
    for (auto [g, farbe] : {std::pair{m_punkteGruen, Farbe::Seegruen}, std::pair{m_punkteRot, Farbe::Rot}}) {
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, QColor(QRgb(farbe)), QColor(QRgb(farbe)), 4));
    }
    QPen grenze(QColor(QRgb(Farbe::Dunkelrot)), 1, Qt::DotLine);
    Series3 = Chart1->addGraph();
    Series4 = Chart1->addGraph();
    Series3->setPen(grenze);
    Series4->setPen(grenze);
    lege(Chart1, QRectF(7, 30, 193, 123));

    connect(Chart1, &QCustomPlot::mouseMove, this, [this](QMouseEvent *e) { Chart1MouseMove(e->position().x()); });
    connect(Chart1, &QCustomPlot::mouseRelease, this, [this](QMouseEvent *) { Chart1Click(); });
}

TrendVerlauf &TFrame2::verlauf()
{
    return m_kontext.trend ? m_kontext.trend->verlauf(owd(), kanal()) : m_ersatz;
}

void TFrame2::WertAnzeigen(float min, float max, float alarmMin, float alarmMax, float akt,
                           const QString &beschreibung, int modus)
{
    const Messwerte w = Messwerte::gerundet(min, max, alarmMin, alarmMax, akt);
    setBusy(modus == 1);
    Text6->setVisible(modus != 1);
    setzeBeschriftung(beschreibung);
    TrendVerlauf &v = verlauf();
    if (v.TrendHinweisZaehler == 0)
        Text6->setText(mitEinheit(formatRaute(w.akt)));
    // The range goes to 0..0 first, so the minimum never ends above the maximum.
    Chart1->yAxis->setRange(0, 0);
    Chart1->yAxis->setRange(w.min, w.max);
    if (modus != 0)
        return;
    const QLocale loc;
    v.anhaengen(w.akt, loc.toString(QTime::currentTime(), QLocale::ShortFormat),
                trendDatum(QDate::currentDate(), loc), trendFarbe(w));
    zeichnen(w.alarmMin, w.alarmMax);
}

void TFrame2::zeichnen(float alarmMin, float alarmMax)
{
    const TrendVerlauf &v = verlauf();
    const int n = v.TrendAnzahl;
    QVector<double> x(n), y(n), a(n), b(n), xg, yg, xr, yr;
    for (int k = 0; k < n; ++k) {
        x[k] = k;
        y[k] = v.TrendWerte[std::size_t(k)];
        a[k] = alarmMin;
        b[k] = alarmMax;
        if (v.TrendFarben[std::size_t(k)] == Farbe::Rot) {
            xr << k;
            yr << y[k];
        } else {
            xg << k;
            yg << y[k];
        }
    }
    Series1->setData(x, y, true);
    m_punkteGruen->setData(xg, yg, true);
    m_punkteRot->setData(xr, yr, true);
    Series3->setData(x, a, true);
    Series4->setData(x, b, true);

    // The point times as labels under the chart, thinned out so the turned labels do not overlap.
    auto ticker = qSharedPointerDynamicCast<QCPAxisTickerText>(Chart1->xAxis->ticker());
    ticker->clear();
    const int schritt = std::max(1, (n + 7) / 8);
    for (int k = 0; k < n; k += schritt)
        ticker->addTick(k, v.TrendZeiten[std::size_t(k)]);
    Chart1->xAxis->setRange(-0.5, std::max(n, 2) - 0.5);
    Chart1->replot(QCustomPlot::rpQueuedReplot);
}

void TFrame2::Chart1MouseMove(double x)
{
    TrendVerlauf &v = verlauf();
    v.TrendHinweisZaehler = 10;
    double pos = Chart1->xAxis->pixelToCoord(double(rundeGerade(x)));
    pos = std::clamp(pos, 0.0, 100.0);
    Text6->setText(v.hinweis(int(rundeGerade(pos))));
}

void TFrame2::MyTimer()
{
    TrendVerlauf &v = verlauf();
    if (v.takt())
        Text6->setText(mitEinheit(v.neuester()));
}

} // namespace velquor
