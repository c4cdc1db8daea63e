#include "TFrame6.h"
#include "Lampe.h"
#include "ResetKnopf.h"

#include <QPainter>

namespace velquor {

TFrame6::TFrame6(const FrameKontext &k) : InstrumentFrame(k, 6, HoheHoehe, QStringLiteral("Text7"))
{
    for (int n = 0; n < 8; ++n)
        m_namen[n].setzeText(QString::number(n + 1));
    CornerButton1 = new ResetKnopf(this);
    lege(CornerButton1, QRectF(4, 156, 45, 17), 10);
    connect(CornerButton1, &QPushButton::clicked, this, &TFrame6::CornerButton1Click);
    AniIndicator1->raise();
}

QPointF TFrame6::ringPosition(int n)
{
    return QPointF(n < 4 ? 7 : 109, 28 + 32 * (n % 4));
}

QRectF TFrame6::namensFeld(int n)
{
    const QPointF r = ringPosition(n);
    return QRectF(r.x() + 32, r.y() + 5, 60, 17);
}

void TFrame6::MyCreate()
{
    digitalReset(m_anzeige);
    update();
}

void TFrame6::WertAnzeigen(float, float, float alarmMin, float alarmMax, float akt, const QString &beschreibung,
                           int modus)
{
    const int o = owd();
    setzeBeschriftung(beschreibung);
    if (m_kontext.tabellen && OwdTabellen::gueltigeOwd(o))
        for (int n = 0; n < 8; ++n)
            m_namen[n].setzeText(m_kontext.tabellen->AutoOwdParametername[o][n + 1]);
    aktualisiereDigital(m_anzeige, alarmMin, alarmMax, akt, modus);
    CornerButton1->setAktiv(m_anzeige.reset);
    setBusy(m_anzeige.busy);
    update();
}

void TFrame6::CornerButton1Click()
{
    digitalReset(m_anzeige);
    update();
}

void TFrame6::paintEvent(QPaintEvent *e)
{
    InstrumentFrame::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.scale(skalaX(), faktorY());
    for (int n = 0; n < 8; ++n) {
        const QPointF r = ringPosition(n);
        if (m_anzeige.ring[n])
            zeichneRing(p, r.x(), r.y());
        zeichneLampe(p, r.x() + 4, r.y() + 4, m_anzeige.an[n]);
    }
    p.restore();
    p.setPen(Qt::black);
    const QFont schrift = rahmenSchrift(11, skalaX(), skalaY());
    for (int n = 0; n < 8; ++n)
        m_namen[n].zeichne(p, abbilden(namensFeld(n)), schrift);
}

} // namespace velquor
