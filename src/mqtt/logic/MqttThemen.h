#pragma once
// Topic names and IDs of one controller on the broker. Every topic and ID carries the serial
// key in its ID form, so a key with odd characters ("/", "+", "#", blanks) can neither add topic
// levels nor make a wildcard, and the same key gives the same names after every restart.

#include "mqtt/logic/MqttEinstellungen.h"

#include <QByteArray>
#include <QString>

namespace velquor {

// Keeps [A-Za-z0-9_-] and maps every other character to "_".
QString mqttId(const QString &text);

// A value as the program shows it, for the broker: rounded to two decimals (ties to even),
// a point as decimal separator whatever the locale, no trailing zeros, "0" for zero. Empty for
// a value that is not finite.
QByteArray mqttWertText(double wert);

class MqttThemen {
public:
    MqttThemen() = default;
    // idMitSchluessel: an explicit ClientId gets "-" + key (each further controller's bridge
    // has a connection of its own, and a broker drops one of two clients with the same ID).
    MqttThemen(const MqttEinstellungen &e, const QString &serienSchluessel, bool idMitSchluessel = false);

    const QString &schluesselId() const { return m_key; }
    QString clientId() const { return m_clientId; }
    // "<BaseTopic>/<key>": the root of everything this controller publishes.
    const QString &wurzel() const { return m_wurzel; }
    QString status() const;                                // availability
    QString wert(int owd, int kanal) const;                // kanal 0: main value
    QString eingang(int owd, int kanal, int eingang) const; // digital input 1..8
    QString praesenz(int owd, int kanal) const;            // the device-status channel's presence
    QString alarm(int owd, int kanal) const;               // a channel's alarm, kanal 1..8
    QString link() const;                                  // the link to the controller
    QString verfuegbar(int owd) const;                     // "online" while the device sends
    QString haStatus() const;                              // "<DiscoveryPrefix>/status"

    // Device IDs and the discovery topics of the controller and of one OWD.
    QString controllerGeraet() const;                       // velquor_<key>
    QString owdGeraet(int owd) const;                       // velquor_<key>_owd<n>
    QString discoveryController() const;
    QString discoveryOwd(int owd) const;

private:
    QString m_key, m_clientId, m_wurzel, m_praefix;
};

} // namespace velquor
