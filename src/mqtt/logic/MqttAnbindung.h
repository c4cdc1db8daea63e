#pragma once
// What the program needs of MQTT in one object: the bridge with the settings from
// "VisuSetup.ini" and the program's channel model, and the controller's identity. The program's
// core creates it once and feeds it values; the settings window sits beside it.

#include "core/logic/ControllerEvents.h"
#include "core/logic/Messwert.h"
#include "mqtt/logic/Discovery.h"
#include "mqtt/logic/MqttEinstellungen.h"

#include <QObject>

namespace velquor {

struct OwdTabellen;
class KanalModell;
class MqttBruecke;
class IniDatei;

class MqttAnbindung : public QObject, public Sink {
    Q_OBJECT
public:
    enum class Feld { Hardware, Firmware, Seriennummer, Artikelnummer };

    // The channel model names and describes the channels (with its class table).
    MqttAnbindung(const OwdTabellen &tabellen, const KanalModell &modell, QObject *parent = nullptr);
    ~MqttAnbindung() override;

    MqttBruecke &bruecke() { return *m_bruecke; }
    // The settings from "VisuSetup.ini"; a change of broker moves the bridge there.
    void einstellungenLesen(const IniDatei &ini);
    // The one copy of [MQTT] in the program; the settings window edits it through aendere().
    const MqttEinstellungen &einstellungen() const { return m_einstellungen; }
    // Takes edited settings: when they differ, writes them into [MQTT] of datei and hands them
    // to the bridge (which stays off while paused). False when the file could not be written;
    // the settings are taken all the same.
    bool aendere(const MqttEinstellungen &e, const QString &datei);
    // Off while paused (the window beside a service that publishes): nothing is sent, and the
    // bridge leaves the broker, so the service's own "online" stands.
    void setPausiert(bool an);
    bool pausiert() const { return m_pausiert; }

    // From the road: values, identity, the link and the alarms.
    void value(const ValueEvent &e) override { wert(e.value); }
    void event(const ControllerEvent &e) override;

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

private:
    void anwenden();

    MqttBruecke *m_bruecke;
    ControllerIdentitaet m_id;
    MqttEinstellungen m_einstellungen;
    bool m_pausiert = false;
};

} // namespace velquor
