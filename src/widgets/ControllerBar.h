#pragma once
// The main window's controller bar: a row of buttons above the pages, one per configured
// controller, each with its label and its state in the state's colours; the shown controller is
// marked. A click, Space or Enter on a button emits chosen(index); Left and Right move between the
// buttons. With one controller or none the bar hides itself, and the window looks as without it.

#include "core/logic/ControllerBarState.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>
#include <utility>

class QHBoxLayout;
class QScrollArea;

namespace velquor {

class Verlaufsflaeche;

// One entry of the bar.
class ControllerKnopf : public QAbstractButton {
    Q_OBJECT
public:
    explicit ControllerKnopf(QWidget *parent = nullptr);
    void setEntry(const ControllerBarState::Entry &e);
    const ControllerBarState::Entry &entry() const { return m_entry; }
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    QSize sizeHint() const override;

    // The gradient of a colour role: top and bottom.
    static std::pair<QColor, QColor> farben(ControllerBarState::Role role);

signals:
    // Left (-1) or Right (+1) was pressed on this button.
    void weiter(int schritt);

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    ControllerBarState::Entry m_entry;
    bool m_shown = false;
};

class ControllerBar : public QWidget {
    Q_OBJECT
public:
    explicit ControllerBar(QWidget *parent = nullptr);

    // One button per entry, in order. The buttons are kept: an update changes their texts and
    // colours in place (the keyboard focus stays where it is), fewer entries hide the rest.
    // The bar is hidden while there are fewer than two.
    void setEntries(const QList<ControllerBarState::Entry> &entries);
    // The controller whose pages the window shows; its button is marked.
    void setShown(int index);
    int shown() const { return m_shown; }
    int count() const { return m_anzahl; }
    ControllerKnopf *knopf(int index) const { return index < m_anzahl ? m_knoepfe.value(index) : nullptr; }

signals:
    void chosen(int index);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void weiter(ControllerKnopf *von, int schritt);
    void passeHoeheAn();
    void knoepfeBis(int anzahl);
    Verlaufsflaeche *m_flaeche = nullptr;
    QScrollArea *m_rollen = nullptr;
    QHBoxLayout *m_reihe = nullptr;
    QList<ControllerKnopf *> m_knoepfe; // made up front; the first m_anzahl are shown
    int m_anzahl = 0;
    int m_shown = 0;
};

} // namespace velquor
