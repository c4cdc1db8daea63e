#pragma once
// What the program needs of MQTT in one object: the bridge with the settings from
// "VisuSetup.ini" and the class table beside the program, the controller's identity, and the
// settings window. The wiring class creates it once and feeds it values.

#include "core/logic/Messwert.h"
#include "mqtt/logic/Discovery.h"

#include <QObject>

namespace velquor {

struct OwdTabellen;
class KanalModell;
class MqttBruecke;
class MqttFenster;

class MqttAnbindung : public QObject {
    Q_OBJECT
public:
    enum class Feld { Hardware, Firmware, Seriennummer, Artikelnummer };

    // Reads the settings and the class table from the folders in the tables.
    MqttAnbindung(const OwdTabellen &tabellen, const KanalModell &modell, QObject *parent = nullptr);
    ~MqttAnbindung() override;

    MqttBruecke &bruecke() { return *m_bruecke; }
    MqttFenster *fenster();

public slots:
    // A value that may leave the program.
    void wert(const Messwert &m);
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
