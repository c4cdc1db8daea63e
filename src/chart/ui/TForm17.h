#pragma once
// The chart lines window: twenty rows (shown, OWD, channel, colour, right scale), help lines,
// scaling, points per page, 3D view and LOAD CHART DEFAULT SETTING. Its controls show the line
// settings of Chartlines and write every user change straight into them, so the chart follows at
// once. It closes when it loses the focus and saves the settings file on every close.

#include "widgets/Fokusverlust.h"
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace velquor {

class Chartlines;

class TForm17 : public QWidget {
    Q_OBJECT
public:
    explicit TForm17(Chartlines &chartlines, QWidget *parent = nullptr);

    // Loads the settings (file of the connected controller, else the shipped defaults).
    void MyShow();
    void MyInit();
    QString Componente(const QString &Form, const QString &Komponententyp, const QString &KomponentenNr, int Wert);
    // Gradient of Rectangle26, Rectangle1..3: start at the top, ende at the bottom.
    void setFarben(const QColor &start, const QColor &ende);

    void Button1Click();  // LOAD CHART DEFAULT SETTING
    void Button17Click(); // CLOSE

    QComboBox *comboBox(int nr) const { return m_combo[nr]; }
    QComboBox *colorComboBox(int nr) const { return m_farbe[nr]; }
    QCheckBox *checkBox(int nr) const { return m_check[nr]; }
    QLineEdit *edit(int nr) const { return m_edit[nr]; }
    QPushButton *Button1 = nullptr;
    QPushButton *Button17 = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void baueZeilen(QWidget *flaeche);
    void baueUntenteil();
    void verbindeEinstellungen();

    Chartlines &m_c;
    std::array<QComboBox *, 41> m_combo{};
    std::array<QComboBox *, 21> m_farbe{};
    std::array<QCheckBox *, 46> m_check{};
    std::array<QLineEdit *, 6> m_edit{};
    std::array<QWidget *, 4> m_verlauf{}; // Rectangle26, Rectangle1, Rectangle2, Rectangle3
    bool m_zentriert = false;

    // Closes once the focus went elsewhere, not while one of its own lists is open.
    Fokusverlust m_fokus{this, {}, Fokusverlust::Pruefung::NachListe};
};

} // namespace velquor
