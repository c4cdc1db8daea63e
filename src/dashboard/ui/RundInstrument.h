#pragma once
// The round gauge of the gauge frame: a 270-degree dial with its scale, two coloured alarm
// sections at the edge, the value needle, two hold needles, an outer circle that turns red on an
// alarm and a digit display. Drawn with QPainter in logical units (a dial of radius 100), so it
// is right at any size and scale; the rules come from HalteRegeln.

#include "dashboard/logic/HalteRegeln.h"

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace velquor {

class RundInstrument : public QWidget {
    Q_OBJECT
public:
    explicit RundInstrument(QWidget *parent);

    // Takes the dial's state; with animation on and the gauge visible the needle travels to the
    // new value, otherwise it jumps.
    void setAnzeige(const GaugeAnzeige &a);
    const GaugeAnzeige &anzeige() const { return m_a; }
    // The unit, drawn small above the digit display; empty draws none.
    void setEinheit(const QString &e);
    QString einheit() const { return m_einheit; }
    // Where the value needle stands now (differs from anzeige().wert while it travels).
    double zeigerWert() const { return m_zeiger; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // The parts that change only with the size or the range (rim, face, scale, numbers) are drawn
    // once into a picture; a value then only draws the alarm colours, needles and digits.
    void zeichneZifferblatt(QPainter &p) const;
    const QPixmap &zifferblatt();
    const QPixmap &mitte();
    QPoint mitteOrt() const;

    QPixmap m_zifferblatt;
    QPixmap m_mitte; // the centre caps
    float m_blattMin = 0, m_blattMax = 0;
    GaugeAnzeige m_a;
    QString m_einheit;
    double m_zeiger = 0;
    QVariantAnimation *m_animation;
};

} // namespace velquor
