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
const QRectF ZiffernFeld(-32, 52, 64, 19); // digit display in the gap at the bottom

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

// A tapered needle pointing at winkel. The shine runs across it as a gradient; filled only,
// since stroking an outline costs more than the whole fill.
void zeichneNadel(QPainter &p, double winkel, double laenge, double breite, double heck, const QColor &fuellung,
                  const QColor &glanz)
{
    p.save();
    p.rotate(winkel);
    const QPointF punkte[4] = {{-breite / 2, heck}, {-breite / 5, -laenge}, {breite / 5, -laenge}, {breite / 2, heck}};
    if (glanz.alpha()) {
        QLinearGradient g(-breite / 2, 0, breite / 2, 0);
        g.setColorAt(0, glanz);
        g.setColorAt(0.45, fuellung);
        g.setColorAt(1, fuellung.darker(125));
        p.setBrush(g);
    } else {
        p.setBrush(fuellung);
    }
    p.setPen(Qt::NoPen);
    p.drawConvexPolygon(punkte, 4);
    p.restore();
}

// A ring sector between two radii, from winkel von to bis (dial angles).
QPainterPath ringstueck(double innen, double aussen, double von, double bis)
{
    const double a = 90.0 - von, spanne = von - bis;
    QPainterPath pfad;
    pfad.arcMoveTo(QRectF(-aussen, -aussen, 2 * aussen, 2 * aussen), a);
    pfad.arcTo(QRectF(-aussen, -aussen, 2 * aussen, 2 * aussen), a, spanne);
    pfad.arcTo(QRectF(-innen, -innen, 2 * innen, 2 * innen), a + spanne, -spanne);
    pfad.closeSubpath();
    return pfad;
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

void RundInstrument::setEinheit(const QString &e)
{
    if (e == m_einheit)
        return;
    m_einheit = e;
    update();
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

namespace {
// Logical units to widget pixels: the dial, 200 across, centred in the widget.
bool inLogischeEinheiten(QPainter &p, const QSize &groesse)
{
    const double seite = std::min(groesse.width(), groesse.height());
    if (seite <= 0)
        return false;
    p.translate(groesse.width() / 2.0, groesse.height() / 2.0);
    p.scale(seite / 200.0, seite / 200.0);
    return true;
}
} // namespace

void RundInstrument::zeichneZifferblatt(QPainter &p) const
{
    const double min = m_a.min, max = m_a.max;
    // Rim and face, with a gap between them where the alarm circle, drawn first, shows through.
    QPainterPath rand;
    rand.addEllipse(QPointF(0, 0), Rand + 1, Rand + 1);
    rand.addEllipse(QPointF(0, 0), Rand - 1, Rand - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(farbe(Farbe::Hellgrau));
    p.drawPath(rand);
    p.drawEllipse(QPointF(0, 0), Zifferblatt, Zifferblatt);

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

    // The digit display's box; the digits change with every value.
    p.setPen(Qt::NoPen);
    p.setBrush(farbe(Farbe::Grau));
    p.drawRoundedRect(ZiffernFeld.adjusted(-0.8, -0.8, 0.8, 0.8), 3.5, 3.5);
    p.setBrush(farbe(Farbe::Weiss));
    p.drawRoundedRect(ZiffernFeld, 3, 3);
}

const QPixmap &RundInstrument::zifferblatt()
{
    const qreal dpr = devicePixelRatioF();
    const QSize soll = size() * dpr;
    if (m_zifferblatt.size() != soll || m_zifferblatt.devicePixelRatio() != dpr || m_blattMin != m_a.min
        || m_blattMax != m_a.max) {
        m_zifferblatt = QPixmap(soll);
        m_zifferblatt.setDevicePixelRatio(dpr);
        m_zifferblatt.fill(Qt::transparent);
        m_blattMin = m_a.min;
        m_blattMax = m_a.max;
        QPainter p(&m_zifferblatt);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        if (inLogischeEinheiten(p, size()))
            zeichneZifferblatt(p);
    }
    return m_zifferblatt;
}

void RundInstrument::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    inLogischeEinheiten(p, size());

    const double min = m_a.min, max = m_a.max;
    auto winkel = [min, max](double v) { return gaugeWinkel(min, max, v); };

    // The circle between rim and face, behind the dial: red while the value is on or beyond a
    // limit.
    QPainterPath kreis;
    kreis.addEllipse(QPointF(0, 0), Rand - 0.5, Rand - 0.5);
    kreis.addEllipse(QPointF(0, 0), Zifferblatt - 1, Zifferblatt - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(farbe(m_a.aussenkreis));
    p.drawPath(kreis);
    p.restore();
    p.drawPixmap(0, 0, zifferblatt());
    p.save();
    inLogischeEinheiten(p, size());

    // Alarm sections along the edge of the scale.
    p.setPen(Qt::NoPen);
    if (m_a.sektionen) {
        for (const GaugeSektion &s : {m_a.unten, m_a.oben}) {
            const double von = winkel(s.von), bis = winkel(s.bis);
            if (von == bis)
                continue;
            p.setBrush(farbe(s.farbe));
            p.drawPath(ringstueck(Sektion - 4.5, Sektion + 4.5, von, bis));
        }
    }

    QFont z(QStringLiteral("Arial"));
    z.setPixelSize(14);
    z.setBold(true);
    p.setFont(z);
    p.setPen(Qt::black);
    p.drawText(ZiffernFeld, Qt::AlignCenter, m_a.busy ? gaugeZahl(0) : gaugeZahl(m_a.wert));
    if (!m_einheit.isEmpty()) {
        z.setPixelSize(12);
        p.setFont(z);
        p.drawText(ZiffernFeld.translated(0, -ZiffernFeld.height() - 1), Qt::AlignCenter, m_einheit);
    }

    // Hold needles under the value needle; a colour of 0 hides one.
    for (const GaugeNadel &n : {m_a.nadelMin, m_a.nadelMax})
        if (qAlpha(n.farbe) != 0)
            zeichneNadel(p, winkel(n.wert), Skala + 4, 5, 0, farbe(n.farbe), farbe(n.glanz));
    zeichneNadel(p, winkel(m_zeiger), Skala - 4, 7, 14, Qt::black, Qt::transparent);
    p.restore();
    p.drawPixmap(mitteOrt(), mitte());
}

QPoint RundInstrument::mitteOrt() const
{
    const QSize m = m_mitte.size() / m_mitte.devicePixelRatio();
    return QPoint((width() - m.width()) / 2, (height() - m.height()) / 2);
}

// The centre caps over the needles, the outer one black to silver, the inner dim grey to light
// grey, in a small picture of their own.
const QPixmap &RundInstrument::mitte()
{
    const qreal dpr = devicePixelRatioF();
    const double seite = std::min(width(), height());
    // An odd size keeps the caps centred on the needles' pivot.
    int px = int(std::ceil(seite * 24 / 200.0 * dpr)) | 1;
    if (m_mitte.width() != px || m_mitte.devicePixelRatio() != dpr) {
        m_mitte = QPixmap(px, px);
        m_mitte.setDevicePixelRatio(dpr);
        m_mitte.fill(Qt::transparent);
        QPainter p(&m_mitte);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(px / dpr / 2.0, px / dpr / 2.0);
        p.scale(seite / 200.0, seite / 200.0);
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
    return m_mitte;
}

} // namespace velquor
