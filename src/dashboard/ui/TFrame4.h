#pragma once
// Kind 4, "LCD": the value as an LCD number, optionally with the lowest and highest value seen
// (the holds, kept per channel beyond the frame) and their RESET. Short (88 high) by design; in
// tall rows the holds move under the value with their labels.

#include "InstrumentFrame.h"
#include "dashboard/logic/HalteRegeln.h"

namespace velquor {

class LcdZiffern;
class ResetKnopf;

class TFrame4 : public InstrumentFrame {
    Q_OBJECT
public:
    explicit TFrame4(const FrameKontext &k);

    void MyCreate() override;
    void kurzeForm(bool dragIndikator) override;
    void hoheForm(bool dragIndikator) override;
    void anwenden() override;
    void WertAnzeigen(float min, float max, float alarmMin, float alarmMax, float akt, const QString &beschreibung,
                      int modus) override;
    // RESET: the holds of this channel start again with the next value.
    void CornerButton1Click();

    LcdZiffern *WidgetLCDLabel1 = nullptr; // value
    LcdZiffern *WidgetLCDLabel2 = nullptr; // minimum hold
    LcdZiffern *WidgetLCDLabel3 = nullptr; // maximum hold
    QLabel *Text1 = nullptr;               // "MAXIMUM:"
    QLabel *Text2 = nullptr;               // "MINIMUM:"
    QLabel *Einheit = nullptr;             // the unit, right of the main display
    ResetKnopf *CornerButton1 = nullptr;

    // Designed rectangle of a child as the last form or value left it.
    QRectF entwurf(const QWidget *w) const;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    struct Platz {
        QWidget *w;
        QRectF r;
        double schrift;
    };
    Platz &platz(const QWidget *w);
    void platzieren();
    HalteWerte &halte();

    std::vector<Platz> m_plaetze;
    HalteWerte m_ersatz; // used only when the frame has no hold store
};

} // namespace velquor
