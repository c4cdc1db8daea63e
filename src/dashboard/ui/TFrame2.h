#pragma once
// Kind 2, "TREND": the last 100 values of the channel as a line of coloured points between two
// dotted alarm lines, the value below. The history lives in the TrendSpeicher, so a frame that
// is torn down and built again continues the curve. Hovering a point shows its date, time and
// value for as long as the mouse moves and one second after.

#include "InstrumentFrame.h"

class QCustomPlot;
class QCPGraph;

namespace velquor {

class TFrame2 : public InstrumentFrame {
    Q_OBJECT
public:
    explicit TFrame2(const FrameKontext &k);

    void WertAnzeigen(float min, float max, float alarmMin, float alarmMax, float akt, const QString &beschreibung,
                      int modus) override;
    // Every main-timer tick: counts the hover read-out down.
    void MyTimer();
    // The mouse moved over the chart at widget x.
    void Chart1MouseMove(double x);
    void Chart1Click() {}

    QCustomPlot *Chart1 = nullptr;
    QLabel *Text6 = nullptr;
    QCPGraph *Series1 = nullptr; // the values (line)
    QCPGraph *Series3 = nullptr; // lower alarm limit
    QCPGraph *Series4 = nullptr; // upper alarm limit

private:
    TrendVerlauf &verlauf();
    void zeichnen(float alarmMin, float alarmMax);

    QCPGraph *m_punkteGruen = nullptr; // point marks in their colours
    QCPGraph *m_punkteRot = nullptr;
    TrendVerlauf m_ersatz; // used only when the frame has no history store
};

} // namespace velquor
