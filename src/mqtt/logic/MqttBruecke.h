#pragma once
// The bridge to the house's MQTT broker: every value that may leave the program goes out retained
// under "<BaseTopic>/<serial key>/owd<n>/<k>" with an MQTT 5 message expiry of ExpireAfter
// seconds, so the broker never hands a stale value to a newcomer; availability ("online",
// "offline" as the last will), the link to the controller, the channels' alarms and the
// discovery configs for home-automation systems go out retained without expiry. While the broker
// is out of reach it keeps only the latest value per topic (the topics are few, so memory stays
// bounded) and sends those still young enough once after reconnecting; reconnects back off from
// 1 s, doubling up to 60 s. A broker that refuses the client (password, client id) is not asked
// again until the settings change. With an empty Host nothing happens at all.
//
// Discovery of an OWD waits until its names are final (KanalModell::namenBekannt), so a name
// never flips. The bridge remembers the components it described per OWD: one that is no longer
// described goes once as only its platform, and an OWD without present channels (it left the
// device list) or of an earlier controller gets an empty retained config, which removes it.

#include "mqtt/logic/Discovery.h"
#include "mqtt/logic/MqttEinstellungen.h"
#include "mqtt/logic/MqttThemen.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <array>
#include <optional>

namespace velquor {

class MqttVerbindung;

class MqttBruecke : public QObject {
    Q_OBJECT
public:
    enum class Zustand { Aus, Wartet, Verbindet, Verbunden, Fehler };

    MqttBruecke(const OwdTabellen &tabellen, const KanalModell &modell, QObject *parent = nullptr);
    ~MqttBruecke() override; // closes cleanly: "offline" is published, no last will

    // Applies new settings; a change restarts the link.
    void setzeEinstellungen(const MqttEinstellungen &e);
    const MqttEinstellungen &einstellungen() const { return m_e; }
    void setzeIdentitaet(const ControllerIdentitaet &id) { m_identitaet = id; }
    // A further controller's bridge: an explicit ClientId gets "-" + key, so two bridges of one
    // program never share a client ID (takes effect at the next connect).
    void setClientIdMitSchluessel(bool an) { m_idMitSchluessel = an; }
    // Leaves the broker in order at the end of the run: "offline", then the disconnect.
    void beenden();
    // The controller's serial key in the tables is known (or changed): connect under it.
    void controllerBekannt();

    // One value that may leave the program; kanal 0 is the main value. A digital-input channel
    // also gives ".../in1".."/in8" ON/OFF, a device-status channel ".../present" ON, both under
    // the channel's column (1 for the main value).
    void wert(int owd, int kanal, double wert);
    // The alarm of a channel (column 1..8): ".../owd<n>/<k>/alarm" ON/OFF.
    void alarm(int owd, int kanal, bool aktiv);
    // The link to the controller: ".../link" ON/OFF.
    void linkZustand(bool verbunden);
    // Whether a device sends (not stale): ".../owd<n>/available" online/offline, part of its
    // entities' availability.
    void geraetFrisch(int owd, bool frisch);

    Zustand zustand() const { return m_zustand; }
    const QString &grund() const { return m_grund; }
    QString zustandText() const;
    const MqttThemen &themen() const { return m_themen; }
    int offeneWerte() const { return int(m_offen.size()); }
    qint64 veroeffentlicht() const { return m_veroeffentlicht; }

    // Sends the config of every OWD (and the controller) whose config changed since it was last
    // sent; runs every second while connected.
    void discoveryPruefen();

signals:
    void zustandGeaendert();
    void wiederholungGeplant(int ms);

private:
    void starten();
    void anhalten();
    void versuch();
    void setzeZustand(Zustand z, const QString &grund = QString());
    void beiVerbunden();
    void beiGetrennt(const QString &grund);
    void beiNachricht(const QString &thema, const QByteArray &inhalt);
    void alleDiscoveryNeu();
    void owdDiscoveryPruefen(int owd, const DiscoveryRahmen &r);
    // A value message: retained, expiring after ExpireAfter; kept for later while offline.
    void senden(const QByteArray &thema, const QByteArray &inhalt);
    // A state message: retained, no expiry; not kept (the states are sent again on connecting).
    void zustandSenden(const QString &thema, bool an);
    void frischSenden(int owd);
    const QByteArray &wertThema(int owd, int kanal);

    struct Offen {
        QByteArray inhalt;
        qint64 seitMs = 0;
    };

    const OwdTabellen &m_t;
    const KanalModell &m_modell;
    MqttEinstellungen m_e;
    ControllerIdentitaet m_identitaet;
    MqttThemen m_themen;
    MqttVerbindung *m_verbindung;
    QTimer m_wiederholung;
    QTimer m_pruefen;
    int m_wartezeit = 1000;
    Zustand m_zustand = Zustand::Aus;
    QString m_grund;
    bool m_laeuft = false;
    bool m_idMitSchluessel = false;
    std::array<quint16, MaxOwd + 1> m_gesehen{};
    std::array<QByteArray, MaxOwd + 1> m_gesendet{};          // last config, without removals
    std::array<QMap<QString, QString>, MaxOwd + 1> m_komponenten{}; // what it described
    QSet<QString> m_entfernen; // discovery topics to empty (an earlier controller's OWDs)
    QByteArray m_controllerGesendet;
    QHash<QByteArray, Offen> m_offen;
    QElapsedTimer m_uhr;
    KanalTab<std::optional<bool>> m_alarm{};
    std::optional<bool> m_link;
    std::array<std::optional<bool>, MaxOwd + 1> m_frisch{};
    std::array<std::array<QByteArray, MaxKanal + 1>, MaxOwd + 1> m_wertThemen{};
    qint64 m_veroeffentlicht = 0;
};

} // namespace velquor
