#pragma once
// The rounded "RESET" button of the LCD, gauge, digital-input and status frames. Drawn by hand
// so that its rounding follows the frame's scale.

#include <QPushButton>

namespace velquor {

class ResetKnopf : public QPushButton {
    Q_OBJECT
public:
    explicit ResetKnopf(QWidget *parent);

    // Shown and clickable, or neither.
    void setAktiv(bool aktiv);
    bool aktiv() const { return !isHidden() && isEnabled(); }

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace velquor
