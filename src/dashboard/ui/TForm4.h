#pragma once
// "Dashboard configuration": edits the instrument of one OWD channel. The page follows the
// channel's style (0: the five value styles, 1: digital inputs, 2: device alarm). Not modal; it
// closes on CLOSE and as soon as it loses the focus, and every close saves the channel into the
// dashboard file and reloads the dashboard. It also holds the loader of the dashboard file.

#include "widgets/Fokusverlust.h"
#include "dashboard/logic/DashboardIni.h"
#include "dashboard/logic/KonfigUmgebung.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace velquor {


class Meldungsfenster;
class Verlaufsflaeche;

class TForm4 : public QWidget {
    Q_OBJECT
public:
    TForm4(OwdTabellen &t, KonfigUmgebung &umgebung, Meldungsfenster &meldung, QWidget *parent = nullptr);

    // The window stays above this one.
    void setHauptfenster(QWidget *w) { m_hauptfenster = w; }
    // Colour scheme: the window is filled with ende alone (start is not used here).
    void setFarben(const QColor &start, const QColor &ende);

    // Fills the window for OWD owd, channel kanal, and shows it. Numbers outside 1..30 / 1..8
    // open nothing.
    void MyShow(int owd, int kanal);
    // Rebuilds the instrument settings and list from the dashboard file and lays out again.
    void LadeInstrumenteneinstellungen();
    // Writes the channel being edited.
    void SaveToDashboardIni();

    int KonfigOwdNr = 0;
    int KonfigKanalNr = 0;
    bool StilGeaendert = false;
    bool SichtbarkeitGeaendert = false; // survives the window; the loader clears it

    QStackedWidget *TabControl1 = nullptr;
    QPushButton *Button10 = nullptr; // CLOSE

    // Page 0
    QCheckBox *CheckBox1 = nullptr;  // VISUALIZE THIS PARAMETER
    QLineEdit *Edit1 = nullptr;      // PARAMETER NAME
    QDoubleSpinBox *NumberBox1 = nullptr; // MINIMUM
    QDoubleSpinBox *NumberBox2 = nullptr; // MAXIMUM
    QDoubleSpinBox *NumberBox3 = nullptr; // LOWER ALARM VALUE
    QDoubleSpinBox *NumberBox4 = nullptr; // UPPER ALARM VALUE
    QCheckBox *CheckBox2 = nullptr;  // DRAG INDICATOR MINIMUM
    QCheckBox *CheckBox3 = nullptr;  // DRAG INDICATOR MAXIMUM
    QRadioButton *RadioButton1 = nullptr; // BAR
    QRadioButton *RadioButton2 = nullptr; // LCD
    QRadioButton *RadioButton3 = nullptr; // GAUGE
    QRadioButton *RadioButton4 = nullptr; // BAR CHART
    QRadioButton *RadioButton5 = nullptr; // TREND

    // Page 1
    QCheckBox *CheckBox4 = nullptr;  // VISUALIZE THIS PARAMETER
    QLineEdit *Edit2 = nullptr;      // PARAMETER NAME
    std::array<QLineEdit *, 8> eingangName{};   // DIGITAL INPUT 1..8 (Edit3..Edit10)
    std::array<QCheckBox *, 8> alarmLow{};      // CheckBox5..12
    std::array<QCheckBox *, 8> alarmHigh{};     // CheckBox13..20

    // Page 2
    QCheckBox *CheckBox21 = nullptr; // VISUALIZE THIS PARAMETER
    QLineEdit *Edit11 = nullptr;     // PARAMETER NAME
    QCheckBox *CheckBox22 = nullptr; // ALARM OWD NOT PRESENT
    QCheckBox *CheckBox23 = nullptr; // ALARM OWD VOLTAGE

    // The selected style 1..5 of page 0.
    int gewaehlterStil() const;

public slots:
    void Button10Click();
    void CheckBox1Click();
    void RadioButtonEreignisse();
    void FormDeactivate();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *bauSeite0();
    QWidget *bauSeite1();
    QWidget *bauSeite2();
    void FormShow();
    void FormClose();

    OwdTabellen &m_t;
    KonfigUmgebung &m_umgebung;
    Meldungsfenster &m_meldung;
    QWidget *m_hauptfenster = nullptr;
    Verlaufsflaeche *m_hintergrund = nullptr;
    Fokusverlust m_fokus{this, [this] { FormDeactivate(); }};
};

} // namespace velquor
