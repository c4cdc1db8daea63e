#pragma once
// The controller window: how to reach the controller (Ethernet or a serial port, address, port),
// CONNECT, the network configuration tool, and the controller's identity. Not modal; it closes
// itself when it loses the focus and saves its link settings on every close.

#include "widgets/Fokusverlust.h"
#include "link/logic/ControllerFenster.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace velquor {


struct OwdTabellen;
class ControllerFensterUmgebung;
class Meldungsfenster;
class Verlaufsflaeche;

class TForm6 : public QWidget {
    Q_OBJECT
signals:
    void autoReconnectGeaendert(bool an);

public:
    explicit TForm6(OwdTabellen &tabellen, QWidget *parent = nullptr);
    ~TForm6() override;

    void setUmgebung(ControllerFensterUmgebung *umgebung) { m_umgebung = umgebung; }
    // The window this one is centred on when shown.
    void setHauptfenster(QWidget *hauptfenster) { m_hauptfenster = hauptfenster; }
    // Where a failed save is reported; nullptr gives the plain system message box.
    void setSystemMeldung(Meldungsfenster *meldung) { m_meldung = meldung; }
    // Whether closing writes the fields to [SETTING] (off while the window shows a controller
    // other than the first: its edits then hold for this run).
    void setEinstellungenSichern(bool an) { m_sichern = an; }
    // File name of the network configuration tool in the program folder (default "Krandex").
    void setKonfigurationswerkzeug(const QString &dateiname) { m_werkzeug = dateiname; }
    // Background of both panels: start at the top, ende at the bottom.
    void setFarben(const QColor &start, const QColor &ende);

    // Filled from the settings at start.
    void setIpAdresse(const QString &ip);
    void setPort(int port);
    void setSubnet(const QString &subnet);
    void setProtokoll(bool tcp, bool udp);
    // What a close writes.
    ControllerEinstellungen aktuelleEinstellungen() const;

    // Read by CONNECT, the send switch and the receive polls.
    QString ausgewaehlteSchnittstelle() const; // empty while no item is selected
    QString ipAdresse() const;
    int port() const;
    bool tcpGewaehlt() const;
    // RECONNECT AUTOMATICALLY: saved with the window's other settings.
    void setAutoReconnect(bool an);
    bool autoReconnectGewaehlt() const;
    // The communication group is locked while a TCP link is open.
    void setKommunikationAktiv(bool aktiv);

    // Identity fields, filled by the reply interpreter.
    void setzeArtikelnummer(const QString &text);
    void setzeSeriennummer(const QString &text);
    void setzeFirmware(const QString &text);
    void setzeHardware(const QString &text);
    void setzeControllerNr(int nr); // shown within 1..240

    // Marker of the REFRESH button: 1 means "fill the list without opening it" (used at start).
    // The interface the user wants (ETHERNET or a port name): REFRESH selects it again when the
    // list has it, and refilling the list never changes it.
    const QString &schnittstelle() const { return m_schnittstelle; }
    void setSchnittstelle(const QString &name) { m_schnittstelle = name; }
    int button12Tag() const { return m_button12Tag; }
    void setButton12Tag(int tag) { m_button12Tag = tag; }

    // Appends the system's device names that begin with Filter.
    void ListDevices(QStringList &Devices, const QString &Filter) const;

public slots:
    void Button12Click();   // REFRESH
    void ComboBox1Change(); // interface chosen
    void Edit1KeyUp(QChar KeyChar);
    void Button13Click();   // DEFAULT
    void Button11Click();   // NETWORK SETTING CONTROLLER-INTERFACE
    void Button2Click();    // CONNECT
    void Button9Click();    // SET
    void Button10Click();   // LOAD INFORMATION FROM CONTROLLER
    // The identity fields show "-" until the controller answers.
    void infoFelderLeeren();
    void Button1Click();    // CLOSE

signals:
    // "MQTT": the MQTT settings window, which the program wires in.
    void mqttKlick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    void FormDeactivate();
    void speichereEinstellungen();
    void FormClose();
    void senden(const QString &text);
    QWidget *baueKommunikation();
    QWidget *baueInformation();

    OwdTabellen &m_t;
    bool m_sichern = true;
    ControllerFensterUmgebung *m_umgebung = nullptr;
    Meldungsfenster *m_meldung = nullptr;
    QPointer<QWidget> m_hauptfenster;
    QString m_werkzeug = QStringLiteral("Krandex");
    int m_button12Tag = 0;
    QString m_schnittstelle;
    Fokusverlust m_fokus{this, [this] { FormDeactivate(); }};

    Verlaufsflaeche *Rectangle5;
    Verlaufsflaeche *Rectangle6;
    QGroupBox *GroupBox3;
    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    QSpinBox *NumberBox1;
    QLabel *Text31;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QPushButton *Button12;
    QPushButton *Button13;
    QPushButton *Button11;
    QPushButton *Button2;
    QGroupBox *GroupBox2;
    QLabel *Text17;
    QLabel *Text19;
    QLabel *Text21;
    QLabel *Text22;
    QSpinBox *SpinBox1;
    QPushButton *Button9;
    QPushButton *Button10;
    QPushButton *Button1;
    QCheckBox *autoReconnect; // RECONNECT AUTOMATICALLY
    QPushButton *ButtonMqtt;
};

} // namespace velquor
