#pragma once
// The OWD page: the device list reported by the controller and the info panel with the raw
// values of the selected device.

#include "OwdInfoTafel.h"

#include <QWidget>
#include <functional>
#include <array>

class QListWidget;
class QLabel;
class QPushButton;

namespace velquor {

class OwdSeite : public QWidget {
    Q_OBJECT
public:
    explicit OwdSeite(QWidget *parent = nullptr);

    QListWidget *ListBox1 = nullptr;
    QPushButton *Button20 = nullptr;
    // CALIBRATION of the selected device; enabled while a device is selected.
    QPushButton *kalibrierKnopf = nullptr;
    // Row k (1..8): caption Text103.., value text Text111.., "VISUALISATION SETTINGS" button.
    std::array<QLabel *, 9> zeilenText{};
    std::array<QLabel *, 9> wertText{};
    std::array<QPushButton *, 9> knopf{};

    // Appends a device item in Arial 12, black, not bold.
    void eintragAnhaengen(const QString &text);
    // Empties the panel: rows disabled, values "-", buttons disabled, its texts "0".
    void panelLeeren();
    void zeileAktivieren(int zeile, bool knopfAuch);
    void wertSetzen(int zeile, const QString &text); // only while the row is enabled
    void setFarben(QColor oben, QColor unten);
    // The selected device and the texts its panel shows.
    OwdInfoTafel &tafel() { return m_tafel; }
    const OwdInfoTafel &tafel() const { return m_tafel; }
    // Greys out the items of devices for which hinweis gives a text (shown as the tool tip).
    void markiereNichtAktuell(const std::function<QString(int owd)> &hinweis);

signals:
    void aktualisieren();                     // Button20
    void auswahl(const QString &eintrag);     // a selected item's text
    void einstellungen(int kanal);            // the button of row kanal
    void kalibrierungAngefragt();             // CALIBRATION

private:
    QWidget *m_hintergrund = nullptr;
    OwdInfoTafel m_tafel;
};

} // namespace velquor
