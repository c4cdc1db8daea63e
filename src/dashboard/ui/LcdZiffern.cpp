#include "LcdZiffern.h"
#include "dashboard/logic/HalteRegeln.h"

#include <QPainter>
#include <cmath>

namespace velquor {

namespace {
// Fewer digits would make the numbers jump in size as values grow and shrink.
constexpr int MindestZiffern = 5;
} // namespace

LcdZiffern::LcdZiffern(QWidget *parent) : QLCDNumber(parent), m_unbeleuchtet(new QLCDNumber(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QLCDNumber *l : {static_cast<QLCDNumber *>(this), m_unbeleuchtet}) {
        l->setFrameShape(QFrame::NoFrame);
        l->setSegmentStyle(QLCDNumber::Flat);
        l->setSmallDecimalPoint(true);
        l->setDigitCount(MindestZiffern);
    }
    m_unbeleuchtet->hide();
    QPalette pal = m_unbeleuchtet->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(Farbe::Mattgrau));
    m_unbeleuchtet->setPalette(pal);
    zeige(0, Farbe::Mattgrau);
}

QString LcdZiffern::format(float wert)
{
    if (!std::isfinite(wert))
        wert = 0;
    QString s = QString::number(double(wert), 'f', 2);
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}

void LcdZiffern::zeige(float wert, quint32 farbe)
{
    const QString text = format(wert);
    if (text == m_text && farbe == m_farbe)
        return;
    m_wert = wert;
    m_farbe = farbe;
    m_text = text;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(farbe));
    setPalette(pal);
    // The small decimal point takes no digit of its own.
    const int ziffern = int(text.size()) - 1;
    const int stellen = std::max(MindestZiffern, ziffern);
    setDigitCount(stellen);
    display(text);
    // An 8 lights every segment of a place; the point stays where the value has it.
    QString alle(stellen - ziffern, QLatin1Char('8'));
    for (QChar c : text)
        alle += c == QLatin1Char('.') ? c : QLatin1Char('8');
    if (alle != m_muster) {
        m_muster = alle;
        m_unbeleuchtet->setDigitCount(stellen);
        m_unbeleuchtet->display(alle);
        m_unbeleuchtetBild = QPixmap();
    }
}

void LcdZiffern::resizeEvent(QResizeEvent *e)
{
    QLCDNumber::resizeEvent(e);
    m_unbeleuchtet->resize(size());
    m_unbeleuchtetBild = QPixmap();
}

const QPixmap &LcdZiffern::unbeleuchtetBild()
{
    // Drawn into a picture of its own: the hidden number cannot paint into this widget's painter.
    const qreal dpr = devicePixelRatioF();
    if (m_unbeleuchtetBild.isNull() || m_unbeleuchtetBild.devicePixelRatio() != dpr) {
        m_unbeleuchtetBild = QPixmap(size() * dpr);
        m_unbeleuchtetBild.setDevicePixelRatio(dpr);
        m_unbeleuchtetBild.fill(Qt::transparent);
        m_unbeleuchtet->render(&m_unbeleuchtetBild, QPoint(), QRegion(), QWidget::RenderFlags());
    }
    return m_unbeleuchtetBild;
}

void LcdZiffern::paintEvent(QPaintEvent *e)
{
    {
        QPainter p(this);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, QColor::fromRgba(Farbe::Mattgrau));
        p.setPen(QPen(QColor::fromRgba(Farbe::Mattgrau), 1));
        p.setBrush(g);
        p.drawRect(r);
        p.drawPixmap(0, 0, unbeleuchtetBild());
    }
    QLCDNumber::paintEvent(e);
}

} // namespace velquor
