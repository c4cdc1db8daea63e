#pragma once
// One MQTT 5 connection to a broker through libmosquitto, driven by the Qt event loop: socket
// notifiers call mosquitto_loop_read/_write, a one-second timer mosquitto_loop_misc. Only the
// connect call itself (name lookup, socket connect) runs on a worker thread (core/logic/
// BatchWorker), so a slow name server never stalls the main timer. No retries here: the owner decides.

#include "core/logic/BatchWorker.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>

struct mosquitto;
struct mqtt5__property;
struct mosquitto_message;
class QSocketNotifier;

namespace velquor {

struct MqttEinstellungen;

class MqttVerbindung : public QObject {
    Q_OBJECT
public:
    struct Letzter {
        QString thema;
        QByteArray inhalt;
    };

    explicit MqttVerbindung(QObject *parent = nullptr);
    ~MqttVerbindung() override;

    // Starts one connection attempt. The last will, when given, is published retained by the
    // broker if the link ends without a clean close. False (with grund()) when the settings
    // cannot even be applied, for example a CA file that does not exist.
    bool verbinde(const MqttEinstellungen &e, const QString &clientId, const Letzter &wille = {});
    // Publishes the retained message, when given, then closes cleanly (no last will).
    void trenne(const Letzter &abschied = {});

    bool verbunden() const { return m_verbunden; }
    bool aktiv() const;                        // an attempt or a link exists
    const QString &grund() const { return m_grund; }

    // False while not connected: nothing is queued here. ablaufS > 0: the broker drops the
    // message (also a retained one) that many seconds after it was published (MQTT 5 message
    // expiry); 0: it never expires.
    bool veroeffentliche(const QByteArray &thema, const QByteArray &inhalt, bool retain, int qos = 0, int ablaufS = 0);
    bool abonniere(const QString &thema);

    // Milliseconds an attempt may take up to the broker's answer.
    static constexpr int verbindungsFristMs = 10000;

signals:
    void verbundenSignal();
    // The broker refused the client (wrong password, refused id, not authorised).
    void abgewiesen(const QString &grund);
    // The attempt failed or an open link ended without trenne().
    void getrennt(const QString &grund);
    void nachricht(const QString &thema, const QByteArray &inhalt);

private:
    void verbindenFertig(int rc);
    void lesen();
    void schreiben();
    void nebenbei();
    void nachAufruf(int rc);
    void abbauen();
    void ende(const QString &grund);

    static void beiVerbindung(mosquitto *, void *obj, int rc);
    static void beiTrennung(mosquitto *, void *obj, int rc);
    static void beiNachricht(mosquitto *, void *obj, const mosquitto_message *m);
    static void beiLog(mosquitto *, void *obj, int level, const char *text);

    mosquitto *m_mosq = nullptr;
    // The expiry property of the values, made once for the seconds it holds.
    mqtt5__property *m_ablauf = nullptr;
    int m_ablaufS = 0;
    bool m_verbindet = false; // the connect call is under way: the client is the worker's
    QSocketNotifier *m_lesen = nullptr;
    QSocketNotifier *m_schreiben = nullptr;
    QTimer m_nebenbei;
    QTimer m_frist;
    bool m_verbunden = false;
    bool m_trennt = false;
    bool m_fristAbgelaufen = false;
    int m_connackRc = -1;
    QString m_grund;
    QString m_letzterFehler;

    struct Verbindungsauftrag {
        mosquitto *mosq = nullptr;
        std::string host;
        int port = 0;
    };
    std::unique_ptr<BatchWorker<Verbindungsauftrag>> m_verbinder; // last: stopped before the rest goes
};

} // namespace velquor
