#include "TFrame1.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace velquor {

namespace {
QLabel *text(QWidget *eltern, const char *name, const QString &inhalt, Qt::Alignment a)
{
    auto *l = new QLabel(inhalt, eltern);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(a);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

TFrame1::TFrame1(const FrameKontext &k) : InstrumentFrame(k, 1, KurzeHoehe, QStringLiteral("Text1"))
{
    Text2 = text(this, "Text2", QStringLiteral("-"), Qt::AlignLeft | Qt::AlignVCenter);
    Text3 = text(this, "Text3", QStringLiteral("-"), Qt::AlignRight | Qt::AlignVCenter);
    Text4 = text(this, "Text4", QStringLiteral("-"), Qt::AlignCenter);
    lege(Text2, QRectF(3, 56, 31, 17), 11);
    lege(Text3, QRectF(167, 56, 31, 17), 11);
    lege(Text4, QRectF(38, 66, 121, 17), 12);
    m_anzeige.nadelX = BalkenX0;
    m_anzeige.obereZoneX = BalkenX0 + BalkenW;
}

void TFrame1::kurzeForm(bool)
{
    setzeHoehe(KurzeHoehe);
}

void TFrame1::hoheForm(bool)
{
    setzeHoehe(HoheHoehe);
}

void TFrame1::WertAnzeigen(float min, float max, float alarmMin, float alarmMax, float akt,
                           const QString &beschreibung, int modus)
{
    const Messwerte w = Messwerte::gerundet(min, max, alarmMin, alarmMax, akt);
    setBusy(modus == 1);
    m_nadelSichtbar = modus != 1;
    Text4->setVisible(modus != 1);
    setzeBeschriftung(beschreibung);
    m_anzeige = berechneBalken(w);
    Text2->setText(m_anzeige.minText);
    Text3->setText(m_anzeige.maxText);
    Text4->setText(mitEinheit(m_anzeige.wertText));
    update();
}

void TFrame1::paintEvent(QPaintEvent *e)
{
    InstrumentFrame::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(skalaX(), faktorY());
    const QColor grau(QRgb(Farbe::Grau));
    const QColor rot(QRgb(Farbe::Rot));
    const QColor hellgruen(QRgb(Farbe::Hellgruen));
    const double y = 34, h = 17;
    const double x0 = BalkenX0, w = BalkenW;

    // Rectangle9: the alarm frame around the track.
    if (m_anzeige.alarm)
        p.fillRect(QRectF(10, 31, 183, 23), rot);
    // Rectangle6: the track.
    p.setPen(QPen(grau, 0.8));
    p.setBrush(hellgruen);
    p.drawRect(QRectF(x0, y, w, h));
    // Rectangle7 and Rectangle8: alarm zones growing from both ends.
    const double links = std::clamp(m_anzeige.untereZoneBreite, 0.0, w);
    if (links > 0) {
        QLinearGradient g(x0, 0, x0 + links, 0);
        g.setColorAt(0, rot);
        g.setColorAt(0.68, QColor(QRgb(0xFFC2824F)));
        g.setColorAt(1, hellgruen);
        p.setBrush(g);
        p.drawRect(QRectF(x0, y, links, h));
    }
    const double rechts = std::clamp(m_anzeige.obereZoneBreite, 0.0, w);
    if (rechts > 0) {
        const double rx = x0 + w - rechts;
        QLinearGradient g(rx, 0, rx + rechts, 0);
        g.setColorAt(0, hellgruen);
        g.setColorAt(1, rot);
        p.setBrush(g);
        p.drawRect(QRectF(rx, y, rechts, h));
    }
    // Line1: the needle, 3 wide, hidden while busy.
    if (m_nadelSichtbar) {
        const double x = std::clamp(m_anzeige.nadelX, x0, x0 + w);
        p.fillRect(QRectF(x - 1.5, y, 3, h), Qt::black);
    }
}

} // namespace velquor
