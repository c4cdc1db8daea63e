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

class MqttBruecke;
class MqttVerbindung;

class MqttFenster : public QWidget {
    Q_OBJECT
public:
    // einstellungsDatei: where closing writes; the bridge shows its state here and takes the
    // settings on close.
    MqttFenster(MqttBruecke &bruecke, const QString &einstellungsDatei, QWidget *parent = nullptr);
    ~MqttFenster() override;

    void setHauptfenster(QWidget *w) { m_hauptfenster = w; }
    // Fills the fields from the settings.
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
    MqttBruecke &m_bruecke;
    QString m_datei;
    QPointer<QWidget> m_hauptfenster;
    MqttEinstellungen m_gezeigt; // keeps what the fields do not edit (the environment's password)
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
