#pragma once
// Kind 6, digital inputs: eight lamps with the names of the inputs. An input whose state is an
// alarm (off with its bit in the lower mask, on with its bit in the upper mask) gets a red ring
// that stays until RESET, so a short alarm between two looks is not missed.

#include "GemalterText.h"
#include "InstrumentFrame.h"
#include "dashboard/logic/Lampenregeln.h"

#include <array>

namespace velquor {

class ResetKnopf;

class TFrame6 : public InstrumentFrame {
    Q_OBJECT
public:
    explicit TFrame6(const FrameKontext &k);

    void MyCreate() override;
    void WertAnzeigen(float min, float max, float alarmMin, float alarmMax, float akt, const QString &beschreibung,
                      int modus) override;
    // RESET: all eight rings go.
    void CornerButton1Click();

    const DigitalAnzeige &anzeige() const { return m_anzeige; }
    // Name of input n (0..7), the texts Text1..Text6, Text8 and Text9.
    QString name(int n) const { return m_namen[n].text(); }
    ResetKnopf *CornerButton1 = nullptr;

    // Designed positions: ring of input n (0..7); the lamp sits 4 further right and down, the
    // name beside it.
    static QPointF ringPosition(int n);
    static QRectF namensFeld(int n);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    DigitalAnzeige m_anzeige;
    std::array<GemalterText, 8> m_namen;
};

} // namespace velquor
