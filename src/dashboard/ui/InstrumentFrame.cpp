#include "InstrumentFrame.h"
#include "core/logic/Zahlen.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace velquor {

namespace {

// The click surface: fills the frame beneath all other controls.
class Klickflaeche : public QWidget {
public:
    Klickflaeche(QWidget *parent, std::function<void()> klick) : QWidget(parent), m_klick(std::move(klick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_klick();
    }

private:
    std::function<void()> m_klick;
};

// Captions longer than this are cut for display only; the stored caption stays whole.
constexpr int AnzeigeLaenge = 200;

// A caption that does not fit ends in an ellipsis instead of losing both ends.
class Beschriftung : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const QRect r = contentsRect();
        p.drawText(r, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

} // namespace

Kreisel::Kreisel(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(90);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_schritt = (m_schritt + 1) % 8;
        update();
    });
}

void Kreisel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = std::min(width(), height()) / 2.0;
    p.translate(width() / 2.0, height() / 2.0);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 8; ++i) {
        QColor c(0x60, 0x60, 0x60);
        c.setAlphaF(0.15 + 0.85 * ((i - m_schritt + 8) % 8) / 7.0);
        p.setBrush(c);
        p.save();
        p.rotate(45.0 * i);
        p.drawEllipse(QPointF(0, -r * 0.65), r * 0.16, r * 0.16);
        p.restore();
    }
}

void Kreisel::showEvent(QShowEvent *)
{
    m_timer->start();
}

void Kreisel::hideEvent(QHideEvent *)
{
    m_timer->stop();
}

InstrumentFrame::InstrumentFrame(const FrameKontext &k, int art, double designHoehe, const QString &beschriftungName)
    : QWidget(k.eltern), m_kontext(k), m_art(art), m_designHoehe(designHoehe), m_hoehe(designHoehe)
{
    setAttribute(Qt::WA_Hover, false);
    hide(); // shown once the first layout pass has placed it

    Rectangle1 = new Klickflaeche(this, [this] { Rectangle1Click(); });
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));

    m_beschriftung = new Beschriftung(QStringLiteral("---"), this);
    m_beschriftung->setObjectName(beschriftungName);
    m_beschriftung->setAlignment(Qt::AlignCenter);
    m_beschriftung->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_beschriftung->setFont(QFont(QStringLiteral("Arial")));
    m_beschriftung->setContentsMargins(3, 0, 3, 0);
    legeKind(m_beschriftung, QRectF(1, 1, 205, 26), 11, false);

    AniIndicator1 = new Kreisel(this);
    AniIndicator1->setObjectName(QStringLiteral("AniIndicator1"));
    legeKind(AniIndicator1, QRectF(0, 0, 33, 25), 0, false);
}

QString InstrumentFrame::einheit() const
{
    return m_kontext.einheit ? m_kontext.einheit(owd(), kanal()).trimmed() : QString();
}

QString InstrumentFrame::mitEinheit(const QString &zahl) const
{
    const QString e = einheit();
    return e.isEmpty() ? zahl : zahl + u' ' + e;
}

int InstrumentFrame::owd() const
{
    return ErmittleOwdPar(objectName()) / 256;
}

int InstrumentFrame::kanal() const
{
    return ErmittleOwdPar(objectName()) % 256;
}

bool InstrumentFrame::busy() const
{
    return !AniIndicator1->isHidden();
}

void InstrumentFrame::setzeName(const QString &name)
{
    if (objectName() != name)
        setObjectName(name);
}

void InstrumentFrame::platziere(double sx, double sy, int x, int y)
{
    m_sx = sx;
    m_sy = sy;
    m_x = x;
    m_y = y;
}

void InstrumentFrame::MyShow()
{
    // Background and click surface fill the frame; both follow every resize (resizeEvent).
}

void InstrumentFrame::anwenden()
{
    const QRect soll(m_x, int(rundeGerade(m_y)), int(rundeGerade(RahmenBreite * m_sx)),
                     int(rundeGerade(m_hoehe * m_sy)));
    if (geometry() != soll)
        setGeometry(soll);
    else
        anordnen(); // same size, but the scale of the children may differ
    if (isHidden())
        show();
}

void InstrumentFrame::zerstoere()
{
    hide();
    // Deferred: the frame may be on the call stack of its own event (a click).
    deleteLater();
}

void InstrumentFrame::Rectangle1Click()
{
    const quint16 v = ErmittleOwdPar(objectName());
    if (m_kontext.klick)
        m_kontext.klick(v / 256, v % 256);
}

void InstrumentFrame::lege(QWidget *w, const QRectF &entwurf, double schrift)
{
    legeKind(w, entwurf, schrift, true);
}

void InstrumentFrame::legeKind(QWidget *w, const QRectF &entwurf, double schrift, bool folgtHoehe)
{
    m_kinder.push_back({w, entwurf, schrift, folgtHoehe});
    w->setGeometry(abbilden(entwurf, folgtHoehe).toRect());
}

void InstrumentFrame::setzeHoehe(double h)
{
    m_hoehe = h;
}

void InstrumentFrame::setzeBeschriftung(const QString &text)
{
    const QString kurz = text.left(AnzeigeLaenge);
    if (m_beschriftung->text() != kurz)
        m_beschriftung->setText(kurz);
}

void InstrumentFrame::setBusy(bool b)
{
    AniIndicator1->setVisible(b);
}

double InstrumentFrame::faktorY() const
{
    return m_sy * (proportionaleHoehe() ? m_hoehe / m_designHoehe : 1.0);
}

QRectF InstrumentFrame::abbilden(const QRectF &e, bool folgtHoehe) const
{
    const double fy = folgtHoehe ? faktorY() : m_sy;
    return QRectF(e.x() * m_sx, e.y() * fy, e.width() * m_sx, e.height() * fy);
}

void InstrumentFrame::anordnen()
{
    Rectangle1->setGeometry(rect());
    const double schriftFaktor = std::min(m_sx, m_sy);
    for (const Kind &k : m_kinder) {
        const QRect r = abbilden(k.entwurf, k.folgtHoehe).toRect();
        if (k.w->geometry() != r)
            k.w->setGeometry(r);
        if (k.schrift > 0) {
            const int px = std::max(6, int(std::lround(k.schrift * schriftFaktor)));
            if (k.w->font().pixelSize() != px) {
                QFont f = k.w->font();
                f.setPixelSize(px);
                k.w->setFont(f);
            }
        }
    }
}

void InstrumentFrame::resizeEvent(QResizeEvent *)
{
    anordnen();
}

void InstrumentFrame::paintEvent(QPaintEvent *)
{
    // The background panel, 0.7 opaque over the dashboard.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(0.7);
    p.setPen(QPen(QColor(0xB4, 0xBE, 0xC8), 1));
    p.setBrush(QColor(0xE8, 0xEE, 0xF4));
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
}

} // namespace velquor
