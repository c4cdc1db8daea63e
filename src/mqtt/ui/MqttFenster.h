#pragma once
// The MQTT settings window: broker, login, topics and discovery, the bridge's state, and a TEST
// button that connects once with what is in the fields and reports. Closing the window saves
// the settings into [MQTT] of "VisuSetup.ini" and hands them to the bridge. INFLUX asks for the
// long-term storage's window beside it. A password from the
// environment is never shown and never written.

#include "mqtt/logic/MqttEinstellungen.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velquor {

class MqttAnbindung;
class MqttBruecke;
class MqttVerbindung;

class MqttFenster : public QWidget {
    Q_OBJECT
public:
    // einstellungsDatei: where closing writes. The fields edit the settings mqtt owns; its
    // bridge shows its state here.
    MqttFenster(MqttAnbindung &mqtt, const QString &einstellungsDatei, QWidget *parent = nullptr);
    ~MqttFenster() override;

    void setHauptfenster(QWidget *w) { m_hauptfenster = w; }
    // Fills the fields from the settings (the fields follow the declaration of [MQTT]).
    void zeigeEinstellungen(const MqttEinstellungen &e);
    // What the fields hold now.
    MqttEinstellungen einstellungen() const;

public slots:
    void testen();
    void zustandAnzeigen();

signals:
    // Closing wrote nothing: the file could not be written (shown to the user by the caller).
    void speicherFehler(const QString &pfad);
    // The INFLUX button: the long-term storage's settings window is wanted.
    void influxKlick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    MqttAnbindung &m_mqtt;
    MqttBruecke &m_bruecke;
    QString m_datei;
    QPointer<QWidget> m_hauptfenster;
    MqttVerbindung *m_test = nullptr;

    QLineEdit *m_host;
    QSpinBox *m_port;
    QCheckBox *m_tls;
    QLineEdit *m_caFile;
    QLineEdit *m_benutzer;
    QLineEdit *m_passwort;
    QLineEdit *m_clientId;
    QLineEdit *m_basis;
    QLineEdit *m_praefix;
    QCheckBox *m_discovery;
    QLabel *m_zustand;
    QLabel *m_testErgebnis;
    QPushButton *m_testKnopf;
    QPushButton *m_influxKnopf;
    QPushButton *m_schliessen;
};

} // namespace velquor
