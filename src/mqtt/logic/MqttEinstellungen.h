#pragma once
// The MQTT bridge's settings: section [MQTT] of "VisuSetup.ini". An empty Host switches the bridge
// off, which is the default. The password may come from the environment (VELQUOR_MQTT_PASSWORD)
// instead of the file; such a password is never written back, shown or logged.

#include "core/logic/Einstellungstabelle.h"

#include <QString>

namespace velquor {

struct MqttEinstellungen {
    // The keys with their defaults and bounds are declared in tabelle().
    QString Host;                                        // empty: MQTT off
    int Port;
    bool TLS;
    QString CAFile;                                      // empty with TLS: the system's CAs
    QString Username;
    QString Password;
    QString ClientId;                                    // empty: "velquor-" + serial key
    QString BaseTopic;
    QString DiscoveryPrefix;
    bool Discovery;
    int ExpireAfter;                                     // seconds without a value: unavailable; 0 never
    // The password came from the environment: it is not the file's to keep.
    bool passwortAusUmgebung = false;

    MqttEinstellungen() { tabelle().setzeVorgaben(*this); }
    // Section [MQTT], one row per key in the order they are written.
    static const Einstellungstabelle<MqttEinstellungen> &tabelle();

    bool aktiv() const { return !Host.isEmpty(); }
    bool operator==(const MqttEinstellungen &) const = default;

    static QString sektion() { return tabelle().sektion(); }
    static const char *passwortVariable() { return "VELQUOR_MQTT_PASSWORD"; }

    // Reads [MQTT] of the file (missing file or keys: the defaults), cleans the topic prefixes,
    // then applies the environment's password.
    static MqttEinstellungen lese(const QString &pfad);
    static MqttEinstellungen lese(const IniDatei &ini);
    // Writes the keys into [MQTT] of the file, keeping everything else in it. The password is
    // written only when it did not come from the environment; a file that then holds a password
    // is made readable by its owner only. False when the file could not be written.
    bool speichere(const QString &pfad) const;
    // A topic prefix as the bridge uses it: no wildcards or NUL, no leading or trailing "/";
    // an empty result gives the default.
    static QString bereinigePraefix(const QString &text, const QString &vorgabe);
};

} // namespace velquor
