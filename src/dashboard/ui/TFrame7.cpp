#include "TFrame7.h"
#include "Lampe.h"
#include "ResetKnopf.h"

#include <QPainter>
#include <QTimer>

namespace velquor {

TFrame7::TFrame7(const FrameKontext &k) : InstrumentFrame(k, 7, HoheHoehe, QStringLiteral("Text7"))
{
    CornerButton1 = new ResetKnopf(this);
    lege(CornerButton1, QRectF(4, 156, 45, 17), 10);
    connect(CornerButton1, &QPushButton::clicked, this, &TFrame7::CornerButton1Click);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TFrame7::Timer1Timer);
    AniIndicator1->raise();
}

void TFrame7::MyCreate()
{
    statusReset(m_anzeige);
    update();
}

void TFrame7::WertAnzeigen(float, float, float alarmMin, float, float akt, const QString &beschreibung, int modus)
{
    const int o = owd();
    setzeBeschriftung(beschreibung);
    // Every update blinks, whatever the modus.
    m_update = true;
    Timer1->start();
    const bool aktiv = m_kontext.tabellen && OwdTabellen::gueltigeOwd(o) && m_kontext.tabellen->OWD_Aktiv[o];
    aktualisiereStatus(m_anzeige, aktiv, alarmMin, akt, modus);
    CornerButton1->setAktiv(m_anzeige.reset);
    setBusy(m_anzeige.busy);
    update();
}

void TFrame7::Timer1Timer()
{
    Timer1->stop();
    m_update = false;
    update();
}

void TFrame7::CornerButton1Click()
{
    statusReset(m_anzeige);
    update();
}

void TFrame7::paintEvent(QPaintEvent *e)
{
    InstrumentFrame::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.scale(skalaX(), faktorY());
    if (m_anzeige.ringVorhanden)
        zeichneRing(p, 7, 28); // Circle1
    zeichneLampe(p, 11, 32, m_anzeige.vorhanden); // Circle2
    if (m_anzeige.ringSpannung)
        zeichneRing(p, 7, 60); // Circle3
    zeichneLampe(p, 11, 64, m_anzeige.spannung); // Circle4
    zeichneLampe(p, 11, 95, m_update);           // Circle5
    p.restore();
    p.setPen(Qt::black);
    const QFont schrift = rahmenSchrift(11, skalaX(), skalaY());
    m_text1.zeichne(p, abbilden(QRectF(55, 33, 140, 17)), schrift);
    m_text2.zeichne(p, abbilden(QRectF(55, 65, 140, 17)), schrift);
    m_text3.zeichne(p, abbilden(QRectF(57, 96, 140, 17)), schrift);
}

} // namespace velquor
