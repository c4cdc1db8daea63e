#pragma once
// Kind 3, "BAR CHART": one vertical bar on the channel's scale, red on or beyond a limit, the
// value below.

#include "InstrumentFrame.h"

class QCustomPlot;
class QCPBars;

namespace velquor {

class TFrame3 : public InstrumentFrame {
    Q_OBJECT
public:
    explicit TFrame3(const FrameKontext &k);

    void WertAnzeigen(float min, float max, float alarmMin, float alarmMax, float akt, const QString &beschreibung,
                      int modus) override;

    QCustomPlot *Chart2 = nullptr;
    QCPBars *Series2 = nullptr;
    QLabel *Text8 = nullptr;
    quint32 balkenFarbe() const { return m_farbe; }

private:
    quint32 m_farbe = Farbe::Hellgruen;
};

} // namespace velquor
