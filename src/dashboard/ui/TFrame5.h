#pragma once
// Kind 5, "GAUGE": a round gauge with the channel's range, red or green alarm sections at both
// ends, an outer circle that turns red on an alarm, and needles for the lowest and highest value
// seen (the holds, kept per channel beyond the frame) with their RESET.

#include "InstrumentFrame.h"
#include "dashboard/logic/HalteRegeln.h"

namespace velquor {

class ResetKnopf;
class RundInstrument;

class TFrame5 : public InstrumentFrame {
    Q_OBJECT
public:
    explicit TFrame5(const FrameKontext &k);

    void MyCreate() override;
    void WertAnzeigen(float min, float max, float alarmMin, float alarmMax, float akt, const QString &beschreibung,
                      int modus) override;
    // RESET: both hold needles disappear; the holds start again with the next value.
    void CornerButton1Click();

    RundInstrument *WidgetGauge1 = nullptr;
    ResetKnopf *CornerButton1 = nullptr;

private:
    HalteWerte &halte();

    GaugeAnzeige m_anzeige;
    HalteWerte m_ersatz; // used only when the frame has no hold store
};

} // namespace velquor
