#pragma once
// One LCD number of the LCD frame: lit segments in one colour over unlit segments in dim grey, on
// a black panel that fades to dim grey, a dim-grey border, two decimals.

#include <QLCDNumber>
#include <QPixmap>

namespace velquor {

class LcdZiffern : public QLCDNumber {
    Q_OBJECT
public:
    explicit LcdZiffern(QWidget *parent);

    // Shows the value with two decimals in the given segment colour (ARGB).
    void zeige(float wert, quint32 farbe);
    float wert() const { return m_wert; }
    quint32 farbe() const { return m_farbe; }
    QString ziffern() const { return m_text; }

    // Display format "0.00": at least one integer digit, always two decimals.
    static QString format(float wert);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    const QPixmap &unbeleuchtetBild();

    // Every segment of every place, in dim grey; never shown, only drawn beneath the value.
    QLCDNumber *m_unbeleuchtet;
    QString m_muster;           // what it shows: an 8 for every place
    QPixmap m_unbeleuchtetBild; // its picture, made again when the places or the size change
    float m_wert = 0;
    quint32 m_farbe = 0;
    QString m_text;
};

} // namespace velquor
