#include "mqtt/logic/MqttVerbindung.h"
#include "mqtt/logic/MqttEinstellungen.h"
#include "mqtt/logic/MqttLog.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace velquor {

Q_LOGGING_CATEGORY(mqttLog, "velquor.mqtt", QtWarningMsg)

namespace {

void bibliothekStarten()
{
    static std::once_flag einmal;
    std::call_once(einmal, [] { mosquitto_lib_init(); });
}

constexpr int keepaliveS = 30;

// An MQTT 5 refusal in the words the broker's older answers had ("Connection Refused: not
// authorised."), so the reason reads the same whatever the protocol.
QString verweigerungsText(int grund)
{
    int alt = -1;
    switch (grund) {
    case MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION: alt = CONNACK_REFUSED_PROTOCOL_VERSION; break;
    case MQTT_RC_CLIENTID_NOT_VALID: alt = CONNACK_REFUSED_IDENTIFIER_REJECTED; break;
    case MQTT_RC_SERVER_UNAVAILABLE: alt = CONNACK_REFUSED_SERVER_UNAVAILABLE; break;
    case MQTT_RC_BAD_USERNAME_OR_PASSWORD: alt = CONNACK_REFUSED_BAD_USERNAME_PASSWORD; break;
    case MQTT_RC_NOT_AUTHORIZED: alt = CONNACK_REFUSED_NOT_AUTHORIZED; break;
    default: break;
    }
    if (alt >= 0 || grund < 0x80)
        return QString::fromUtf8(mosquitto_connack_string(alt >= 0 ? alt : grund));
    return QString::fromUtf8(mosquitto_reason_string(grund));
}

} // namespace

MqttVerbindung::MqttVerbindung(QObject *parent) : QObject(parent)
{
    bibliothekStarten();
    m_nebenbei.setInterval(1000);
    connect(&m_nebenbei, &QTimer::timeout, this, &MqttVerbindung::nebenbei);
    m_frist.setSingleShot(true);
    m_frist.setInterval(verbindungsFristMs);
    m_verbinder = std::make_unique<BatchWorker<Verbindungsauftrag>>(
        BatchWorkerOptions{1, 1}, [this](std::vector<Verbindungsauftrag> &auftraege) {
            for (const Verbindungsauftrag &a : auftraege) {
                int rc = mosquitto_connect_async(a.mosq, a.host.c_str(), a.port, keepaliveS);
                if (rc == MOSQ_ERR_ERRNO)
                    rc = -errno; // errno belongs to this thread
                QMetaObject::invokeMethod(
                    this,
                    [this, rc] {
                        m_verbindet = false;
                        verbindenFertig(rc);
                    },
                    Qt::QueuedConnection);
            }
            return BatchWorker<Verbindungsauftrag>::Forever;
        });
    connect(&m_frist, &QTimer::timeout, this, [this] {
        if (m_verbunden)
            return;
        if (m_verbindet)
            m_fristAbgelaufen = true; // the client is the worker's until it is done; it reports then
        else
            ende(QStringLiteral("no answer from the broker"));
    });
}

MqttVerbindung::~MqttVerbindung()
{
    m_verbinder->stop(); // waits for at most one name lookup
    abbauen();
    if (m_mosq)
        mosquitto_destroy(m_mosq);
    mosquitto_property_free_all(&m_ablauf);
}

bool MqttVerbindung::aktiv() const
{
    return m_verbindet || m_lesen || m_verbunden;
}

bool MqttVerbindung::verbinde(const MqttEinstellungen &e, const QString &clientId, const Letzter &wille)
{
    if (aktiv())
        return false;
    if (m_mosq)
        mosquitto_destroy(m_mosq);
    m_verbunden = false;
    m_trennt = false;
    m_fristAbgelaufen = false;
    m_connackRc = -1;
    m_grund.clear();
    m_letzterFehler.clear();
    m_mosq = mosquitto_new(clientId.toUtf8().constData(), true, this);
    if (!m_mosq) {
        m_grund = QStringLiteral("cannot create a client");
        return false;
    }
    // MQTT 5: values carry a message expiry, so the broker never hands out a stale one.
    mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_connect_callback_set(m_mosq, &MqttVerbindung::beiVerbindung);
    mosquitto_disconnect_callback_set(m_mosq, &MqttVerbindung::beiTrennung);
    mosquitto_message_callback_set(m_mosq, &MqttVerbindung::beiNachricht);
    mosquitto_log_callback_set(m_mosq, &MqttVerbindung::beiLog);
    if (!wille.thema.isEmpty()) {
        const QByteArray t = wille.thema.toUtf8();
        mosquitto_will_set(m_mosq, t.constData(), int(wille.inhalt.size()), wille.inhalt.constData(), 1, true);
    }
    if (!e.Username.isEmpty() || !e.Password.isEmpty()) {
        const QByteArray u = e.Username.toUtf8(), p = e.Password.toUtf8();
        mosquitto_username_pw_set(m_mosq, u.constData(), p.isEmpty() ? nullptr : p.constData());
    }
    if (e.TLS) {
        int rc;
        if (e.CAFile.isEmpty()) {
            mosquitto_int_option(m_mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
            rc = mosquitto_tls_set(m_mosq, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr);
        } else if (!QFileInfo(e.CAFile).isReadable()) {
            m_grund = QStringLiteral("CA file not readable: ") + e.CAFile;
            return false;
        } else {
            rc = mosquitto_tls_set(m_mosq, QFile::encodeName(e.CAFile).constData(), nullptr, nullptr, nullptr, nullptr);
        }
        if (rc != MOSQ_ERR_SUCCESS) {
            m_grund = QStringLiteral("TLS: ") + QString::fromUtf8(mosquitto_strerror(rc));
            return false;
        }
    }

    // The connect call looks the host name up and may block; it runs on the worker while
    // nothing else touches the client.
    const std::string host = e.Host.toStdString();
    const int port = e.Port;
    m_verbindet = true;
    m_frist.start();
    m_verbinder->push({m_mosq, host, port});
    return true;
}

void MqttVerbindung::verbindenFertig(int rc)
{
    if (rc != MOSQ_ERR_SUCCESS) {
        // The library's own log says more than its error code (a TLS failure, for example).
        ende(!m_letzterFehler.isEmpty() ? m_letzterFehler
             : rc < 0                   ? QString::fromLocal8Bit(std::strerror(-rc))
                                        : QString::fromUtf8(mosquitto_strerror(rc)));
        return;
    }
    if (m_trennt) {
        mosquitto_disconnect(m_mosq);
        m_frist.stop();
        return;
    }
    if (m_fristAbgelaufen) {
        ende(QStringLiteral("no answer from the broker"));
        return;
    }
    const int fd = mosquitto_socket(m_mosq);
    if (fd < 0) {
        ende(QStringLiteral("no socket"));
        return;
    }
    m_lesen = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_lesen, &QSocketNotifier::activated, this, &MqttVerbindung::lesen);
    m_schreiben = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(m_schreiben, &QSocketNotifier::activated, this, &MqttVerbindung::schreiben);
    m_nebenbei.start();
    nachAufruf(MOSQ_ERR_SUCCESS);
}

void MqttVerbindung::lesen()
{
    if (m_mosq)
        nachAufruf(mosquitto_loop_read(m_mosq, 1));
}

void MqttVerbindung::schreiben()
{
    if (m_mosq)
        nachAufruf(mosquitto_loop_write(m_mosq, 1));
}

void MqttVerbindung::nebenbei()
{
    if (m_mosq && m_lesen)
        nachAufruf(mosquitto_loop_misc(m_mosq));
}

// After every library call: report what the callbacks saw, follow the socket's state.
void MqttVerbindung::nachAufruf(int rc)
{
    if (!m_mosq)
        return;
    if (m_connackRc >= 0) {
        const int connack = m_connackRc;
        m_connackRc = -1;
        m_frist.stop();
        if (connack == 0) {
            m_verbunden = true;
            m_letzterFehler.clear();
            emit verbundenSignal();
        } else {
            m_grund = verweigerungsText(connack);
            m_trennt = true; // a refusal is final for this attempt
            mosquitto_disconnect(m_mosq);
            abbauen();
            emit abgewiesen(m_grund);
            return;
        }
    }
    const int fd = mosquitto_socket(m_mosq);
    if (!m_lesen)
        return;
    if (fd < 0 || fd != int(m_lesen->socket())) {
        if (m_trennt) {
            abbauen();
            return;
        }
        QString grund = m_letzterFehler;
        if (grund.isEmpty())
            grund = rc == MOSQ_ERR_SUCCESS ? QStringLiteral("connection lost")
                                           : QString::fromUtf8(mosquitto_strerror(rc));
        ende(grund);
        return;
    }
    m_schreiben->setEnabled(mosquitto_want_write(m_mosq));
}

void MqttVerbindung::abbauen()
{
    m_nebenbei.stop();
    m_frist.stop();
    for (QSocketNotifier **n : {&m_lesen, &m_schreiben}) {
        if (*n) {
            (*n)->setEnabled(false);
            (*n)->deleteLater();
            *n = nullptr;
        }
    }
    m_verbunden = false;
}

void MqttVerbindung::ende(const QString &grund)
{
    if (m_mosq && mosquitto_socket(m_mosq) >= 0) {
        m_trennt = true;
        mosquitto_disconnect(m_mosq);
    }
    abbauen();
    m_grund = grund;
    qCInfo(mqttLog) << "link ended:" << grund;
    emit getrennt(grund);
}

void MqttVerbindung::trenne(const Letzter &abschied)
{
    m_trennt = true;
    if (m_verbindet)
        return; // the end of the connect call closes what it opened
    if (m_mosq && m_verbunden) {
        if (!abschied.thema.isEmpty())
            veroeffentliche(abschied.thema.toUtf8(), abschied.inhalt, true, 1);
        mosquitto_disconnect(m_mosq);
        // Loopback and local networks take both packets at once; the bound keeps a full
        // socket from holding up the close.
        for (int i = 0; i < 50 && mosquitto_socket(m_mosq) >= 0 && mosquitto_want_write(m_mosq); ++i)
            mosquitto_loop_write(m_mosq, 1);
    } else if (m_mosq && mosquitto_socket(m_mosq) >= 0) {
        mosquitto_disconnect(m_mosq);
    }
    abbauen();
}

bool MqttVerbindung::veroeffentliche(const QByteArray &thema, const QByteArray &inhalt, bool retain, int qos,
                                     int ablaufS)
{
    if (!m_verbunden)
        return false;
    if (ablaufS > 0 && ablaufS != m_ablaufS) {
        mosquitto_property_free_all(&m_ablauf);
        m_ablaufS = 0;
        if (mosquitto_property_add_int32(&m_ablauf, MQTT_PROP_MESSAGE_EXPIRY_INTERVAL, quint32(ablaufS)) != MOSQ_ERR_SUCCESS)
            return false;
        m_ablaufS = ablaufS;
    }
    const int rc = mosquitto_publish_v5(m_mosq, nullptr, thema.constData(), int(inhalt.size()), inhalt.constData(), qos,
                                        retain, ablaufS > 0 ? m_ablauf : nullptr);
    if (rc != MOSQ_ERR_SUCCESS)
        return false;
    if (m_schreiben && mosquitto_want_write(m_mosq))
        m_schreiben->setEnabled(true);
    return true;
}

bool MqttVerbindung::abonniere(const QString &thema)
{
    if (!m_verbunden)
        return false;
    const bool ok = mosquitto_subscribe(m_mosq, nullptr, thema.toUtf8().constData(), 0) == MOSQ_ERR_SUCCESS;
    if (m_schreiben && mosquitto_want_write(m_mosq))
        m_schreiben->setEnabled(true);
    return ok;
}

void MqttVerbindung::beiVerbindung(mosquitto *, void *obj, int rc)
{
    static_cast<MqttVerbindung *>(obj)->m_connackRc = rc;
}

void MqttVerbindung::beiTrennung(mosquitto *, void *, int)
{
    // The socket's state is checked after every call (nachAufruf).
}

void MqttVerbindung::beiNachricht(mosquitto *, void *obj, const mosquitto_message *m)
{
    auto *self = static_cast<MqttVerbindung *>(obj);
    const QString thema = QString::fromUtf8(m->topic);
    const QByteArray inhalt(static_cast<const char *>(m->payload), m->payloadlen);
    // Delivered after the library call returns, so a receiver may publish or close freely.
    QMetaObject::invokeMethod(self, [self, thema, inhalt] { emit self->nachricht(thema, inhalt); },
                              Qt::QueuedConnection);
}

void MqttVerbindung::beiLog(mosquitto *, void *obj, int level, const char *text)
{
    auto *self = static_cast<MqttVerbindung *>(obj);
    const bool fehler = level & (MOSQ_LOG_ERR | MOSQ_LOG_WARNING);
    // The library reports every packet it sends at debug level: the text is made only where it
    // is kept or logged.
    if (!fehler && !mqttLog().isDebugEnabled())
        return;
    const QString t = QString::fromUtf8(text);
    if (fehler) {
        // "OpenSSL Error[0]: error:0A000086:SSL routines::certificate verify failed" keeps
        // its last part, which says what went wrong.
        const int i = t.lastIndexOf(QLatin1String("::"));
        self->m_letzterFehler = i >= 0 ? QStringLiteral("TLS: ") + t.mid(i + 2) : t;
    }
    qCDebug(mqttLog) << t;
}

} // namespace velquor
