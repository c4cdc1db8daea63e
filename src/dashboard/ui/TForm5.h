#pragma once
// "Dashboard Settings": how the instruments are arranged, whether a new row starts when the
// device or parameter changes, whether the instruments scale with the window, and their size.
// The controls are the settings; each change goes straight into the dashboard's settings. They
// are kept per controller in section "Allgemein" of its dashboard file. Not modal; it closes on
// CLOSE and as soon as it loses the focus, and every close saves.

#include "widgets/Fokusverlust.h"
#include "dashboard/logic/DashboardEinstellungen.h"
#include "core/logic/OwdTabellen.h"

#include <QSizeF>
#include <QWidget>
#include <functional>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QSlider;

namespace velquor {


class Meldungsfenster;
class Verlaufsflaeche;
struct Layoutzustand;

class TForm5 : public QWidget {
    Q_OBJECT
public:
    // What the window does to the dashboard.
    struct Anbindung {
        std::function<void()> FramesAktualisieren;
        std::function<void()> AlleFramesLoeschen;
        std::function<void()> LadeInstrumenteneinstellungen;
        std::function<QSizeF()> flaeche;             // size of the dashboard area now
        std::function<void(QSizeF)> referenzgroesse; // AktiviertX, AktiviertY
        Layoutzustand *layout = nullptr;             // the dashboard layout's scale and delay
    };

    // Loads the controls (FormCreate): the serial key is usually not known yet, so this reads
    // "Dashboard.ini" of the data folder or the shipped default.
    TForm5(OwdTabellen &t, DashboardEinstellungen &einstellungen, Meldungsfenster &meldung, QWidget *parent = nullptr);

    void setAnbindung(Anbindung a) { m_anbindung = std::move(a); }
    // The window stays above this one and is centred on it.
    void setHauptfenster(QWidget *w) { m_hauptfenster = w; }
    // Colour scheme: the window is filled with ende alone (start is not used here).
    void setFarben(const QColor &start, const QColor &ende);
    // Shows the window as it is; showing does not reload.
    void MyShow();

    // The controller's file, else the shipped default; neither: a message, controls unchanged.
    void ReadIniEinstellungen();
    // Into the controller's file, while the folder exists and the serial key is known.
    void WriteIniEinstellungen();

    QRadioButton *RadioButton4 = nullptr; // ARRANGEMENT BY DEVICE
    QRadioButton *RadioButton5 = nullptr; // ARRANGEMENT ACCORDING TO THE SAME PARAMETERS
    QCheckBox *CheckBox1 = nullptr;       // BREAK AFTER CHANGE
    QCheckBox *CheckBox9 = nullptr;       // INSTRUMENT SCALING
    QSlider *TrackBar1 = nullptr;         // INSTRUMENT SIZE
    QPushButton *Button1 = nullptr;       // LOAD DASHBOARD DEFAULT SETTING
    QPushButton *Button10 = nullptr;      // CLOSE

    // The settings as the controls show them.
    DashboardEinstellungen ausSteuerelementen() const;

public slots:
    void RadioButton4Click();
    void RadioButton5Click();
    void CheckBox1Click();
    void CheckBox9Click(bool an);
    void CheckBox9Change(bool an);
    void TrackBar1Change();
    void Button1Click();
    void Button10Click();
    void FormDeactivate();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void uebernehmen();
    void spaeterNeuAnordnen();
    void FormClose();

    OwdTabellen &m_t;
    DashboardEinstellungen &m_einstellungen;
    Meldungsfenster &m_meldung;
    Anbindung m_anbindung;
    QWidget *m_hauptfenster = nullptr;
    Verlaufsflaeche *m_hintergrund = nullptr;
    Fokusverlust m_fokus{this, [this] { FormDeactivate(); }};
};

} // namespace velquor
