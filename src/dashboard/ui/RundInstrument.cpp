#include "RundInstrument.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace velquor {

namespace {

// Radii of the dial, in logical units (the dial is 200 across).
constexpr double Rand = 99;          // outer rim, light grey
constexpr double Aussenkreis = 95.5; // alarm circle
constexpr double Zifferblatt = 93;   // face
constexpr double Sektion = 84;       // centre line of the alarm sections
constexpr double Skala = 78;         // scale arc and the outer end of the ticks
constexpr double Beschriftung = 57;  // centre of the scale numbers
constexpr int Teilung = 10;          // major divisions

QColor farbe(quint32 argb)
{
    return QColor::fromRgba(argb);
}

// Qt counts angles counter-clockwise from three o'clock, in sixteenths of a degree; the dial
// counts clockwise from twelve.
int qtWinkel(double winkel)
{
    return int(std::lround((90.0 - winkel) * 16.0));
}

QPointF punkt(double winkel, double radius)
{
    const double rad = winkel * M_PI / 180.0;
    return {radius * std::sin(rad), -radius * std::cos(rad)};
}

QString skalenzahl(double v)
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    if (std::fabs(v) < 1e-9)
        v = 0;
    return loc.toString(v, 'g', 5);
}

void zeichneNadel(QPainter &p, double winkel, double laenge, double breite, double heck, const QColor &fuellung,
                  const QColor &rand)
{
    p.save();
    p.rotate(winkel);
    QPainterPath nadel;
    nadel.moveTo(-breite / 2, heck);
    nadel.lineTo(-breite / 5, -laenge);
    nadel.lineTo(breite / 5, -laenge);
    nadel.lineTo(breite / 2, heck);
    nadel.closeSubpath();
    p.setPen(rand.alpha() ? QPen(rand, 1.0) : Qt::NoPen);
    p.setBrush(fuellung);
    p.drawPath(nadel);
    p.restore();
}

} // namespace

RundInstrument::RundInstrument(QWidget *parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("WidgetGauge1"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation->setDuration(400);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_zeiger = v.toDouble();
        update();
    });
}

void RundInstrument::setAnzeige(const GaugeAnzeige &a)
{
    m_a = a;
    m_animation->stop();
    const double ziel = a.wert;
    if (a.animation && isVisible() && m_zeiger != ziel) {
        m_animation->setStartValue(m_zeiger);
        m_animation->setEndValue(ziel);
        m_animation->start();
    } else {
        m_zeiger = ziel;
    }
    update();
}

void RundInstrument::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double seite = std::min(width(), height());
    if (seite <= 0)
        return;
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(seite / 200.0, seite / 200.0);

    const double min = m_a.min, max = m_a.max;
    auto winkel = [min, max](double v) { return gaugeWinkel(min, max, v); };

    // Rim, alarm circle and face.
    p.setPen(QPen(farbe(Farbe::Hellgrau), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), Rand, Rand);
    p.setPen(QPen(farbe(m_a.aussenkreis), 5));
    p.setBrush(farbe(Farbe::Hellgrau));
    p.drawEllipse(QPointF(0, 0), Aussenkreis, Aussenkreis);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(0, 0), Zifferblatt, Zifferblatt);

    // Alarm sections along the edge of the scale.
    if (m_a.sektionen) {
        const QRectF bogen(-Sektion, -Sektion, 2 * Sektion, 2 * Sektion);
        for (const GaugeSektion &s : {m_a.unten, m_a.oben}) {
            const double von = winkel(s.von), bis = winkel(s.bis);
            if (von == bis)
                continue;
            p.setPen(QPen(farbe(s.farbe), 9, Qt::SolidLine, Qt::FlatCap));
            p.drawArc(bogen, qtWinkel(von), qtWinkel(bis) - qtWinkel(von));
        }
    }

    // Scale arc, ticks and numbers.
    const QRectF skala(-Skala, -Skala, 2 * Skala, 2 * Skala);
    p.setPen(QPen(farbe(Farbe::DunklesSeegruen), 3, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(skala, qtWinkel(GaugeStartWinkel), -int(std::lround(GaugeBogen * 16)));
    p.setPen(QPen(Qt::black, 0.8));
    for (int i = 0; i <= Teilung * 5; ++i) {
        const double w = GaugeStartWinkel + GaugeBogen * i / (Teilung * 5);
        if (i % 5 == 0)
            continue;
        p.drawLine(punkt(w, Skala - 1.5), punkt(w, Skala - 6));
    }
    p.setPen(QPen(Qt::black, 1.8));
    for (int i = 0; i <= Teilung; ++i) {
        const double w = GaugeStartWinkel + GaugeBogen * i / Teilung;
        p.drawLine(punkt(w, Skala - 1.5), punkt(w, Skala - 11));
    }
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(Qt::black);
    for (int i = 0; i <= Teilung; i += 2) {
        const double w = GaugeStartWinkel + GaugeBogen * i / Teilung;
        const QPointF m = punkt(w, Beschriftung);
        p.drawText(QRectF(m.x() - 22, m.y() - 8, 44, 16), Qt::AlignCenter, skalenzahl(min + (max - min) * i / Teilung));
    }

    // Digit display in the gap at the bottom.
    const QRectF ziffern(-32, 52, 64, 19);
    p.setPen(QPen(farbe(Farbe::Grau), 0.8));
    p.setBrush(farbe(Farbe::Weiss));
    p.drawRoundedRect(ziffern, 3, 3);
    QFont z(QStringLiteral("Arial"));
    z.setPixelSize(14);
    z.setBold(true);
    p.setFont(z);
    p.setPen(Qt::black);
    p.drawText(ziffern, Qt::AlignCenter, m_a.busy ? gaugeZahl(0) : gaugeZahl(m_a.wert));

    // Hold needles under the value needle; a colour of 0 hides one.
    for (const GaugeNadel &n : {m_a.nadelMin, m_a.nadelMax})
        if (qAlpha(n.farbe) != 0)
            zeichneNadel(p, winkel(n.wert), Skala + 4, 5, 0, farbe(n.farbe), farbe(n.glanz));
    zeichneNadel(p, winkel(m_zeiger), Skala - 4, 7, 14, Qt::black, Qt::transparent);

    // Centre caps: the outer one black to silver, the inner dim grey to light grey.
    QRadialGradient aussen(QPointF(-3, -3), 12);
    aussen.setColorAt(0, farbe(Farbe::Silber));
    aussen.setColorAt(1, Qt::black);
    p.setPen(Qt::NoPen);
    p.setBrush(aussen);
    p.drawEllipse(QPointF(0, 0), 10, 10);
    QRadialGradient innen(QPointF(-1.5, -1.5), 6);
    innen.setColorAt(0, farbe(Farbe::Hellgrau));
    innen.setColorAt(1, farbe(Farbe::Mattgrau));
    p.setBrush(innen);
    p.drawEllipse(QPointF(0, 0), 5, 5);
}

} // namespace velquor
