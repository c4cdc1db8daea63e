/*
 * Runs the HTTP server on libmicrohttpd, whose own thread calls the static callbacks here. A
 * connection gets a Verbindung with its deadline, and a request gets a Frage that collects the
 * body until the handler can be called. The reply is sent at once, begun as a stream, or parked:
 * the connection is suspended, its answer is left in the Frage, and the access callback picks it
 * up after the resume. The mutex m guards what the server thread shares with the workers and the
 * clock, and stopping must resume parked connections before the daemon ends.
 */
#include "web/logic/WebHttpIntern.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace velquor::web {

namespace {

std::string klein(std::string s)
{
    // The parameter is unsigned char because tolower is undefined for negative char values, which
    // bytes above 0x7f can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A null pointer or another address family gives an empty text, so such connections share one
// entry in the count per address.
std::string adresseText(const sockaddr *sa)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (!sa)
        return {};
    if (sa->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(sa)->sin_addr, text, sizeof text);
    else if (sa->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(sa)->sin6_addr, text, sizeof text);
    return text;
}

// A form body (application/x-www-form-urlencoded): "+" is a blank, %XX a byte.
void leseFormular(const std::string &text, std::vector<std::pair<std::string, std::string>> &aus)
{
    // The plus signs are replaced before the percent decoding, so an encoded plus survives:
    // "a%2Bb+c" becomes "a+b c".
    const auto dekodiert = [](std::string s) {
        std::replace(s.begin(), s.end(), '+', ' ');
        return QByteArray::fromPercentEncoding(QByteArray::fromStdString(s)).toStdString();
    };
    size_t anfang = 0;
    // At the last part ende is text.size(), so anfang moves one past it and the loop ends. Empty
    // parts are skipped: "a=1&&b" gives a with "1" and b with an empty value.
    while (anfang <= text.size()) {
        size_t ende = text.find('&', anfang);
        if (ende == std::string::npos)
            ende = text.size();
        const std::string teil = text.substr(anfang, ende - anfang);
        if (!teil.empty()) {
            const size_t gleich = teil.find('=');
            aus.emplace_back(dekodiert(teil.substr(0, gleich)),
                             gleich == std::string::npos ? std::string() : dekodiert(teil.substr(gleich + 1)));
        }
        anfang = ende + 1;
    }
}

} // namespace

// Compares exactly, so the name must be passed in lower case, the form in which anfrage stores the
// header names. The first match counts; an absent header and an empty one look the same.
std::string HttpRequest::header(const std::string &nameKlein) const
{
    for (const auto &[k, v] : kopf)
        if (k == nameKlein)
            return v;
    return {};
}

std::string HttpRequest::parameterWert(const std::string &name) const
{
    for (const auto &[k, v] : parameter)
        if (k == name)
            return v;
    return {};
}

// Gives the object that verbunden stored as the socket context, or null if there is none.
Verbindung *WebHttp::Intern::verbindungVon(MHD_Connection *c)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Verbindung *>(info->socket_context) : nullptr;
}

MHD_Result WebHttp::Intern::sende(MHD_Connection *c, HttpReply a)
{
    // An error without a body gets its number as text, for example "404\n".
    if (a.inhalt.empty() && a.status >= 400)
        a.setze(std::to_string(a.status) + "\n", "text/plain");
    // The library must copy the body, because a is destroyed when this function returns while the
    // sending goes on later.
    MHD_Response *r = MHD_create_response_from_buffer(a.inhalt.size(), a.inhalt.data(), MHD_RESPMEM_MUST_COPY);
    if (!r)
        return MHD_NO;
    for (const auto &[k, v] : immerKopf)
        MHD_add_response_header(r, k.c_str(), v.c_str());
    if (!a.typ.empty())
        MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, a.typ.c_str());
    for (const auto &[k, v] : a.kopf)
        MHD_add_response_header(r, k.c_str(), v.c_str());
    const MHD_Result ok = MHD_queue_response(c, unsigned(a.status), r);
    // Drops only this function's reference; a queued response is kept by the library until it has
    // been sent.
    MHD_destroy_response(r);
    return ok;
}

HttpReply WebHttp::Intern::fehler(int status, const char *text, bool schliessen)
{
    HttpReply a;
    a.status = status;
    a.setze(text, "text/plain");
    if (status == 503)
        a.kopf.emplace_back("Retry-After", "5");
    if (schliessen)
        a.kopf.emplace_back("Connection", "close");
    return a;
}

// The first call of a request, with its headers: the bounds.
MHD_Result WebHttp::Intern::kopfPruefen(MHD_Connection *c, Frage *f)
{
    const MHD_ConnectionInfo *groesse = MHD_get_connection_info(c, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    const int zeilen = MHD_get_connection_values(c, MHD_HEADER_KIND, nullptr, nullptr);
    std::optional<HttpReply> nein;
    // A connection over the address's share was still accepted, so that its client gets this
    // answer instead of a bare disconnect.
    if (f->v && f->v->ueberzaehlig)
        nein = fehler(503, "busy, try again\n", true);
    else if ((groesse && groesse->header_size > g.kopfBytes) || zeilen > g.kopfZeilen)
        nein = fehler(431, "request header fields too large\n", true);
    else if (const char *laenge = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH)) {
        // Somewhat too long is read past, so the client sees the answer; far too long is
        // answered at once, and the connection closed.
        const unsigned long long n = std::strtoull(laenge, nullptr, 10);
        if (n > g.verwerfenBytes)
            nein = fehler(413, "request too large\n", true);
        // A length between the two bounds goes on with the request: zugriff then drops the body as
        // it arrives and answers 413 at its end.
        f->zuGross = n > g.inhaltBytes;
    }
    if (!nein)
        return MHD_YES;
    // Marks the request as done, so a later call of zugriff for it does not reach the handler.
    f->beantwortet = true;
    return sende(c, std::move(*nein));
}

// Moves the collected body out of f, so it can be called only once per request.
HttpRequest WebHttp::Intern::anfrage(MHD_Connection *c, const char *url, const char *methode, Frage *f)
{
    HttpRequest q;
    q.methode = methode;
    q.pfad = url;
    q.adresse = f->v ? f->v->adresse : std::string();
    q.inhalt = std::move(f->inhalt);
    MHD_get_connection_values(
        c, MHD_HEADER_KIND,
        [](void *cls, MHD_ValueKind, const char *k, const char *v) {
            static_cast<HttpRequest *>(cls)->kopf.emplace_back(klein(k), v ? v : "");
            return MHD_YES;
        },
        &q);
    MHD_get_connection_values(
        c, MHD_GET_ARGUMENT_KIND,
        [](void *cls, MHD_ValueKind, const char *k, const char *v) {
            // The value is null for an argument without "=", as in "?a", and becomes an empty
            // string.
            static_cast<HttpRequest *>(cls)->parameter.emplace_back(k, v ? v : "");
            return MHD_YES;
        },
        &q);
    // Tests only the beginning, so a charset after the type does no harm. Form fields are appended
    // behind the query arguments, and parameterWert therefore finds the query's value first when
    // both have the same name.
    if (klein(q.header("content-type")).rfind("application/x-www-form-urlencoded", 0) == 0)
        leseFormular(q.inhalt, q.parameter);
    return q;
}

// Chooses how the reply leaves: work for later goes to the queue, a delayed reply waits for the
// clock thread, a stream is begun, and the rest is sent at once. In the two parked cases
// beantwortet goes back to false, since the answer is still to be sent when zugriff is called
// again.
MHD_Result WebHttp::Intern::beantworte(MHD_Connection *c, Frage *f, HttpReply a)
{
    f->beantwortet = true;
    if (a.spaeter) {
        std::lock_guard lock(m);
        // A full queue is refused instead of growing without bound, and after a stop no worker
        // would take the job.
        if (stop || auftraege.size() >= MeisteAuftraege)
            return sende(c, fehler(503, "busy, try again\n", false));
        f->beantwortet = false;
        // Suspended before the job is queued, and both under m, so that nobody who takes the job
        // under m can resume a connection that is not suspended yet.
        MHD_suspend_connection(c);
        auftraege.push_back({c, f, std::move(a.spaeter)});
        arbeit.notify_one();
        return MHD_YES;
    }
    if (a.verzoegerungMs > 0) {
        std::lock_guard lock(m);
        // Once stopping has begun nothing may be parked any more, so the delay is dropped and the
        // reply goes out now.
        if (!stop) {
            const qint64 wann = jetztMs() + a.verzoegerungMs;
            a.verzoegerungMs = 0;
            // The finished reply must be in place before the connection is resumed: without it
            // zugriff would call the handler a second time.
            f->ergebnis = std::move(a);
            f->beantwortet = false;
            MHD_suspend_connection(c);
            wecker.emplace(wann, c);
            ruhe.notify_one();
            return MHD_YES;
        }
        a.verzoegerungMs = 0;
    }
    if (a.strom)
        return stromBeginnen(c, a);
    return sende(c, std::move(a));
}

void WebHttp::Intern::verbunden(void *cls, MHD_Connection *c, void **kontext, MHD_ConnectionNotificationCode was)
{
    auto &i = *static_cast<Intern *>(cls);
    if (was == MHD_CONNECTION_NOTIFY_STARTED) {
        auto *v = new Verbindung;
        v->c = c;
        if (const MHD_ConnectionInfo *fd = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD))
            v->fd = fd->connect_fd;
        if (const MHD_ConnectionInfo *a = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS))
            v->adresse = adresseText(a->client_addr);
        // The deadline of the first request runs from the connection itself, so a client that
        // connects and sends nothing is covered too.
        v->frist = jetztMs() + i.g.anfrageMs;
        std::lock_guard lock(i.m);
        // Counts this connection first: with a bound of 4, the fifth one open from the same
        // address is marked.
        v->ueberzaehlig = ++i.proAdresse[v->adresse] > i.g.proAdresse;
        i.verbindungen.insert(v);
        *kontext = v;
    } else if (auto *v = static_cast<Verbindung *>(*kontext)) {
        std::lock_guard lock(i.m);
        // The entry goes with its last connection, otherwise the map would keep every address ever
        // seen.
        if (--i.proAdresse[v->adresse] <= 0)
            i.proAdresse.erase(v->adresse);
        i.verbindungen.erase(v);
        delete v;
        *kontext = nullptr;
    }
}

// The request line has arrived: from now on it has its time to be complete. (No request
// object yet: one that never reaches the handler gets no completion call to free it.)
void *WebHttp::Intern::begonnen(void *cls, const char *, MHD_Connection *c)
{
    auto &i = *static_cast<Intern *>(cls);
    if (Verbindung *v = verbindungVon(c)) {
        std::lock_guard lock(i.m);
        // The first request keeps the deadline set in verbunden. Later ones on the same connection
        // replace the idle deadline that beendet left.
        if (v->anfragen > 0)
            v->frist = jetztMs() + i.g.anfrageMs;
    }
    return nullptr;
}

// Called when a request ends, whether answered or broken off, and frees its Frage. The connection
// may carry another request, so it now gets the idle deadline.
void WebHttp::Intern::beendet(void *cls, MHD_Connection *c, void **kontext, MHD_RequestTerminationCode)
{
    auto &i = *static_cast<Intern *>(cls);
    delete static_cast<Frage *>(*kontext);
    *kontext = nullptr;
    if (Verbindung *v = verbindungVon(c)) {
        std::lock_guard lock(i.m);
        ++v->anfragen;
        v->frist = jetztMs() + i.g.ruheMs;
    }
}

// Called several times per request: first with the headers alone, then once for each piece of the
// body, then with size 0 when it is complete, and again after a resume. Setting *groesse to 0
// tells the library that the piece was consumed.
MHD_Result WebHttp::Intern::zugriff(void *cls, MHD_Connection *c, const char *url, const char *methode, const char *,
                                    const char *daten, size_t *groesse, void **kontext)
{
    auto &i = *static_cast<Intern *>(cls);
    auto *f = static_cast<Frage *>(*kontext);
    if (!f) {
        f = new Frage;
        f->v = verbindungVon(c);
        *kontext = f;
    }
    if (!f->kopfGesehen) {
        f->kopfGesehen = true;
        return i.kopfPruefen(c, f);
    }
    if (*groesse) {
        // A body beyond the bound is not kept; far beyond it ends the connection here.
        if (f->zuGross || f->inhalt.size() + *groesse > i.g.inhaltBytes) {
            // Also reached without a Content-Length, as with a chunked body, where only the
            // running sum shows the size.
            f->zuGross = true;
            f->verworfen += *groesse;
            f->inhalt.clear();
            *groesse = 0;
            return f->verworfen > i.g.verwerfenBytes ? MHD_NO : MHD_YES;
        }
        f->inhalt.append(daten, *groesse);
        *groesse = 0;
        return MHD_YES;
    }
    if (f->zuGross && !f->beantwortet) {
        f->beantwortet = true;
        return i.sende(c, fehler(413, "request too large\n", true));
    }
    std::optional<HttpReply> fertig;
    {
        // The request has arrived in full, so its arrival deadline is cleared while the answer is
        // made; beendet sets the next one. A parked result is taken out under the same lock.
        std::lock_guard lock(i.m);
        if (f->v)
            f->v->frist = 0;
        fertig.swap(f->ergebnis);
    }
    if (fertig) {
        f->beantwortet = true;
        return i.sende(c, std::move(*fertig));
    }
    if (f->beantwortet)
        return MHD_YES;
    HttpReply a;
    // No exception may pass through the library's C code, so each one ends here as a plain 500.
    try {
        a = i.handler(i.anfrage(c, url, methode, f));
    } catch (...) {
        a = fehler(500, "internal error\n", false);
    }
    return i.beantworte(c, f, std::move(a));
}


WebHttp::WebHttp(const WebGrenzen &g, Handler handler, StromQuelle quelle,
                 std::vector<std::pair<std::string, std::string>> immerKopf)
    : m_g(g), m_i(std::make_unique<Intern>())
{
    m_i->g = g;
    m_i->handler = std::move(handler);
    m_i->quelle = std::move(quelle);
    m_i->immerKopf = std::move(immerKopf);
    m_i->takt = &m_takt;
}

WebHttp::~WebHttp()
{
    stoppen();
}

// Opens the listening socket itself and hands it to the daemon, so a failing bind can be reported
// with the system's reason and the real port is known. The worker and clock threads start only
// once the daemon runs.
bool WebHttp::starten(const Lauschadresse &a, const QByteArray &zertifikatPem, const QByteArray &schluesselPem,
                      QString *fehler)
{
    const auto scheitern = [&](const QString &text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    addrinfo hinweis{};
    hinweis.ai_family = AF_UNSPEC;
    hinweis.ai_socktype = SOCK_STREAM;
    // Numeric only, so no name lookup can delay the start; leseLauschadresse has already turned
    // "localhost" into an address.
    hinweis.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo *liste = nullptr;
    const std::string host = a.host.toStdString(), port = std::to_string(a.port);
    if (getaddrinfo(host.c_str(), port.c_str(), &hinweis, &liste) != 0 || !liste)
        return scheitern(QStringLiteral("the web view cannot listen on %1:%2 (address not usable)").arg(a.host).arg(a.port));
    const int familie = liste->ai_family;
    int fd = ::socket(familie, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int ja = 1;
    // SO_REUSEADDR only: with SO_REUSEPORT a second program could listen on the same port.
    if (fd >= 0)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &ja, sizeof ja);
    if (fd < 0 || ::bind(fd, liste->ai_addr, liste->ai_addrlen) != 0 || ::listen(fd, 64) != 0) {
        // Saved at once, because freeaddrinfo and close may overwrite errno.
        const int fehlerNr = errno;
        freeaddrinfo(liste);
        if (fd >= 0)
            ::close(fd);
        return scheitern(QStringLiteral("the web view cannot listen on %1:%2 (%3)")
                             .arg(a.host)
                             .arg(a.port)
                             .arg(QString::fromLocal8Bit(std::strerror(fehlerNr))));
    }
    freeaddrinfo(liste);
    // If a client disappears between the event and the accept, a blocking socket would hold up the
    // server thread.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    sockaddr_storage gebunden{};
    socklen_t laenge = sizeof gebunden;
    // With port 0 the system picks a free one, and only the bound socket can tell which.
    getsockname(fd, reinterpret_cast<sockaddr *>(&gebunden), &laenge);
    m_port = ntohs(familie == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&gebunden)->sin6_port
                                       : reinterpret_cast<sockaddr_in *>(&gebunden)->sin_port);

    const bool tls = !zertifikatPem.isEmpty() && !schluesselPem.isEmpty();
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
    if (tls)
        flags |= MHD_USE_TLS;
    if (familie == AF_INET6)
        flags |= MHD_USE_IPv6;
    {
        // Cleared again so that the server can be started anew after stoppen.
        std::lock_guard lock(m_i->m);
        m_i->stop = false;
    }
    // The options are variadic, so the casts must give exactly the type each one expects. The
    // timeout is in whole seconds and at least 1, because 0 would mean none: limits of 500 and 900
    // ms divide to 0 and become 1. Without TLS, MHD_OPTION_END takes the place of the key option
    // and ends the list there.
    m_daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Intern::zugriff, m_i.get(), MHD_OPTION_LISTEN_SOCKET, fd,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, size_t(3 * m_g.kopfBytes), MHD_OPTION_CONNECTION_LIMIT,
        unsigned(m_g.verbindungen), MHD_OPTION_PER_IP_CONNECTION_LIMIT, unsigned(m_g.proAdresseHoechstens),
        MHD_OPTION_CONNECTION_TIMEOUT, unsigned(std::max(1, std::max(m_g.anfrageMs, m_g.ruheMs) / 1000)), MHD_OPTION_NOTIFY_CONNECTION,
        &Intern::verbunden, m_i.get(), MHD_OPTION_NOTIFY_COMPLETED, &Intern::beendet, m_i.get(),
        MHD_OPTION_URI_LOG_CALLBACK, &Intern::begonnen, m_i.get(), tls ? MHD_OPTION_HTTPS_MEM_KEY : MHD_OPTION_END,
        schluesselPem.constData(), MHD_OPTION_HTTPS_MEM_CERT, zertifikatPem.constData(), MHD_OPTION_END);
    if (!m_daemon) {
        if (fcntl(fd, F_GETFD) != -1)
            ::close(fd);
        m_port = 0;
        return scheitern(tls ? QStringLiteral("the certificate or key cannot be used")
                             : QStringLiteral("the web view cannot start its server"));
    }
    for (int n = 0; n < 2; ++n)
        m_i->arbeiter.emplace_back([i = m_i.get()] { i->arbeiten(); });
    m_i->uhr = std::thread([i = m_i.get()] { i->ticken(); });
    return true;
}

// Ends in a fixed order: stop is set under m so nothing new is parked, the parked connections are
// collected, the threads are joined, the connections resumed, and the daemon stopped last. A
// second call, or one without a start, does nothing.
void WebHttp::stoppen()
{
    if (!m_daemon)
        return;
    std::vector<MHD_Connection *> wecken;
    {
        std::lock_guard lock(m_i->m);
        m_i->stop = true;
        for (Intern::Auftrag &a : m_i->auftraege) {
            // Jobs that no worker has taken get a 503 as their result, which zugriff sends after
            // the resume.
            a.f->ergebnis = Intern::fehler(503, "stopping\n", true);
            wecken.push_back(a.c);
        }
        m_i->auftraege.clear();
        for (const auto &[wann, c] : m_i->wecker)
            wecken.push_back(c);
        m_i->wecker.clear();
        for (Strom *s : m_i->stroeme)
            if (s->geparkt) {
                // Clearing the flag under m keeps another caller of weckeStroeme from resuming the
                // same connection twice.
                s->geparkt = false;
                wecken.push_back(s->c);
            }
    }
    m_i->arbeit.notify_all();
    m_i->ruhe.notify_all();
    for (std::thread &t : m_i->arbeiter)
        t.join();
    m_i->arbeiter.clear();
    if (m_i->uhr.joinable())
        m_i->uhr.join();
    // Nothing may stay parked when the server ends.
    for (MHD_Connection *c : wecken)
        MHD_resume_connection(c);
    MHD_stop_daemon(m_daemon);
    m_daemon = nullptr;
}

// Resumes only the parked streams, so that they can go on sending. They are collected under m, but
// resumed after it is released.
void WebHttp::weckeStroeme()
{
    std::vector<MHD_Connection *> wecken;
    {
        std::lock_guard lock(m_i->m);
        for (Strom *s : m_i->stroeme)
            if (s->geparkt) {
                s->geparkt = false;
                wecken.push_back(s->c);
            }
    }
    for (MHD_Connection *c : wecken)
        MHD_resume_connection(c);
}

int WebHttp::stroeme() const
{
    std::lock_guard lock(m_i->m);
    return int(m_i->stroeme.size());
}

} // namespace velquor::web
