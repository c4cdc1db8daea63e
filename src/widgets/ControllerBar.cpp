/*
 * Builds a scrolling row of buttons and keeps it in step with the entries it is given. setEntries
 * fills the buttons in place, shows as many as there are entries and adjusts the height. A click
 * travels out as chosen(index) and changes nothing here; the mark moves when the owner calls
 * setShown. Arrow keys go from the button to the bar through the weiter signal, because the bar
 * alone knows the neighbours and the scroll area. Button indices and entry indices are the same,
 * which holds because buttons are appended and not removed.
 */
#include "widgets/ControllerBar.h"
#include "widgets/Fensterhilfen.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velquor {

namespace {
// Used both for the buttons' size and for the height of the scroll area; the two must agree, since
// the vertical scroll bar is off and a taller row would be cut.
constexpr int KnopfHoehe = 42;
constexpr int KnopfMinBreite = 130;
constexpr int KnopfMaxBreite = 260;
constexpr int Rand = 5;
// Shared by sizeHint and paintEvent, so that the width is measured in the font the label is drawn
// in.
QFont labelSchrift()
{
    QFont f = arial(12);
    f.setBold(true);
    return f;
}
} // namespace

ControllerKnopf::ControllerKnopf(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ControllerKnopf::setEntry(const ControllerBarState::Entry &e)
{
    if (e == m_entry)
        return;
    // The size hint depends on these two texts alone, so a change of role or tool tip needs a
    // repaint but no new layout.
    const bool breiter = e.label != m_entry.label || e.text != m_entry.text;
    m_entry = e;
    setText(e.label);
    setToolTip(e.toolTip);
    setAccessibleName(e.label + QStringLiteral(", ") + e.text);
    setAccessibleDescription(e.toolTip);
    if (breiter)
        updateGeometry();
    update();
}

void ControllerKnopf::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    update();
}

QSize ControllerKnopf::sizeHint() const
{
    const int label = QFontMetrics(labelSchrift()).horizontalAdvance(m_entry.label);
    const int text = QFontMetrics(arial(11)).horizontalAdvance(m_entry.text);
    // The 24 px cover the 9 px paintEvent leaves free on either side, and a little more. A text of
    // 100 px gives 124 and is raised to 130; one of 300 px is held at 260, and paintEvent then
    // shortens it.
    return {qBound(KnopfMinBreite, qMax(label, text) + 24, KnopfMaxBreite), KnopfHoehe};
}

std::pair<QColor, QColor> ControllerKnopf::farben(ControllerBarState::Role role)
{
    using R = ControllerBarState::Role;
    switch (role) {
    case R::Good:
        return {QColor(0xB8, 0xE0, 0xA0), QColor(0x60, 0xA6, 0x43)};
    case R::Warning:
        return {QColor(0xFF, 0xE9, 0xA0), QColor(0xF0, 0xC0, 0x40)};
    case R::Lost:
        return {QColor(0xFF, 0xC0, 0x90), QColor(0xE8, 0x78, 0x2A)};
    case R::Alarm: // the ALARMS field's colours
        return {QColor(0xFF, 0xC8, 0xC8), QColor(0xF0, 0x88, 0x88)};
    case R::AlarmNew:
        return {QColor(0xFF, 0x70, 0x70), QColor(0xD0, 0x10, 0x10)};
    case R::Quiet:
        break;
    }
    // Quiet ends up here, as would a value outside the enum, so a pair is returned in either case.
    return {QColor(0xE0, 0xE0, 0xE0), QColor(0xB0, 0xB0, 0xB0)};
}

void ControllerKnopf::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto [oben, unten] = farben(m_entry.role);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, isDown() ? unten : oben);
    g.setColorAt(1, unten);
    // The pen is centred on the outline: half a pixel inwards keeps a 1 px line inside the widget,
    // and the 2 px line of the shown button needs another half.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(g);
    p.setPen(QPen(m_shown ? QColor(20, 40, 70) : QColor(0, 0, 0, 90), m_shown ? 2 : 1));
    p.drawRoundedRect(m_shown ? r.adjusted(0.5, 0.5, -0.5, -0.5) : r, 4, 4);
    if (m_shown) {
        // The shown controller: a dark bar along the bottom edge, as a tab would have.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 40, 70));
        p.drawRoundedRect(QRectF(6, height() - 5, width() - 12, 2.5), 1.25, 1.25);
    }
    if (hasFocus()) {
        // Two pens, so the outline shows on light and dark colours alike.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 3));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 3, 3);
        p.setPen(QPen(QColor(0, 90, 200), 1.5));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 3, 3);
    }
    // The label on the upper line, the state below it, both clear of the mark at the bottom.
    const QRect innen = rect().adjusted(9, 4, -9, -7);
    const int mitte = innen.top() + innen.height() / 2;
    p.setPen(QColor(20, 20, 20));
    p.setFont(labelSchrift());
    p.drawText(QRect(innen.left(), innen.top(), innen.width(), mitte - innen.top()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(m_entry.label, Qt::ElideMiddle, innen.width()));
    p.setFont(arial(11));
    p.drawText(QRect(innen.left(), mitte, innen.width(), innen.bottom() + 1 - mitte), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(m_entry.text, Qt::ElideRight, innen.width()));
}

void ControllerKnopf::keyPressEvent(QKeyEvent *e)
{
    // QAbstractButton presses on Space by itself but not on these keys; click() sends them down
    // the same path as the mouse. The arrow keys must return as well, or the base class would move
    // the focus in its own way.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    // Left and Right go to the next button; the bar moves the focus and scrolls it into view.
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
        emit weiter(e->key() == Qt::Key_Left ? -1 : 1);
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

ControllerBar::ControllerBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("controllerBar"));
    auto *aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    m_flaeche = new Verlaufsflaeche(this);
    m_flaeche->setFarben(QColor(0xE4, 0xEA, 0xF0), QColor(0xC8, 0xD2, 0xDC));
    aussen->addWidget(m_flaeche);
    auto *innen = new QVBoxLayout(m_flaeche);
    innen->setContentsMargins(Rand, Rand, Rand, Rand);

    m_rollen = new QScrollArea(m_flaeche);
    m_rollen->setFrameShape(QFrame::NoFrame);
    m_rollen->setWidgetResizable(true);
    m_rollen->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_rollen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rollen->setFocusPolicy(Qt::NoFocus);
    m_rollen->viewport()->setAutoFillBackground(false);
    auto *reihe = new QWidget(m_rollen);
    m_reihe = new QHBoxLayout(reihe);
    m_reihe->setContentsMargins(0, 0, 0, 0);
    m_reihe->setSpacing(6);
    // The stretch stays last, because knoepfeBis inserts each button before it; it takes the spare
    // width and keeps the buttons at the left.
    m_reihe->addStretch(1);
    m_rollen->setWidget(reihe);
    // The buttons for as many controllers as the settings can name are made now, hidden, so they
    // stand in the window's Tab order where the bar is; entries only show and fill them.
    knoepfeBis(ControllerListe::MaxController);
    reihe->setAutoFillBackground(false); // the bar's gradient shows through (setWidget turns it on)
    innen->addWidget(m_rollen);
    passeHoeheAn();
    setVisible(false);
}

// Needs the row widget already set in m_rollen, as the buttons become its children. The clicked
// handler captures i by value, so reordering or removing buttons would make chosen report the
// wrong controller.
void ControllerBar::knoepfeBis(int anzahl)
{
    while (m_knoepfe.size() < anzahl) {
        const int i = int(m_knoepfe.size());
        auto *k = new ControllerKnopf(m_rollen->widget());
        k->setObjectName(QStringLiteral("controllerEntry%1").arg(i + 1));
        k->setVisible(false);
        m_reihe->insertWidget(i, k);
        connect(k, &QAbstractButton::clicked, this, [this, i] { emit chosen(i); });
        connect(k, &ControllerKnopf::weiter, this, [this, k](int schritt) { weiter(k, schritt); });
        m_knoepfe << k;
    }
}

void ControllerBar::setEntries(const QList<ControllerBarState::Entry> &entries)
{
    knoepfeBis(int(entries.size()));
    m_anzahl = int(entries.size());
    // Runs over the hidden buttons too, so that those left from a longer list disappear; they keep
    // their old entry until they are used again.
    for (int i = 0; i < m_knoepfe.size(); ++i) {
        if (i < m_anzahl)
            m_knoepfe[i]->setEntry(entries[i]);
        m_knoepfe[i]->setVisible(i < m_anzahl);
    }
    setVisible(m_anzahl > 1);
    passeHoeheAn();
}

// Emits nothing, so the owner can call it in answer to chosen without a loop. An index outside the
// row leaves no button marked.
void ControllerBar::setShown(int index)
{
    m_shown = index;
    for (int i = 0; i < m_knoepfe.size(); ++i)
        m_knoepfe[i]->setShown(i == index);
}

void ControllerBar::weiter(ControllerKnopf *von, int schritt)
{
    const int jetzt = int(m_knoepfe.indexOf(von));
    if (jetzt < 0)
        return;
    // Stops at the ends instead of wrapping: with 3 entries, Right on index 2 gives 3 and is held
    // at 2. The bound is m_anzahl, not the list's size, since the buttons after it are hidden.
    ControllerKnopf *ziel = m_knoepfe[qBound(0, jetzt + schritt, m_anzahl - 1)];
    ziel->setFocus(Qt::TabFocusReason);
    m_rollen->ensureWidgetVisible(ziel, 0, 0);
}

void ControllerBar::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    passeHoeheAn();
}

// Called whenever the entries or the bar's width change, as either can decide whether the row
// fits. Ten buttons of 130 px with nine gaps of 6 need 1354 px: at 1200 the scroll bar's height is
// added, at 1400 it is not.
void ControllerBar::passeHoeheAn()
{
    // Room for the scroll bar only while the row is wider than the bar.
    const bool zuBreit = m_rollen->widget()->minimumSizeHint().width() > m_rollen->width();
    const int leiste = zuBreit ? m_rollen->horizontalScrollBar()->sizeHint().height() : 0;
    m_rollen->setFixedHeight(KnopfHoehe + leiste);
}

} // namespace velquor
