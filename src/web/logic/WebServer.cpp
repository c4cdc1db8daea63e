#include "web/logic/WebServer.h"
#include "web/logic/WebLog.h"
#include "web/logic/WebMetriken.h"

#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>
#include <httplib.h>
#include <sys/socket.h>
#include <cerrno>
#include <cstring>

namespace velquor::web {

Q_LOGGING_CATEGORY(lcWeb, "velquor.web", QtWarningMsg)

namespace {

// Set on the thread that answers connections beyond the bound.
thread_local bool t_ueberlastet = false;

// A fixed number of workers; a connection that finds them all busy is answered 503 by a thread
// of its own instead of waiting in an unbounded queue.
class BegrenzteArbeiter : public httplib::TaskQueue {
public:
    explicit BegrenzteArbeiter(size_t n) : m_n(n), m_pool(n), m_ueberlauf(1) {}
    void enqueue(std::function<void()> fn) override
    {
        if (m_belegt.fetch_add(1) >= m_n) {
            m_belegt.fetch_sub(1);
            m_ueberlauf.enqueue([fn] {
                t_ueberlastet = true;
                fn();
                t_ueberlastet = false;
            });
            return;
        }
        m_pool.enqueue([this, fn] {
            fn();
            m_belegt.fetch_sub(1);
        });
    }
    void shutdown() override
    {
        m_pool.shutdown();
        m_ueberlauf.shutdown();
    }

private:
    const size_t m_n;
    std::atomic<size_t> m_belegt{0};
    httplib::ThreadPool m_pool;
    httplib::ThreadPool m_ueberlauf;
};

const char *const Sitzungscookie = "velquor_session";

void jsonFehler(httplib::Response &res, int status, const QString &text)
{
    res.status = status;
    const QByteArray t = text.toUtf8().replace('\\', "\\\\").replace('"', "\\\"");
    res.set_content("{\"error\":\"" + t.toStdString() + "\"}", "application/json");
}

QMap<QString, QString> parameter(const httplib::Request &req)
{
    QMap<QString, QString> p;
    for (const auto &[k, v] : req.params) {
        const QString name = QString::fromStdString(k);
        if (!p.contains(name))
            p.insert(name, QString::fromStdString(v));
    }
    return p;
}

std::string kodiert(const QString &text)
{
    return QUrl::toPercentEncoding(text).toStdString();
}

// Where a page sends the user back to after the login.
QString zielVon(const httplib::Request &req)
{
    QUrlQuery q;
    for (const auto &[k, v] : req.params)
        q.addQueryItem(QString::fromStdString(k), QString::fromStdString(v));
    QString ziel = QString::fromStdString(req.path);
    if (!q.isEmpty())
        ziel += u'?' + q.toString(QUrl::FullyEncoded);
    return sicheresZiel(ziel);
}

bool oeffentlich(const httplib::Request &req)
{
    return req.path == "/login" || req.path == "/static/velquor.css" || req.path == "/static/login.js"
        || req.path == "/static/gemeinsam.js";
}

} // namespace

WebServer::WebServer(const WebEinstellungen &e, Quellen q) : m_e(e), m_q(std::move(q)), m_zugang(e.password)
{
    if (!m_q.uhr)
        m_q.uhr = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

WebServer::~WebServer()
{
    stoppen();
}

bool WebServer::starten(const Lauschadresse &a)
{
    if (m_e.https()) {
        auto s = std::make_unique<httplib::SSLServer>(m_e.certFile.toLocal8Bit().constData(),
                                                      m_e.keyFile.toLocal8Bit().constData());
        if (!s->is_valid()) {
            m_fehler = QStringLiteral("[Web] CertFile %1 or KeyFile %2 cannot be used").arg(m_e.certFile, m_e.keyFile);
            return false;
        }
        m_server = std::move(s);
        m_https = true;
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    m_server->new_task_queue = [] { return new BegrenzteArbeiter(Arbeiter); };
    m_server->set_payload_max_length(16 * 1024);
    m_server->set_read_timeout(5, 0);
    m_server->set_write_timeout(5, 0);
    m_server->set_keep_alive_timeout(2);
    // Small answers go out at once instead of waiting for the peer's delayed acknowledgement.
    m_server->set_tcp_nodelay(true);
    // The library's default also sets SO_REUSEPORT, with which a second program could listen on
    // the same port and take every other connection: only SO_REUSEADDR here.
    m_server->set_socket_options([](int sock) {
        int ja = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &ja, sizeof ja);
    });
    routen();

    const std::string host = a.host.toStdString();
    errno = 0;
    if (a.port == 0) {
        m_port = m_server->bind_to_any_port(host);
    } else if (m_server->bind_to_port(host, a.port)) {
        m_port = a.port;
    } else {
        m_port = -1;
    }
    if (m_port <= 0) {
        m_fehler = QStringLiteral("the web view cannot listen on %1:%2 (%3)")
                       .arg(a.host)
                       .arg(a.port)
                       .arg(errno ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("address not usable"));
        m_server.reset();
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    m_thread = std::thread([s = m_server.get()] { s->listen_after_bind(); });
    // stop() only reaches a server that is already in its accept loop.
    for (int i = 0; i < 2000 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void WebServer::stoppen()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_neu.notify_all();
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
}

void WebServer::setzeLage(std::shared_ptr<WebLage> lage, bool senden)
{
    baueJson(*lage, m_zugang.noetig());
    {
        std::lock_guard lock(m_mutex);
        m_lage = std::move(lage);
        if (senden)
            ++m_generation;
    }
    if (senden)
        m_neu.notify_all();
}

std::shared_ptr<const WebLage> WebServer::lage() const
{
    std::lock_guard lock(m_mutex);
    return m_lage ? m_lage : std::make_shared<const WebLage>();
}

bool WebServer::vonLoopback(const httplib::Request &req) const
{
    const std::string &a = req.remote_addr;
    return a.rfind("127.", 0) == 0 || a == "::1" || a.rfind("::ffff:127.", 0) == 0;
}

bool WebServer::angemeldet(const httplib::Request &req)
{
    const QString cookie = cookieWert(QString::fromStdString(req.get_header_value("Cookie")),
                                      QString::fromLatin1(Sitzungscookie));
    if (!cookie.isEmpty() && m_zugang.sitzungGueltig(cookie.toStdString()))
        return true;
    // Basic credentials travel in the clear without TLS: taken only over HTTPS or from this machine.
    const std::optional<QString> basic = basicPasswort(QString::fromStdString(req.get_header_value("Authorization")));
    if (basic && (m_https || vonLoopback(req)))
        return m_zugang.pruefeBasic(req.remote_addr, *basic).ergebnis == WebZugang::Versuch::Angemeldet;
    return false;
}

// A state-changing request must come from one of our own pages: a browser says so in
// Sec-Fetch-Site, an older one names the page's origin; a client that is no browser sends neither.
bool WebServer::gleicherUrsprung(const httplib::Request &req) const
{
    const std::string site = req.get_header_value("Sec-Fetch-Site");
    if (!site.empty())
        return site == "same-origin" || site == "none";
    const std::string origin = req.get_header_value("Origin");
    if (origin.empty())
        return true;
    return origin == std::string(m_https ? "https://" : "http://") + req.get_header_value("Host");
}

void WebServer::datei(httplib::Response &res, const std::string &name)
{
    const WebDatei *d = m_dateien.finde(name);
    if (!d) {
        res.status = 404;
        return;
    }
    res.set_content(d->inhalt, d->typ);
}

void WebServer::routen()
{
    httplib::Server &s = *m_server;
    s.set_default_headers({
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
         "form-action 'self'; frame-ancestors 'none'; base-uri 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "same-origin"},
        {"Cache-Control", "no-store"},
    });
    s.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
        if (t_ueberlastet) {
            res.status = 503;
            res.set_header("Retry-After", "5");
            res.set_header("Connection", "close");
            res.set_content("busy, try again\n", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!m_zugang.noetig() || oeffentlich(req) || angemeldet(req))
            return httplib::Server::HandlerResponse::Unhandled;
        if (req.path == "/metrics" || req.path.rfind("/api/", 0) == 0) {
            if (req.path == "/metrics")
                res.set_header("WWW-Authenticate", "Basic realm=\"velquor\"");
            jsonFehler(res, 401, QStringLiteral("login required"));
        } else {
            res.set_redirect("/login?next=" + kodiert(zielVon(req)), 303);
        }
        return httplib::Server::HandlerResponse::Handled;
    });
    s.set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
        jsonFehler(res, 500, QStringLiteral("internal error"));
    });
    s.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.body.empty())
            res.set_content(std::to_string(res.status) + "\n", "text/plain");
    });

    s.Get("/", [this](const httplib::Request &, httplib::Response &res) { datei(res, "index.html"); });
    s.Get("/channel", [this](const httplib::Request &, httplib::Response &res) { datei(res, "channel.html"); });
    s.Get("/alarms", [this](const httplib::Request &, httplib::Response &res) { datei(res, "alarms.html"); });
    s.Get("/login", [this](const httplib::Request &, httplib::Response &res) {
        if (!m_zugang.noetig())
            res.set_redirect("/", 303);
        else
            datei(res, "login.html");
    });
    s.Get(R"(/static/([A-Za-z0-9._-]+))", [this](const httplib::Request &req, httplib::Response &res) {
        const QString name = statischerName(QString::fromStdString(req.path));
        if (name.isEmpty())
            res.status = 404;
        else
            datei(res, name.toStdString());
    });
    s.Post("/login", [this](const httplib::Request &req, httplib::Response &res) { anmelden(req, res); });
    s.Post("/logout", [this](const httplib::Request &req, httplib::Response &res) {
        if (!gleicherUrsprung(req))
            return jsonFehler(res, 403, QStringLiteral("not from this web view"));
        const QString cookie = cookieWert(QString::fromStdString(req.get_header_value("Cookie")),
                                          QString::fromLatin1(Sitzungscookie));
        if (!cookie.isEmpty())
            m_zugang.abmelden(cookie.toStdString());
        res.set_header("Set-Cookie", std::string(Sitzungscookie) + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict"
                                         + (m_https ? "; Secure" : ""));
        res.set_redirect("/login", 303);
    });

    s.Get("/api/values", [this](const httplib::Request &, httplib::Response &res) {
        res.set_content(lage()->werteJson.toStdString(), "application/json");
    });
    s.Get("/api/alarms", [this](const httplib::Request &, httplib::Response &res) {
        res.set_content(lage()->alarmeJson.toStdString(), "application/json");
    });
    s.Get("/api/events", [this](const httplib::Request &, httplib::Response &res) { werteStrom(res); });
    s.Get("/api/history", [this](const httplib::Request &req, httplib::Response &res) { historie(req, res); });
    s.Post("/api/acknowledge", [this](const httplib::Request &req, httplib::Response &res) {
        if (!m_zugang.noetig())
            return jsonFehler(res, 403, QStringLiteral("set a password for the web view to acknowledge alarms"));
        if (!gleicherUrsprung(req) || req.get_header_value("X-Requested-With") != "velquor")
            return jsonFehler(res, 403, QStringLiteral("not from this web view"));
        if (m_q.quittieren)
            m_q.quittieren();
        res.status = 204;
    });
    s.Get("/metrics", [this](const httplib::Request &, httplib::Response &res) {
        res.set_content(metrikText(*lage(), ProzessZahlen::lese()), "text/plain; version=0.0.4; charset=utf-8");
    });
}

void WebServer::anmelden(const httplib::Request &req, httplib::Response &res)
{
    if (!m_zugang.noetig())
        return res.set_redirect("/", 303);
    if (!gleicherUrsprung(req))
        return jsonFehler(res, 403, QStringLiteral("not from this web view"));
    const QString ziel = sicheresZiel(QString::fromStdString(req.get_param_value("next")));
    const WebZugang::Versuch v =
        m_zugang.anmelden(req.remote_addr, QString::fromStdString(req.get_param_value("password")));
    switch (v.ergebnis) {
    case WebZugang::Versuch::Angemeldet:
        res.set_header("Set-Cookie", std::string(Sitzungscookie) + '=' + v.sitzung
                                         + "; Path=/; HttpOnly; SameSite=Strict; Max-Age="
                                         + std::to_string(WebZugang::SitzungMs / 1000) + (m_https ? "; Secure" : ""));
        return res.set_redirect(ziel.toStdString(), 303);
    case WebZugang::Versuch::Falsch:
        qCWarning(lcWeb) << "wrong web view password from" << req.remote_addr.c_str();
        return res.set_redirect("/login?error=1&next=" + kodiert(ziel), 303);
    case WebZugang::Versuch::Warten:
        res.set_header("Retry-After", std::to_string((v.wartenMs + 999) / 1000));
        return res.set_redirect("/login?error=wait&next=" + kodiert(ziel), 303);
    }
}

void WebServer::werteStrom(httplib::Response &res)
{
    if (m_live.fetch_add(1) >= MeisteLive) {
        m_live.fetch_sub(1);
        res.set_header("Retry-After", "10");
        return jsonFehler(res, 503, QStringLiteral("too many live views"));
    }
    auto gesehen = std::make_shared<quint64>(0);
    auto erstes = std::make_shared<bool>(true);
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, gesehen, erstes](size_t, httplib::DataSink &sink) {
            std::shared_ptr<const WebLage> l;
            {
                std::unique_lock lock(m_mutex);
                m_neu.wait_for(lock, std::chrono::seconds(15), [&] { return m_stop || m_generation != *gesehen; });
                if (m_stop)
                    return false;
                if (m_generation != *gesehen) {
                    *gesehen = m_generation;
                    l = m_lage;
                }
            }
            if (*erstes) {
                *erstes = false;
                if (!sink.write("retry: 3000\n\n", 13))
                    return false;
            }
            // The picture's message as it is: one copy for every live view.
            if (l)
                return sink.write(l->ereignis.constData(), size_t(l->ereignis.size()));
            return sink.write(": keep-alive\n\n", 14);
        },
        [this](bool) { m_live.fetch_sub(1); });
}

void WebServer::historie(const httplib::Request &req, httplib::Response &res)
{
    QString fehler;
    const std::optional<HistorieAnfrage> a = leseHistorieAnfrage(parameter(req), m_q.uhr(), &fehler);
    if (!a)
        return jsonFehler(res, 400, fehler);
    const std::shared_ptr<const WebLage> l = lage();
    if (l->historieDatei.isEmpty() || !m_q.reihe)
        return jsonFehler(res, 503, QStringLiteral("no history is recorded"));
    const WebReihe r = m_q.reihe(*a, *l);
    switch (r.status) {
    case WebReihe::Status::Ok:
        break;
    case WebReihe::Status::KeineHistorie:
        return jsonFehler(res, 503, r.fehler.isEmpty() ? QStringLiteral("no history is recorded") : r.fehler);
    case WebReihe::Status::UnbekannterKanal:
        return jsonFehler(res, 404, QStringLiteral("the history holds no values of this channel"));
    case WebReihe::Status::Fehler:
        return jsonFehler(res, 500, r.fehler);
    }
    if (!a->csv)
        return res.set_content(reiheJson(r, m_zugang.noetig()).toStdString(), "application/json");
    QString key;
    for (const QChar c : l->controller)
        if ((c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'-' || c == u'_')
            key += c;
    res.set_header("Content-Disposition", QStringLiteral("attachment; filename=\"velquor-%1-owd%2-%3.csv\"")
                                              .arg(key)
                                              .arg(a->owd)
                                              .arg(a->kanal)
                                              .toStdString());
    res.set_content(r.csv.toStdString(), "text/csv; charset=utf-8");
}

} // namespace velquor::web
