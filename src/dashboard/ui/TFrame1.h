#pragma once
// Kind 1, "BAR": a horizontal track with red alarm zones at both ends, a needle, the scale ends
// and the value. Short (88 high) by design; stretched with its children in tall rows.

#include "InstrumentFrame.h"

namespace velquor {

class TFrame1 : public InstrumentFrame {
    Q_OBJECT
public:
    explicit TFrame1(const FrameKontext &k);

    void kurzeForm(bool dragIndikator) override;
    void hoheForm(bool dragIndikator) override;
    void WertAnzeigen(float min, float max, float alarmMin, float alarmMax, float akt, const QString &beschreibung,
                      int modus) override;

    const BalkenAnzeige &anzeige() const { return m_anzeige; }
    QLabel *Text2 = nullptr; // minimum
    QLabel *Text3 = nullptr; // maximum
    QLabel *Text4 = nullptr; // value

protected:
    bool proportionaleHoehe() const override { return true; }
    void paintEvent(QPaintEvent *e) override;

private:
    BalkenAnzeige m_anzeige;
    bool m_nadelSichtbar = true;
};

} // namespace velquor
