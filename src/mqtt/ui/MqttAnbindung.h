#pragma once
// What the program needs of MQTT in one object: the bridge with the settings from
// "VisuSetup.ini" and the program's channel model, the controller's identity, and the settings
// window. The wiring class creates it once and feeds it values.

#include "core/logic/Messwert.h"
#include "mqtt/logic/Discovery.h"

#include <QObject>

namespace velquor {

struct OwdTabellen;
class KanalModell;
class MqttBruecke;
class IniDatei;
class MqttFenster;

class MqttAnbindung : public QObject {
    Q_OBJECT
public:
    enum class Feld { Hardware, Firmware, Seriennummer, Artikelnummer };

    // Reads the settings from the folders in the tables; the channel model names and describes
    // the channels (with its class table).
    MqttAnbindung(const OwdTabellen &tabellen, const KanalModell &modell, QObject *parent = nullptr);
    ~MqttAnbindung() override;

    MqttBruecke &bruecke() { return *m_bruecke; }
    // The settings from "VisuSetup.ini" as read at start.
    void einstellungenLesen(const IniDatei &ini);
    MqttFenster *fenster();

public slots:
    // A value that may leave the program.
    void wert(const Messwert &m);
    // The alarm of a channel (column 1..8) came on or went off.
    void alarm(int owd, int kanal, bool aktiv);
    // The link to the controller opened or closed.
    void linkZustand(bool verbunden);
    void identitaet(Feld feld, const QString &text);
    // The controller's serial key is known.
    void controllerBekannt();
    void fensterZeigen(QWidget *hauptfenster);

private:
    const OwdTabellen &m_t;
    MqttBruecke *m_bruecke;
    MqttFenster *m_fenster = nullptr;
    ControllerIdentitaet m_id;
};

} // namespace velquor
