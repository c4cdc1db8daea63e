#include "TFrame3.h"
#include "core/logic/Zahlen.h"

#include <QLabel>
#include <qcustomplot.h>

namespace velquor {

TFrame3::TFrame3(const FrameKontext &k) : InstrumentFrame(k, 3, HoheHoehe, QStringLiteral("Text7"))
{
    Text8 = new QLabel(QStringLiteral("xxx"), this);
    Text8->setObjectName(QStringLiteral("Text8"));
    Text8->setAlignment(Qt::AlignCenter);
    Text8->setAttribute(Qt::WA_TransparentForMouseEvents);
    Text8->setFont(QFont(QStringLiteral("Arial")));
    lege(Text8, QRectF(46, 155, 137, 17), 12);

    Chart2 = new QCustomPlot(this);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    // The chart only shows; a click anywhere on the frame opens the configuration.
    Chart2->setAttribute(Qt::WA_TransparentForMouseEvents);
    Chart2->setBackground(Qt::transparent);
    Chart2->setAttribute(Qt::WA_OpaquePaintEvent, false);
    Chart2->axisRect()->setBackground(Qt::NoBrush);
    Chart2->xAxis->setVisible(false);
    Chart2->xAxis->setRange(0.4, 1.6);
    Chart2->yAxis->setBasePen(Qt::NoPen);
    Chart2->yAxis->grid()->setPen(QPen(QColor(QRgb(Farbe::Hellgrau)), 1, Qt::DotLine));
    QFont f(QStringLiteral("Arial Narrow"));
    f.setPixelSize(10);
    Chart2->yAxis->setTickLabelFont(f);
    Chart2->axisRect()->setAutoMargins(QCP::msLeft);
    Chart2->axisRect()->setMargins(QMargins(0, 6, 6, 4));
    Series2 = new QCPBars(Chart2->xAxis, Chart2->yAxis);
    Series2->setWidth(0.7);
    Series2->setPen(QPen(QColor(QRgb(Farbe::Grau))));
    lege(Chart2, QRectF(7, 26, 193, 129));
}

void TFrame3::WertAnzeigen(float min, float max, float alarmMin, float alarmMax, float akt,
                           const QString &beschreibung, int modus)
{
    const Messwerte w = Messwerte::gerundet(min, max, alarmMin, alarmMax, akt);
    setzeBeschriftung(beschreibung);
    if (modus == 0)
        m_farbe = saeulenFarbe(w);
    setBusy(modus == 1);
    Text8->setVisible(modus != 1);
    Text8->setText(mitEinheit(formatRaute(w.akt)));
    Chart2->yAxis->setRange(0, 0);
    Chart2->yAxis->setRange(w.min, w.max);
    Series2->data()->clear();
    if (modus == 0) {
        Series2->addData(1.0, w.akt); // from 0 to the value, cut by the scale
        Series2->setBrush(QColor(QRgb(m_farbe)));
    }
    Chart2->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace velquor
