#include "TFrame5.h"
#include "ResetKnopf.h"
#include "RundInstrument.h"

namespace velquor {

TFrame5::TFrame5(const FrameKontext &k) : InstrumentFrame(k, 5, HoheHoehe, QStringLiteral("Text7"))
{
    WidgetGauge1 = new RundInstrument(this);
    lege(WidgetGauge1, QRectF(0, 24, 207, 153));
    CornerButton1 = new ResetKnopf(this);
    lege(CornerButton1, QRectF(4, 157, 45, 17), 10);
    connect(CornerButton1, &QPushButton::clicked, this, &TFrame5::CornerButton1Click);
    AniIndicator1->raise();
    WidgetGauge1->setAnzeige(m_anzeige);
}

HalteWerte &TFrame5::halte()
{
    return m_kontext.gaugeHalte ? m_kontext.gaugeHalte->werte(owd(), kanal()) : m_ersatz;
}

void TFrame5::MyCreate()
{
    if (m_kontext.gaugeHalte)
        m_kontext.gaugeHalte->alleNeu();
    m_ersatz.gesetzt = false;
    // An empty dial: range 0..0, value 0, no sections, no animation, hold needles hidden.
    m_anzeige = GaugeAnzeige{};
    WidgetGauge1->setAnzeige(m_anzeige);
}

void TFrame5::WertAnzeigen(float min, float max, float alarmMin, float alarmMax, float akt,
                           const QString &beschreibung, int modus)
{
    const int o = owd(), k = kanal();
    setzeBeschriftung(beschreibung);
    const Messwerte w = Messwerte::gerundet(min, max, alarmMin, alarmMax, akt);
    const OwdTabellen *t = m_kontext.tabellen;
    const bool gueltig = t && OwdTabellen::gueltigeOwd(o) && OwdTabellen::gueltigerKanal(k);
    const bool halteMin = gueltig && t->AutoOwdDragIndicatorMin[o][k];
    const bool halteMax = gueltig && t->AutoOwdDragIndicatorMax[o][k];
    aktualisiereGauge(m_anzeige, halte(), w, halteMin, halteMax, modus);
    CornerButton1->setAktiv(m_anzeige.reset);
    setBusy(m_anzeige.busy);
    WidgetGauge1->setEinheit(einheit());
    WidgetGauge1->setAnzeige(m_anzeige);
}

void TFrame5::CornerButton1Click()
{
    gaugeReset(m_anzeige, halte());
    WidgetGauge1->setAnzeige(m_anzeige);
}

} // namespace velquor
