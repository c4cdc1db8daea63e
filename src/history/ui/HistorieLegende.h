#pragma once
// The legend under the history chart: one row per line (per input of a digital-input channel)
// with its colour, name, unit, and the last, lowest, highest and mean value of the shown range.
// Clicking a row hides its line, clicking again shows it. The same rows are drawn into exported
// pictures.

#include <QColor>
#include <QString>
#include <QTreeWidget>
#include <vector>

class QPainter;

namespace velquor::historie {

struct LegendenZeile {
    int schluessel = 0; // which line (see HistorieFenster)
    QColor farbe;
    QString name, einheit, aktuell, min, max, mittel;
    bool sichtbar = true;
    bool operator==(const LegendenZeile &) const = default;
};

class HistorieLegende : public QTreeWidget {
    Q_OBJECT
public:
    explicit HistorieLegende(QWidget *parent = nullptr);

    // Rows in this order; a row keeps its place and selection when only its texts change.
    void setzeZeilen(const std::vector<LegendenZeile> &zeilen);
    const std::vector<LegendenZeile> &zeilen() const { return m_zeilen; }
    // The row of a line, -1 when it has none.
    int zeileVon(int schluessel) const;

signals:
    void umgeschaltet(int schluessel, bool sichtbar);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void schalte(QTreeWidgetItem *item);
    void fuelle(QTreeWidgetItem *item, const LegendenZeile &z);

    std::vector<LegendenZeile> m_zeilen;
};

// The column titles, as shown and exported.
QStringList legendenSpalten();
// Height the rows take in a picture, with a line of column titles.
int legendenHoehe(const QFontMetrics &fm, size_t zeilen);
// Draws the visible rows as a table into bereich (a colour mark, then the columns).
void zeichneLegende(QPainter &p, const QRect &bereich, const std::vector<LegendenZeile> &zeilen);

} // namespace velquor::historie
