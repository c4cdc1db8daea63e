#pragma once
// The controls of the chart lines window as plain values: they are the live line settings. The
// window shows them and writes user changes into them; the recorder and the loader read and set
// them. A change notifies exactly as a user change does, and only when the value really changes.
//
// Controls keep their window names: ComboBox1..40 (OWD and channel choices), ColorComboBox1..20,
// CheckBox1..45 and Edit1..5. Lines 1-4 and 5-20 use different number ranges (linie* below).

#include <QObject>
#include <QString>
#include <array>

namespace velquor {

class LinienEinstellungen : public QObject {
    Q_OBJECT
public:
    static constexpr int Linien = 20;
    static constexpr int ComboBoxen = 40;
    static constexpr int ColorComboBoxen = 20;
    static constexpr int CheckBoxen = 45;
    static constexpr int Edits = 5;
    static constexpr int OwdEintraege = 31;   // "OFF", "OWD1" .. "OWD30"
    static constexpr int KanalEintraege = 7;  // "", "_1" .. "_6"

    // Controls of line 1..20.
    static int owdCombo(int linie) { return linie <= 4 ? 2 * linie + 31 : 2 * linie - 9; }
    static int kanalCombo(int linie) { return linie <= 4 ? 2 * linie + 32 : 2 * linie - 8; }
    static int farbCombo(int linie) { return linie <= 4 ? linie + 16 : linie - 4; }
    static int zeigenCheck(int linie) { return linie <= 4 ? linie + 36 : linie + 12; }
    static int rechtsCheck(int linie) { return linie <= 4 ? linie + 40 : linie - 4; }
    // Line of a control, 0 when the control belongs to no line.
    static int linieVonCombo(int nr);
    static int linieVonFarbCombo(int nr);
    static int linieVonZeigenCheck(int nr);
    static int linieVonRechtsCheck(int nr);
    static bool istOwdCombo(int nr) { return nr % 2 == 1; }
    static int eintraege(int comboNr) { return istOwdCombo(comboNr) ? OwdEintraege : KanalEintraege; }
    static QString eintragText(int comboNr, int index);

    explicit LinienEinstellungen(QObject *parent = nullptr);

    // Selected item, -1 when none. Setting an index outside the items selects none.
    int comboIndex(int nr) const { return m_combo[nr]; }
    void setComboIndex(int nr, int index);
    // Chosen colour, 0 (the null colour) when none. A colour outside the colour table leaves
    // the choice unchanged.
    quint32 farbe(int nr) const;
    int farbTabellenIndex(int nr) const { return m_farbe[nr]; }
    void setFarbe(int nr, quint32 argb);
    void setFarbTabellenIndex(int nr, int index);
    bool check(int nr) const { return m_check[nr]; }
    void setCheck(int nr, bool an);
    const QString &edit(int nr) const { return m_edit[nr]; }
    void setEdit(int nr, const QString &text);

    // The line view of the same controls.
    int owdWahl(int linie) const { return m_combo[owdCombo(linie)]; }
    int kanalWahl(int linie) const { return m_combo[kanalCombo(linie)]; }
    quint32 linienFarbe(int linie) const { return farbe(farbCombo(linie)); }
    bool gezeigt(int linie) const { return m_check[zeigenCheck(linie)]; }
    bool rechts(int linie) const { return m_check[rechtsCheck(linie)]; }

    // Reads or sets one control by kind and number; acts only for Form "17". Reading kinds:
    // "GetComboBoxItemIndex", "ComboBox" (item text), "ColorComboBox" (signed decimal colour),
    // "CheckBox" ("1"/"0"). Setting kinds, which give an empty result: "SetComboBoxItemIndex",
    // "CheckBoxChecked". An unknown kind or control gives an empty result.
    QString Componente(const QString &Form, const QString &Komponententyp, const QString &KomponentenNr,
                       int Wert);

signals:
    void comboBoxChange(int nr);
    void colorComboBoxChange(int nr);
    void checkBoxChange(int nr);
    void editChange(int nr);

private:
    std::array<int, ComboBoxen + 1> m_combo;
    std::array<int, ColorComboBoxen + 1> m_farbe;
    std::array<bool, CheckBoxen + 1> m_check{};
    std::array<QString, Edits + 1> m_edit{};
};

} // namespace velquor
