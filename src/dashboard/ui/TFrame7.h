#pragma once
// Kind 7, device status: whether the OWD answered since the last update, whether its supply
// voltage is good, and an update lamp that lights for half a second with every update. Absence
// and a bad voltage can each raise a red ring that stays until RESET.

#include "GemalterText.h"
#include "InstrumentFrame.h"
#include "dashboard/logic/Lampenregeln.h"

class QTimer;

namespace velquor {

class ResetKnopf;

class TFrame7 : public InstrumentFrame {
    Q_OBJECT
public:
    explicit TFrame7(const FrameKontext &k);

    void MyCreate() override;
    void WertAnzeigen(float min, float max, float alarmMin, float alarmMax, float akt, const QString &beschreibung,
                      int modus) override;
    // RESET: both rings go.
    void CornerButton1Click();
    // Half a second after an update: the update lamp goes out.
    void Timer1Timer();

    const StatusAnzeige &anzeige() const { return m_anzeige; }
    bool updateLampe() const { return m_update; }
    QTimer *Timer1 = nullptr;
    ResetKnopf *CornerButton1 = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    StatusAnzeige m_anzeige;
    bool m_update = false;
    // Text1 "OWD PRESENT", Text2 "OWD VOLTAGE ", Text3 "UPDATE"
    GemalterText m_text1{QStringLiteral("OWD PRESENT")};
    GemalterText m_text2{QStringLiteral("OWD VOLTAGE ")};
    GemalterText m_text3{QStringLiteral("UPDATE")};
};

} // namespace velquor
