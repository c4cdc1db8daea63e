#include "HistorieLegende.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <array>

namespace velquor::historie {

namespace {

constexpr int kRolleSchluessel = Qt::UserRole + 1;
constexpr int kSpalten = 6;

QIcon farbmarke(const QColor &farbe, bool sichtbar)
{
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter maler(&p);
    maler.setPen(QPen(farbe, 1));
    maler.setBrush(sichtbar ? QBrush(farbe) : QBrush());
    maler.drawRect(1, 5, 12, 4);
    return QIcon(p);
}

std::array<QString, kSpalten> felder(const LegendenZeile &z)
{
    return {z.name, z.einheit, z.aktuell, z.min, z.max, z.mittel};
}

} // namespace

QStringList legendenSpalten()
{
    return {QStringLiteral("Line"), QStringLiteral("Unit"), QStringLiteral("Current"), QStringLiteral("Min"),
            QStringLiteral("Max"), QStringLiteral("Mean")};
}

HistorieLegende::HistorieLegende(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("legende"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setColumnCount(kSpalten);
    setHeaderLabels(legendenSpalten());
    headerItem()->setToolTip(2, QStringLiteral("The last value in the shown range"));
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int s = 1; s < kSpalten; ++s)
        header()->setSectionResizeMode(s, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setToolTip(QStringLiteral("Click a line to hide or show it"));
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { schalte(item); });
}

void HistorieLegende::fuelle(QTreeWidgetItem *item, const LegendenZeile &z)
{
    const auto f = felder(z);
    for (int s = 0; s < kSpalten; ++s) {
        item->setText(s, f[size_t(s)]);
        item->setForeground(s, z.sichtbar ? palette().color(QPalette::Text) : palette().color(QPalette::PlaceholderText));
        if (s >= 2)
            item->setTextAlignment(s, Qt::AlignRight | Qt::AlignVCenter);
    }
    item->setIcon(0, farbmarke(z.farbe, z.sichtbar));
    item->setData(0, kRolleSchluessel, z.schluessel);
}

void HistorieLegende::setzeZeilen(const std::vector<LegendenZeile> &zeilen)
{
    bool gleicheZeilen = int(zeilen.size()) == topLevelItemCount();
    for (size_t i = 0; gleicheZeilen && i < zeilen.size(); ++i)
        gleicheZeilen = zeilen[i].schluessel == m_zeilen[i].schluessel;
    if (!gleicheZeilen) {
        clear();
        for (size_t i = 0; i < zeilen.size(); ++i)
            new QTreeWidgetItem(this);
    }
    for (size_t i = 0; i < zeilen.size(); ++i)
        if (!gleicheZeilen || !(zeilen[i] == m_zeilen[i]))
            fuelle(topLevelItem(int(i)), zeilen[i]);
    m_zeilen = zeilen;
}

int HistorieLegende::zeileVon(int schluessel) const
{
    for (size_t i = 0; i < m_zeilen.size(); ++i)
        if (m_zeilen[i].schluessel == schluessel)
            return int(i);
    return -1;
}

void HistorieLegende::schalte(QTreeWidgetItem *item)
{
    const int i = item ? indexOfTopLevelItem(item) : -1;
    if (i < 0 || size_t(i) >= m_zeilen.size())
        return;
    LegendenZeile &z = m_zeilen[size_t(i)];
    z.sichtbar = !z.sichtbar;
    fuelle(item, z);
    emit umgeschaltet(z.schluessel, z.sichtbar);
}

void HistorieLegende::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space && currentItem()) {
        schalte(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(e);
}

int legendenHoehe(const QFontMetrics &fm, size_t zeilen)
{
    return zeilen == 0 ? 0 : int(zeilen + 1) * (fm.height() + 4) + 8;
}

void zeichneLegende(QPainter &p, const QRect &bereich, const std::vector<LegendenZeile> &zeilen)
{
    std::vector<const LegendenZeile *> sichtbar;
    for (const LegendenZeile &z : zeilen)
        if (z.sichtbar)
            sichtbar.push_back(&z);
    if (sichtbar.empty())
        return;
    const QFontMetrics fm = p.fontMetrics();
    QFont fett = p.font();
    fett.setBold(true);
    const QFontMetrics fmFett(fett, p.device());
    const int zeile = fm.height() + 4;
    const int marke = 24;
    const QStringList titel = legendenSpalten();
    // Each column as wide as its widest text; the name column takes what is left.
    std::array<int, kSpalten> breite{};
    for (int s = 0; s < kSpalten; ++s) {
        breite[size_t(s)] = fmFett.horizontalAdvance(titel[s]);
        for (const LegendenZeile *z : sichtbar)
            breite[size_t(s)] = std::max(breite[size_t(s)], fm.horizontalAdvance(felder(*z)[size_t(s)]));
        breite[size_t(s)] += 2; // whole pixels round down
    }
    const int abstand = 16;
    int rest = bereich.width() - 2 * 8 - marke; // 8 pixels either side
    for (int s = 1; s < kSpalten; ++s)
        rest -= breite[size_t(s)] + abstand;
    breite[0] = std::max(rest, 80);

    p.save();
    p.setClipRect(bereich);
    int y = bereich.top() + 4;
    const QFont normal = p.font();
    const auto zeichneZeile = [&](const std::array<QString, kSpalten> &texte, bool kopf) {
        p.setFont(kopf ? fett : normal);
        const QFontMetrics &masse = kopf ? fmFett : fm;
        int x = bereich.left() + 8 + marke;
        for (int s = 0; s < kSpalten; ++s) {
            const QRect r(x, y, breite[size_t(s)], zeile);
            const int ausrichtung = (s >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            p.drawText(r, ausrichtung, masse.elidedText(texte[size_t(s)], Qt::ElideRight, breite[size_t(s)]));
            x += breite[size_t(s)] + abstand;
        }
        y += zeile;
    };
    p.setPen(Qt::black);
    zeichneZeile({titel[0], titel[1], titel[2], titel[3], titel[4], titel[5]}, true);
    for (const LegendenZeile *z : sichtbar) {
        p.fillRect(QRect(bereich.left() + 8, y + zeile / 2 - 2, marke - 6, 4), z->farbe);
        p.setPen(Qt::black);
        zeichneZeile(felder(*z), false);
    }
    p.restore();
}

} // namespace velquor::historie
