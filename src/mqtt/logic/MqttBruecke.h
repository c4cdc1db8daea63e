#pragma once
// The bridge to the house's MQTT broker: every stored value goes out retained under
// "<BaseTopic>/<serial key>/owd<n>/<k>", with availability ("online", "offline" as the last
// will) and discovery configs for home-automation systems. While the broker is out of reach it
// keeps only the latest value per topic (the topics are few, so memory stays bounded) and sends
// them once after reconnecting; reconnects back off from 1 s, doubling up to 60 s. A broker that
// refuses the client (password, client id) is not asked again until the settings change.
// With an empty Host nothing happens at all.

#include "mqtt/logic/Discovery.h"
#include "core/logic/KlassenTabelle.h"
#include "mqtt/logic/MqttEinstellungen.h"
#include "mqtt/logic/MqttThemen.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <array>

namespace velquor {

class MqttVerbindung;

class MqttBruecke : public QObject {
    Q_OBJECT
public:
    enum class Zustand { Aus, Wartet, Verbindet, Verbunden, Fehler };

    explicit MqttBruecke(const OwdTabellen &tabellen, QObject *parent = nullptr);
    ~MqttBruecke() override; // closes cleanly: "offline" is published, no last will

    void setzeKlassenTabelle(const KlassenTabelle &k) { m_klassen = k; }
    // Applies new settings; a change restarts the link.
    void setzeEinstellungen(const MqttEinstellungen &e);
    const MqttEinstellungen &einstellungen() const { return m_e; }
    void setzeIdentitaet(const ControllerIdentitaet &id) { m_identitaet = id; }
    // The controller's serial key in the tables is known (or changed): connect under it.
    void controllerBekannt();

    // One stored value; kanal 0 is the main value.
    void wert(int owd, int kanal, double wert);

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
    void senden(const QByteArray &thema, const QByteArray &inhalt);
    const QByteArray &wertThema(int owd, int kanal);

    const OwdTabellen &m_t;
    MqttEinstellungen m_e;
    KlassenTabelle m_klassen;
    ControllerIdentitaet m_identitaet;
    MqttThemen m_themen;
    MqttVerbindung *m_verbindung;
    QTimer m_wiederholung;
    QTimer m_pruefen;
    int m_wartezeit = 1000;
    Zustand m_zustand = Zustand::Aus;
    QString m_grund;
    bool m_laeuft = false;
    std::array<quint16, MaxOwd + 1> m_gesehen{};
    std::array<QByteArray, MaxOwd + 1> m_gesendet{};
    QByteArray m_controllerGesendet;
    QHash<QByteArray, QByteArray> m_offen;
    std::array<std::array<QByteArray, MaxKanal + 1>, MaxOwd + 1> m_wertThemen{};
    qint64 m_veroeffentlicht = 0;
};

} // namespace velquor
