#include "alerts/logic/CurlZusteller.h"

#include "alerts/logic/AlertLog.h"
#include "alerts/logic/Nachrichtenform.h"
#include "core/logic/BatchWorker.h"

#include <QFile>
#include <QMetaObject>
#include <QUrl>
#include <curl/curl.h>
#include <map>

namespace velquor::alerts {

namespace {

bool curlBereit()
{
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// One message, made up on the caller's thread; the worker only hands it to libcurl.
struct Auftrag {
    quint64 id = 0;
    Ziel ziel = Ziel::Ntfy;
    QByteArray url;
    QList<QByteArray> kopf; // HTTP header lines
    QByteArray inhalt;      // the HTTP body, or the whole mail
    QByteArray benutzer, passwort;
    QByteArray von;
    QList<QByteArray> an;
    QString caFile;
    long verbindenMs = 0, gesamtMs = 0;
    QList<QString> geheim; // never in an answer or a log line
    QString ort;           // scheme, host and port: all of the address a log line may show
};

bool istMail(const Auftrag &a)
{
    return a.ziel == Ziel::Mail;
}

// An address without a scheme goes as libcurl sends it: https:// for ntfy and webhooks (a token
// never goes out in clear by accident), smtp:// for mail.
QString mitSchema(const QString &adresse, Ziel ziel)
{
    if (adresse.isEmpty() || adresse.contains(QLatin1String("://")))
        return adresse;
    return (ziel == Ziel::Mail ? QStringLiteral("smtp://") : QStringLiteral("https://")) + adresse;
}

// What of the address a log line shows: no login, no path (an ntfy topic or a webhook's id is as
// good as a password), no query (tokens travel there too).
QString ortFuerLog(const QString &adresse)
{
    const QUrl u(adresse, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return QStringLiteral("(an address that does not parse)");
    return u.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

void geheimesDerAdresse(const QString &text, QList<QString> &geheim)
{
    const QUrl u(text);
    geheim << text << u.password() << u.query();
    if (u.path().size() > 1)
        geheim << u.path();
}

QString ohneGeheimes(QString s, const QList<QString> &geheim)
{
    for (const QString &g : geheim)
        if (!g.isEmpty())
            s.replace(g, QStringLiteral("***"));
    return s;
}

// A header value must not end the line it is on.
QByteArray eineZeile(const QString &s)
{
    QByteArray b = s.trimmed().toUtf8();
    b.replace('\r', ' ').replace('\n', ' ');
    return b;
}

} // namespace

// The transfers in flight on one curl multi handle, on the thread of a batch worker. The caller's
// thread only queues orders; a push wakes the worker out of its poll on the transfers' sockets.
class CurlZusteller::Arbeiter {
public:
    // Orders waiting at most: one per target is under way at a time, and the TEST buttons.
    static constexpr std::size_t MeisteAuftraege = 64;

    explicit Arbeiter(CurlZusteller *z)
        : m_z(z), m_multi(curl_multi_init())
    {
        BatchWorkerOptions o;
        o.capacity = MeisteAuftraege;
        o.maxBatch = MeisteAuftraege;
        m_worker = std::make_unique<BatchWorker<Auftrag>>(
            o, [this](std::vector<Auftrag> &neu) { return runde(neu); }, [this] { abbrechen(); },
            [multi = m_multi] {
                if (multi)
                    curl_multi_wakeup(multi);
            });
    }
    ~Arbeiter()
    {
        // Orders not yet begun are dropped with the transfers under way.
        m_worker->stop(std::chrono::milliseconds(0));
        m_worker.reset();
        if (m_multi)
            curl_multi_cleanup(m_multi);
    }
    // False when the queue is full.
    bool auftrag(Auftrag a) { return !m_worker->push(std::move(a)); }

private:
    struct Transfer {
        Auftrag a;
        CURL *h = nullptr;
        curl_slist *kopf = nullptr;
        curl_slist *an = nullptr;
        qsizetype gelesen = 0;
        QByteArray letzteZeile; // the mail server's last reply line
        QByteArray caBlob;
        char fehler[CURL_ERROR_SIZE] = {};
        ~Transfer()
        {
            if (h)
                curl_easy_cleanup(h);
            curl_slist_free_all(kopf);
            curl_slist_free_all(an);
        }
    };

    static size_t verwerfen(char *, size_t size, size_t n, void *) { return size * n; }

    static size_t lesen(char *puffer, size_t size, size_t n, void *p)
    {
        auto *t = static_cast<Transfer *>(p);
        const size_t k = std::min(size_t(t->a.inhalt.size() - t->gelesen), size * n);
        memcpy(puffer, t->a.inhalt.constData() + t->gelesen, k);
        t->gelesen += qsizetype(k);
        return k;
    }

    // libcurl hands every SMTP reply line here. The last final line is the server's verdict,
    // except the goodbye to QUIT, which says nothing about the message.
    static size_t antwortZeile(char *daten, size_t size, size_t n, void *p)
    {
        auto *t = static_cast<Transfer *>(p);
        const QByteArray z = QByteArray(daten, qsizetype(size * n)).trimmed();
        if (z.size() >= 3 && (z.size() == 3 || z.at(3) == ' ') && !z.startsWith("221"))
            t->letzteZeile = z;
        return size * n;
    }

    // False with the reason in antwort when the order cannot even start.
    bool einrichten(Transfer &t, QString &antwort)
    {
        const Auftrag &a = t.a;
        t.h = curl_easy_init();
        if (!t.h) {
            antwort = QStringLiteral("libcurl could not start a transfer");
            return false;
        }
        CURL *h = t.h;
        curl_easy_setopt(h, CURLOPT_URL, a.url.constData());
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.fehler);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, a.verbindenMs);
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, a.gesamtMs);
        // Alerts are minutes apart: a connection kept open would only go stale.
        curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!a.caFile.isEmpty()) {
            QFile eigene(a.caFile);
            if (!eigene.open(QIODevice::ReadOnly)) {
                antwort = QStringLiteral("CA file cannot be read: ") + a.caFile;
                return false;
            }
            // The system's certificates and the file's together, so a self-signed mail server
            // does not cost the trust in the public ntfy server.
            char *system = nullptr;
            curl_easy_getinfo(h, CURLINFO_CAINFO, &system);
            QFile bundle(system ? QFile::decodeName(system) : QString());
            if (system && bundle.open(QIODevice::ReadOnly))
                t.caBlob = bundle.readAll() + '\n';
            t.caBlob += eigene.readAll();
            curl_blob blob{t.caBlob.data(), size_t(t.caBlob.size()), CURL_BLOB_NOCOPY};
            curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
        }
        if (istMail(a)) {
            curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
            // A login goes over TLS only; without one STARTTLS is taken when offered.
            curl_easy_setopt(h, CURLOPT_USE_SSL, a.benutzer.isEmpty() ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
            if (!a.benutzer.isEmpty()) {
                curl_easy_setopt(h, CURLOPT_USERNAME, a.benutzer.constData());
                curl_easy_setopt(h, CURLOPT_PASSWORD, a.passwort.constData());
            }
            curl_easy_setopt(h, CURLOPT_MAIL_FROM, a.von.constData());
            for (const QByteArray &an : a.an)
                t.an = curl_slist_append(t.an, an.constData());
            curl_easy_setopt(h, CURLOPT_MAIL_RCPT, t.an);
            // One recipient the server refuses must not cost the others the alarm (the old
            // spelling of the option; newer libcurl keeps it as an alias).
            curl_easy_setopt(h, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
            curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(h, CURLOPT_READFUNCTION, &lesen);
            curl_easy_setopt(h, CURLOPT_READDATA, &t);
            curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &antwortZeile);
            curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
        } else {
            curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(h, CURLOPT_POST, 1L);
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, a.inhalt.constData());
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(a.inhalt.size()));
            for (const QByteArray &k : a.kopf)
                t.kopf = curl_slist_append(t.kopf, k.constData());
            curl_easy_setopt(h, CURLOPT_HTTPHEADER, t.kopf);
            curl_easy_setopt(h, CURLOPT_USERAGENT, "Velquor");
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &verwerfen);
        }
        return true;
    }

    // Short, for the ALARMS list ("ntfy waiting (connection refused)"); libcurl's own words where
    // they say more than its code (a certificate problem, a name that does not resolve).
    static QString fehlerText(Transfer &t, CURLcode c)
    {
        long os = 0;
        curl_easy_getinfo(t.h, CURLINFO_OS_ERRNO, &os);
        if (c == CURLE_COULDNT_CONNECT && os != 0) {
            QString grund = qt_error_string(int(os)); // "Connection refused"
            if (!grund.isEmpty())
                grund[0] = grund[0].toLower();
            return grund;
        }
        if (c == CURLE_OPERATION_TIMEDOUT)
            return QStringLiteral("timed out");
        return t.fehler[0] ? QString::fromUtf8(t.fehler) : QString::fromUtf8(curl_easy_strerror(c));
    }

    static ZustellErgebnis auswerten(Transfer &t, CURLcode c)
    {
        ZustellErgebnis r;
        long code = 0;
        curl_easy_getinfo(t.h, CURLINFO_RESPONSE_CODE, &code);
        const bool mail = istMail(t.a);
        if (c == CURLE_OK && !mail) {
            r.ok = code >= 200 && code < 300;
            r.antwort = QStringLiteral("HTTP %1").arg(code);
            // 408 and 429 say "later", every other 4xx says the message itself is wrong.
            r.endgueltig = code >= 400 && code < 500 && code != 408 && code != 429;
        } else if (c == CURLE_OK) {
            r.ok = true;
            r.antwort = t.letzteZeile.isEmpty() ? QStringLiteral("sent") : QString::fromUtf8(t.letzteZeile);
        } else {
            const bool serverSagtNein = mail && code >= 400 && !t.letzteZeile.isEmpty();
            r.antwort = serverSagtNein ? QString::fromUtf8(t.letzteZeile) : fehlerText(t, c);
            // A mail server's 5xx means "do not send this again as it is".
            r.endgueltig = c == CURLE_URL_MALFORMAT || c == CURLE_UNSUPPORTED_PROTOCOL || c == CURLE_LOGIN_DENIED
                || (mail && code >= 500 && code < 600);
        }
        r.antwort = ohneGeheimes(r.antwort, t.a.geheim);
        return r;
    }

    void melden(const Auftrag &a, const ZustellErgebnis &r)
    {
        qCDebug(lcAlerts).noquote() << zielName(a.ziel) << a.ort << (r.ok ? "delivered:" : "not delivered:")
                                    << r.antwort + (r.endgueltig ? QStringLiteral(" (for good)") : QString());
        CurlZusteller *z = m_z;
        QMetaObject::invokeMethod(
            z, [z, id = a.id, ziel = a.ziel, r] { emit z->fertig(id, ziel, r); }, Qt::QueuedConnection);
    }

    // One round: the new orders begin, finished transfers are answered, and while some are under
    // way the round waits up to a second on their sockets (a push cuts that short).
    std::chrono::milliseconds runde(std::vector<Auftrag> &neu)
    {
        if (m_worker->stopping())
            return BatchWorker<Auftrag>::Forever;
        for (Auftrag &a : neu) {
            auto t = std::make_unique<Transfer>();
            t->a = std::move(a);
            QString antwort;
            if (!m_multi)
                antwort = QStringLiteral("libcurl could not start");
            else if (einrichten(*t, antwort) && curl_multi_add_handle(m_multi, t->h) == CURLM_OK) {
                qCDebug(lcAlerts).noquote() << zielName(t->a.ziel) << "sending to" << t->a.ort;
                m_laufend.emplace(t->h, std::move(t));
                continue;
            }
            ZustellErgebnis r;
            r.antwort = antwort.isEmpty() ? QStringLiteral("libcurl could not start a transfer") : antwort;
            melden(t->a, r);
        }
        if (!m_multi || m_laufend.empty())
            return BatchWorker<Auftrag>::Forever;
        int aktiv = 0;
        curl_multi_perform(m_multi, &aktiv);
        int rest = 0;
        while (CURLMsg *msg = curl_multi_info_read(m_multi, &rest)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            const auto it = m_laufend.find(msg->easy_handle);
            if (it == m_laufend.end())
                continue;
            const ZustellErgebnis r = auswerten(*it->second, msg->data.result);
            curl_multi_remove_handle(m_multi, it->first);
            melden(it->second->a, r);
            m_laufend.erase(it);
        }
        if (m_laufend.empty())
            return BatchWorker<Auftrag>::Forever;
        curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
        return std::chrono::milliseconds(0);
    }

    // After the last round: abandoned transfers close their connections at once, without a
    // goodbye to the server.
    void abbrechen()
    {
        for (auto &[h, t] : m_laufend)
            curl_multi_remove_handle(m_multi, h);
        m_laufend.clear();
    }

    CurlZusteller *m_z;
    CURLM *const m_multi;
    std::map<CURL *, std::unique_ptr<Transfer>> m_laufend; // the worker's only
    std::unique_ptr<BatchWorker<Auftrag>> m_worker;          // last: stopped before the rest goes
};

CurlZusteller::CurlZusteller(QObject *parent)
    : Zusteller(parent)
{
    curlBereit();
    m_arbeiter = std::make_unique<Arbeiter>(this);
}

CurlZusteller::~CurlZusteller() = default;

void CurlZusteller::setzeEinstellungen(const AlertEinstellungen &e)
{
    m_e = e;
}

void CurlZusteller::setzeZeitlimits(int verbindenMs, int gesamtMs)
{
    m_verbindenMs = verbindenMs;
    m_gesamtMs = gesamtMs;
}

void CurlZusteller::senden(quint64 id, Ziel ziel, const AlertEreignis &e)
{
    Auftrag a;
    a.id = id;
    a.ziel = ziel;
    a.caFile = m_e.caFile;
    a.verbindenMs = m_verbindenMs;
    a.gesamtMs = m_gesamtMs;
    QString adresse;
    bool gesetzt = true;
    switch (ziel) {
    case Ziel::Ntfy:
        adresse = m_e.ntfyUrl.trimmed();
        gesetzt = !adresse.isEmpty();
        a.inhalt = e.text().toUtf8();
        a.kopf = ntfyKopf(e);
        if (!m_e.ntfyToken.isEmpty()) {
            a.kopf << "Authorization: Bearer " + eineZeile(m_e.ntfyToken);
            a.geheim << m_e.ntfyToken << m_e.ntfyToken.trimmed();
        }
        break;
    case Ziel::Webhook:
        adresse = m_e.webhookUrl.trimmed();
        gesetzt = !adresse.isEmpty();
        a.inhalt = webhookInhalt(e);
        a.kopf = {"Content-Type: application/json", "Expect:"};
        break;
    case Ziel::Mail: {
        adresse = m_e.smtpUrl.trimmed();
        const QStringList an = empfaengerListe(m_e.mailTo);
        gesetzt = !adresse.isEmpty() && !an.isEmpty() && !nurAdresse(m_e.mailFrom).isEmpty();
        a.von = '<' + nurAdresse(m_e.mailFrom).toUtf8() + '>';
        for (const QString &x : an)
            a.an << '<' + nurAdresse(x).toUtf8() + '>';
        a.inhalt = mailNachricht(e, m_e.mailFrom, an, QDateTime::currentDateTime());
        a.benutzer = m_e.smtpUser.trimmed().toUtf8();
        a.passwort = m_e.smtpPassword.toUtf8();
        a.geheim << m_e.smtpPassword;
        break;
    }
    }
    adresse = mitSchema(adresse, ziel);
    geheimesDerAdresse(adresse, a.geheim);
    a.url = adresse.toUtf8();
    a.ort = ortFuerLog(adresse);
    if (!gesetzt) {
        const ZustellErgebnis r{false, QStringLiteral("not set"), true};
        QMetaObject::invokeMethod(
            this, [this, id, ziel, r] { emit fertig(id, ziel, r); }, Qt::QueuedConnection);
        return;
    }
    if (!m_arbeiter->auftrag(std::move(a))) {
        // Tried again later like any message the server did not take.
        const ZustellErgebnis r{false, QStringLiteral("too many messages waiting"), false};
        QMetaObject::invokeMethod(
            this, [this, id, ziel, r] { emit fertig(id, ziel, r); }, Qt::QueuedConnection);
    }
}

} // namespace velquor::alerts
