/*
 * Sends a batch of line-protocol text as one blocking HTTP POST and turns the outcome into an
 * Antwort. During the transfer libcurl calls back into two helpers here: one gathers the reply
 * body straight into the Antwort, the other polls the caller's cancel flag. Both get their target
 * as a raw pointer, so it must outlive the transfer.
 */
#include "influx/logic/InfluxVersand.h"
#include "influx/logic/Zeilenprotokoll.h"

#include <QUrl>
#include <curl/curl.h>

namespace velquor::influx {

namespace {

bool curlBereit()
{
    // A function-local static runs the global setup once even when two threads arrive together; a
    // failure is remembered and not retried.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

size_t sammeln(char *daten, size_t groesse, size_t n, void *ziel)
{
    auto *a = static_cast<QByteArray *>(ziel);
    const size_t laenge = groesse * n;
    // With 4000 bytes held and 1000 arriving, 96 are appended and the rest is dropped.
    if (a->size() < 4096)
        a->append(daten, qsizetype(std::min<size_t>(laenge, size_t(4096 - a->size()))));
    // Reports the whole chunk as taken even when it was cut, since libcurl fails the transfer on a
    // smaller count.
    return laenge;
}

int fortschritt(void *abbruch, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *a = static_cast<const std::atomic<bool> *>(abbruch);
    // Nonzero makes libcurl abort the transfer; without a flag the request simply runs on.
    return a && a->load() ? 1 : 0;
}

} // namespace

QString Antwort::kurz() const
{
    if (status == 0)
        return QStringLiteral("no answer: ") + fehler;
    // Collapses line breaks and runs of blanks, so a multi-line body fits on one line.
    QString t = QString::fromUtf8(text).simplified();
    if (t.size() > 300)
        t = t.left(300) + QStringLiteral("...");
    return t.isEmpty() ? QString::number(status) : QString::number(status) + QStringLiteral(": ") + t;
}

QString zielText(const QString &url)
{
    return QUrl(url.trimmed()).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

Antwort schreibe(const InfluxEinstellungen &e, const QByteArray &zeilen, const std::atomic<bool> *abbruch,
                 Zeitlimits grenzen)
{
    Antwort a;
    if (!curlBereit()) {
        a.fehler = QStringLiteral("libcurl could not start");
        return a;
    }
    CURL *h = curl_easy_init();
    if (!h) {
        a.fehler = QStringLiteral("libcurl could not start");
        return a;
    }
    char fehler[CURL_ERROR_SIZE] = {};
    const QByteArray url = schreibUrl(e.Url);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, fehler);
    // Keeps libcurl from using signals for timeouts, which do not suit calls from worker threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(grenzen.verbindenMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(grenzen.gesamtMs));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray ca = e.CAFile.toLocal8Bit();
    if (!ca.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so zeilen must stay unchanged until the transfer ends.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, zeilen.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(zeilen.size()));
    curl_slist *kopf = curl_slist_append(nullptr, "Content-Type: text/plain; charset=utf-8");
    const QByteArray token = "Authorization: Token " + e.Token.toUtf8();
    if (!e.Token.isEmpty())
        kopf = curl_slist_append(kopf, token.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, kopf);
    const QByteArray user = e.User.toUtf8(), passwort = e.Password.toUtf8();
    if (!e.User.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, passwort.constData());
    }
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Velquor");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &sammeln);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &a.text);
    // The progress callback is called only with this switched off; otherwise abbruch would have no
    // effect.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &fortschritt);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(abbruch));
    const CURLcode rc = curl_easy_perform(h);
    // A refusal such as 400 also lands here, with its status and body kept.
    if (rc == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
        a.status = int(code);
    } else {
        a.fehler = QString::fromUtf8(fehler[0] ? fehler : curl_easy_strerror(rc)).trimmed();
    }
    // The header list is not copied by libcurl, so it is freed only after the transfer.
    curl_slist_free_all(kopf);
    curl_easy_cleanup(h);
    return a;
}

} // namespace velquor::influx
