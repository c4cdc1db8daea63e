/*
 * Answers the web view's requests and feeds its live streams. WebHttp calls beantworte for each
 * request, which checks the host name or the login and then hands over to route for the page, the
 * JSON or the action. The current picture is the shared state: setzeLage renders its JSON, then
 * swaps it in under m_mutex and counts a generation up, while requests take a shared pointer
 * through lage() and streams compare generations in naechstesEreignis. A picture may be set before
 * the server starts, but nothing is served until starten has succeeded.
 */
#include "web/logic/WebServer.h"
#include "web/logic/WebLog.h"
#include "web/logic/WebMetriken.h"

#include <QDateTime>
#include <QFile>
#include <QHostInfo>
#include <QUrl>
#include <QUrlQuery>

#include <map>

namespace velquor::web {

Q_LOGGING_CATEGORY(lcWeb, "velquor.web", QtWarningMsg)

namespace {

const char *const Sitzungscookie = "velquor_session";

HttpReply jsonFehler(int status, const QString &text)
{
    HttpReply res;
    res.status = status;
    // Backslashes go first; the other way round, the ones put before quotes would be doubled
    // again.
    const QByteArray t = text.toUtf8().replace('\\', "\\\\").replace('"', "\\\"");
    res.setze("{\"error\":\"" + t.toStdString() + "\"}", "application/json");
    return res;
}

// The first of several parameters with the same name wins, as in controllerKey: "owd=1&owd=2"
// gives 1.
QMap<QString, QString> parameter(const HttpRequest &req)
{
    QMap<QString, QString> p;
    for (const auto &[k, v] : req.parameter) {
        const QString name = QString::fromStdString(k);
        if (!p.contains(name))
            p.insert(name, QString::fromStdString(v));
    }
    return p;
}

// The controller a request names with controller=; nullopt when it names none.
std::optional<QString> controllerKey(const HttpRequest &req)
{
    // An empty "controller=" still counts as a key, which is not the same as naming none.
    for (const auto &[k, v] : req.parameter)
        if (k == "controller")
            return QString::fromStdString(v);
    return std::nullopt;
}

HttpReply unbekannterController()
{
    return jsonFehler(404, QStringLiteral("this web view shows no controller with that key"));
}

// Encodes "/", "?", "=" and "&" as well, so that a whole target fits into one parameter:
// "/channel?owd=3" becomes "%2Fchannel%3Fowd%3D3". Otherwise its later parameters would be taken
// for those of /login.
std::string kodiert(const QString &text)
{
    return QUrl::toPercentEncoding(text).toStdString();
}

// Where a page sends the user back to after the login (its parameters sorted by name).
QString zielVon(const HttpRequest &req)
{
    QUrlQuery q;
    const std::multimap<std::string, std::string> sortiert(req.parameter.begin(), req.parameter.end());
    for (const auto &[k, v] : sortiert)
        q.addQueryItem(QString::fromStdString(k), QString::fromStdString(v));
    QString ziel = QString::fromStdString(req.pfad);
    if (!q.isEmpty())
        ziel += u'?' + q.toString(QUrl::FullyEncoded);
    return sicheresZiel(ziel);
}

// The login page and the files it needs have to be reachable without a session; without "/login"
// here the redirect to it would lead back to itself. The paths are compared exactly, so a new file
// used by the login page must be added.
bool oeffentlich(const HttpRequest &req)
{
    return req.pfad == "/login" || req.pfad == "/static/velquor.css" || req.pfad == "/static/login.js"
        || req.pfad == "/static/gemeinsam.js";
}

// Covers 127.x.x.x, the IPv6 loopback address and an IPv4 loopback address written in IPv6 form,
// as a socket serving both may report it.
bool vonLoopback(const HttpRequest &req)
{
    const std::string &a = req.adresse;
    return a.rfind("127.", 0) == 0 || a == "::1" || a.rfind("::ffff:127.", 0) == 0;
}

// Handed to WebHttp in starten. The policy lets pages load scripts and styles only from this
// server, so inline ones do not run, and it forbids framing. "no-store" keeps values and pages out
// of the browser's cache, where they would outlast a logout.
std::vector<std::pair<std::string, std::string>> immerKopf()
{
    return {
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
         "form-action 'self'; frame-ancestors 'none'; base-uri 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "same-origin"},
        {"Cache-Control", "no-store"},
    };
}

} // namespace

WebServer::WebServer(const WebEinstellungen &e, Quellen q, const WebGrenzen &g)
    : m_e(e), m_q(std::move(q)), m_g(g), m_zugang(e.password)
{
    // historie calls the clock without testing it, so it must be set here. The sources reihe and
    // quittieren may stay empty; they are tested where they are used.
    if (!m_q.uhr)
        m_q.uhr = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

// The callbacks given to WebHttp use this object, so it has to be stopped before the members go.
WebServer::~WebServer()
{
    stoppen();
}

// Returns false with the reason in m_fehler. An unreadable certificate or key file is treated like
// an empty one and ends the start before a port is opened.
bool WebServer::starten(const Lauschadresse &a)
{
    QByteArray zertifikat, schluessel;
    if (m_e.https()) {
        QFile z(m_e.certFile), s(m_e.keyFile);
        if (z.open(QIODevice::ReadOnly))
            zertifikat = z.readAll();
        if (s.open(QIODevice::ReadOnly))
            schluessel = s.readAll();
        if (zertifikat.isEmpty() || schluessel.isEmpty()) {
            m_fehler = QStringLiteral("[Web] CertFile %1 or KeyFile %2 cannot be used").arg(m_e.certFile, m_e.keyFile);
            return false;
        }
        // Decides later whether cookies are marked Secure, which scheme an origin must have and
        // whether Basic credentials are taken from other machines.
        m_https = true;
    }
    // Filled before the server runs, since bekannterHost reads it without a lock. The names are
    // lower case because the Host header is lowered before the comparison.
    m_hostNamen = {a.host.toLower(), QStringLiteral("localhost"), QHostInfo::localHostName().toLower()};
    m_http = std::make_unique<WebHttp>(
        m_g, [this](const HttpRequest &req) { return beantworte(req); },
        [this](quint64 *gesehen) { return naechstesEreignis(gesehen); }, immerKopf());
    m_http->setTakt([this] { melden(); });
    QString fehler;
    const bool ok = m_http->starten(a, zertifikat, schluessel, &fehler);
    // Overwrites this copy of the private key; it has to wait until starten has returned, which
    // needs the key.
    schluessel.fill(0);
    if (!ok) {
        // With HTTPS, a failure other than listening is put down to the certificate or key. The
        // distinction rests on the words "cannot listen" in WebHttp's message, so the two must
        // change together.
        m_fehler = m_https && !fehler.contains(QLatin1String("cannot listen"))
            ? QStringLiteral("[Web] CertFile %1 or KeyFile %2 cannot be used").arg(m_e.certFile, m_e.keyFile)
            : fehler;
        m_http.reset();
        m_port = -1;
        return false;
    }
    m_port = m_http->port();
    return true;
}

// May be called repeatedly or without a start: after the reset there is nothing left to stop.
void WebServer::stoppen()
{
    if (m_http)
        m_http->stoppen();
    m_http.reset();
}

// The JSON is made before the lock is taken, so requests wait only for the swap. After the call
// the picture must not be changed any more, since readers use it without the lock. With senden
// false the new picture serves requests, but the generation stays and no stream is sent it.
void WebServer::setzeLage(std::shared_ptr<WebLage> lage, bool senden)
{
    baueJson(*lage, m_zugang.noetig());
    {
        std::lock_guard lock(m_mutex);
        m_lage = std::move(lage);
        if (senden)
            ++m_generation;
    }
    // Done after the lock is released, because a woken stream needs the same mutex in
    // naechstesEreignis.
    if (senden && m_http)
        m_http->weckeStroeme();
}

std::shared_ptr<const WebLage> WebServer::lage() const
{
    std::lock_guard lock(m_mutex);
    // Before the first picture an empty one is returned, so callers need no null test. The
    // returned pointer keeps its picture alive even when a newer one takes its place.
    return m_lage ? m_lage : std::make_shared<const WebLage>();
}

// The picture's message as it is: one copy for every live view.
std::shared_ptr<const QByteArray> WebServer::naechstesEreignis(quint64 *gesehen) const
{
    std::lock_guard lock(m_mutex);
    // Only the latest generation matters: a stream that last saw 4 while the count is at 7 gets
    // one message, the current one, and then stands at 7.
    if (!m_lage || m_generation == *gesehen)
        return nullptr;
    *gesehen = m_generation;
    // Points at the message but shares ownership of the whole picture, so the bytes stay valid
    // while a slow stream is still sending them.
    return std::shared_ptr<const QByteArray>(m_lage, &m_lage->ereignis);
}

// Wrong passwords as one line a minute, however many there are.
void WebServer::melden()
{
    if (const std::optional<WebZugang::Fehlerbericht> b = m_zugang.bericht())
        qCWarning(lcWeb).nospace() << b->anzahl << " wrong web view password(s) from " << b->adressen
                                   << " address(es), the last from " << b->letzteAdresse.c_str();
}

// The session cookie is tried first, then Basic credentials. Nein means nothing usable was
// offered, Falsch that a password was checked and refused; only then is a delay set.
WebServer::Anmeldung WebServer::angemeldet(const HttpRequest &req, qint64 *verzoegerungMs)
{
    const QString cookie = cookieWert(QString::fromStdString(req.header("cookie")), QString::fromLatin1(Sitzungscookie));
    if (!cookie.isEmpty() && m_zugang.sitzungGueltig(cookie.toStdString()))
        return Anmeldung::Ja;
    // Basic credentials travel in the clear without TLS: taken only over HTTPS or from this machine.
    const std::optional<QString> basic = basicPasswort(QString::fromStdString(req.header("authorization")));
    if (!basic || !(m_https || vonLoopback(req)))
        return Anmeldung::Nein;
    const WebZugang::Versuch v = m_zugang.pruefeBasic(req.adresse, *basic);
    if (v.ergebnis == WebZugang::Versuch::Angemeldet)
        return Anmeldung::Ja;
    *verzoegerungMs = v.verzoegerungMs;
    return Anmeldung::Falsch;
}

// Without a password the Host must name this machine: a page elsewhere may have made a name of
// its own point here (DNS rebinding), and the browser would then let it read the answers.
bool WebServer::bekannterHost(const HttpRequest &req) const
{
    QString host = QString::fromStdString(req.header("host")).trimmed().toLower();
    if (host.isEmpty())
        return true; // no browser sends that
    if (host.startsWith(u'[')) {
        // Takes what stands between the brackets: "[::1]:8080" has its "]" at 4, so three
        // characters from 1 give "::1".
        host = host.mid(1, host.indexOf(u']') - 1);
    } else if (host.count(u':') == 1) {
        // Exactly one colon separates a port: "localhost:8080" becomes "localhost". A bare IPv6
        // address has more and is left whole.
        host = host.left(host.indexOf(u':'));
    }
    // A fully qualified name may end in a dot and still means the same host.
    if (host.endsWith(u'.'))
        host.chop(1);
    return m_hostNamen.contains(host);
}

// A state-changing request must come from one of our own pages: a browser says so in
// Sec-Fetch-Site, an older one names the page's origin; a client that is no browser sends neither.
bool WebServer::gleicherUrsprung(const HttpRequest &req) const
{
    const std::string site = req.header("sec-fetch-site");
    // When present, this header decides alone. "none" stands for a request the user started
    // directly, such as a typed address, not one made by a page.
    if (!site.empty())
        return site == "same-origin" || site == "none";
    const std::string origin = req.header("origin");
    if (origin.empty())
        return true;
    return origin == std::string(m_https ? "https://" : "http://") + req.header("host");
}

HttpReply WebServer::datei(const std::string &name) const
{
    HttpReply res;
    const WebDatei *d = m_dateien.finde(name);
    if (!d) {
        res.status = 404;
        return res;
    }
    res.setze(d->inhalt, d->typ);
    return res;
}

// The gate before route, which itself assumes that access has been granted. Without a password the
// host name is checked instead of a login; with one, angemeldet runs for every path that is not
// public.
HttpReply WebServer::beantworte(const HttpRequest &req)
{
    if (!m_zugang.noetig() && !bekannterHost(req))
        return jsonFehler(421, QStringLiteral("this web view answers only to the names of its own machine"));
    qint64 verzoegerungMs = 0;
    const Anmeldung an = !m_zugang.noetig() || oeffentlich(req) ? Anmeldung::Ja : angemeldet(req, &verzoegerungMs);
    if (an == Anmeldung::Ja)
        return route(req);
    HttpReply res;
    // Programs and scripts get a status they can act on, while a browser opening a page is sent to
    // the login and back afterwards.
    if (req.pfad == "/metrics" || req.pfad.rfind("/api/", 0) == 0) {
        res = jsonFehler(401, an == Anmeldung::Falsch ? QStringLiteral("wrong password") : QStringLiteral("login required"));
        // Only /metrics asks for Basic credentials, as scrapers use them. On /api/ the header
        // would make browsers open their own password window over the page.
        if (req.pfad == "/metrics")
            res.kopf.emplace_back("WWW-Authenticate", "Basic realm=\"velquor\"");
    } else {
        res.umleiten("/login?next=" + kodiert(zielVon(req)));
    }
    // Stays 0 unless a wrong password was given.
    res.verzoegerungMs = int(verzoegerungMs);
    return res;
}

// Matches method and path together; whatever fits no branch, such as a POST to "/", ends in the
// 404 at the bottom. HEAD takes the same way as GET.
HttpReply WebServer::route(const HttpRequest &req)
{
    const std::string &p = req.pfad;
    const bool get = req.methode == "GET" || req.methode == "HEAD";
    const bool post = req.methode == "POST";
    if (get && p == "/")
        return datei("index.html");
    if (get && p == "/channel")
        return datei("channel.html");
    if (get && p == "/alarms")
        return datei("alarms.html");
    if (get && p == "/login") {
        if (!m_zugang.noetig()) {
            HttpReply res;
            res.umleiten("/");
            return res;
        }
        return datei("login.html");
    }
    if (get && p.rfind("/static/", 0) == 0) {
        // The requested path is not used as a name directly; statischerName has to accept it, and
        // an empty result means 404.
        const QString name = statischerName(QString::fromStdString(p));
        if (name.isEmpty()) {
            HttpReply res;
            res.status = 404;
            return res;
        }
        return datei(name.toStdString());
    }
    if (post && p == "/login")
        return anmelden(req);
    if (post && p == "/logout") {
        // Keeps a page from elsewhere from logging the user out.
        if (!gleicherUrsprung(req))
            return jsonFehler(403, QStringLiteral("not from this web view"));
        const QString cookie = cookieWert(QString::fromStdString(req.header("cookie")), QString::fromLatin1(Sitzungscookie));
        if (!cookie.isEmpty())
            m_zugang.abmelden(cookie.toStdString());
        HttpReply res;
        // The session is ended on the server first, then the browser is told to drop the cookie.
        // Path has to be the one used at login, or the browser would keep the old cookie beside
        // this one.
        res.kopf.emplace_back("Set-Cookie", std::string(Sitzungscookie) + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict"
                                                + (m_https ? "; Secure" : ""));
        res.umleiten("/login");
        return res;
    }
    if (get && (p == "/api/values" || p == "/api/alarms")) {
        // c points into this picture, so l must be held until the answer has been filled.
        const std::shared_ptr<const WebLage> l = lage();
        const std::optional<QString> key = controllerKey(req);
        const WebController *c = l->finde(key);
        if (!c)
            return unbekannterController();
        HttpReply res;
        // Without a key the alarms are those of the first controller, whereas the values are the
        // combined object; with a key both are that controller's own.
        if (p == "/api/alarms")
            res.setze(c->alarmeJson.toStdString(), "application/json");
        else
            res.setze((key ? c->werteJson : l->alleWerteJson).toStdString(), "application/json");
        return res;
    }
    if (get && p == "/api/events") {
        HttpReply res;
        // Leaves the answer open as a live stream; its messages come from naechstesEreignis.
        res.strom = true;
        return res;
    }
    if (get && p == "/api/history") {
        HttpReply res;
        // The reading is left to WebHttp to run later, so the request is captured by copy: the
        // reference may no longer be valid by then.
        res.spaeter = [this, req] { return historie(req); };
        return res;
    }
    if (post && p == "/api/acknowledge") {
        // Without a password anyone who reaches the view could silence alarms, so acknowledging is
        // refused altogether.
        if (!m_zugang.noetig())
            return jsonFehler(403, QStringLiteral("set a password for the web view to acknowledge alarms"));
        // The extra header cannot be set by a plain HTML form, so a form on another site fails
        // here even if the browser sends no origin.
        if (!gleicherUrsprung(req) || req.header("x-requested-with") != "velquor")
            return jsonFehler(403, QStringLiteral("not from this web view"));
        const std::shared_ptr<const WebLage> l = lage(); // keeps c alive
        const WebController *c = l->finde(controllerKey(req));
        if (!c)
            return unbekannterController();
        // Passes the key of the controller found, not the one requested, so a request without a
        // key acknowledges for the first controller.
        if (m_q.quittieren)
            m_q.quittieren(c->controller);
        HttpReply res;
        res.status = 204;
        return res;
    }
    if (get && p == "/metrics") {
        HttpReply res;
        // The process figures are read anew for each request, while the rest is as old as the
        // current picture.
        res.setze(metrikText(*lage(), ProzessZahlen::lese()), "text/plain; version=0.0.4; charset=utf-8");
        return res;
    }
    HttpReply res;
    res.status = 404;
    return res;
}

HttpReply WebServer::anmelden(const HttpRequest &req)
{
    HttpReply res;
    if (!m_zugang.noetig()) {
        res.umleiten("/");
        return res;
    }
    // Tested before the password, so a foreign page can neither log a browser in nor use up
    // attempts.
    if (!gleicherUrsprung(req))
        return jsonFehler(403, QStringLiteral("not from this web view"));
    // The target went out to the browser and came back, so it is checked again although zielVon
    // already did so.
    const QString ziel = sicheresZiel(QString::fromStdString(req.parameterWert("next")));
    const WebZugang::Versuch v = m_zugang.anmelden(req.adresse, QString::fromStdString(req.parameterWert("password")));
    if (v.ergebnis == WebZugang::Versuch::Angemeldet) {
        // Max-Age is in seconds and follows the session's lifetime, so browser and server forget
        // it at about the same time. HttpOnly hides the cookie from scripts.
        res.kopf.emplace_back("Set-Cookie", std::string(Sitzungscookie) + '=' + v.sitzung
                                                + "; Path=/; HttpOnly; SameSite=Strict; Max-Age="
                                                + std::to_string(WebZugang::SitzungMs / 1000) + (m_https ? "; Secure" : ""));
        res.umleiten(ziel.toStdString());
        return res;
    }
    // The target is kept, so a later correct password still leads to the page first asked for.
    res.umleiten("/login?error=1&next=" + kodiert(ziel));
    res.verzoegerungMs = int(v.verzoegerungMs);
    return res;
}

// Runs deferred from route and works on the picture current at that moment. The checks go from the
// request to the data: unreadable parameters give 400, an unknown controller 404, a missing
// history 503.
HttpReply WebServer::historie(const HttpRequest &req)
{
    QString fehler;
    const std::optional<HistorieAnfrage> a = leseHistorieAnfrage(parameter(req), m_q.uhr(), &fehler);
    if (!a)
        return jsonFehler(400, fehler);
    // Held to the end because l points into it and is also passed to the history source.
    const std::shared_ptr<const WebLage> lageJetzt = lage();
    const WebController *l = lageJetzt->finde(controllerKey(req));
    if (!l)
        return unbekannterController();
    if (l->historieDatei.isEmpty() || !m_q.reihe)
        return jsonFehler(503, QStringLiteral("no history is recorded"));
    const WebReihe r = m_q.reihe(*a, *l);
    switch (r.status) {
    case WebReihe::Status::Ok:
        break;
    case WebReihe::Status::KeineHistorie:
        return jsonFehler(503, r.fehler.isEmpty() ? QStringLiteral("no history is recorded") : r.fehler);
    case WebReihe::Status::UnbekannterKanal:
        return jsonFehler(404, QStringLiteral("the history holds no values of this channel"));
    case WebReihe::Status::Fehler:
        return jsonFehler(500, r.fehler);
    }
    HttpReply res;
    if (!a->csv) {
        res.setze(reiheJson(r, m_zugang.noetig()).toStdString(), "application/json");
        return res;
    }
    QString key;
    // The key goes into a quoted header value, so only ASCII letters, digits, "-" and "_" are
    // kept: "AB/12" becomes "AB12", and the file for owd 3, channel 0 is velquor-AB12-owd3-0.csv.
    for (const QChar c : l->controller)
        if ((c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'-' || c == u'_')
            key += c;
    res.kopf.emplace_back("Content-Disposition", QStringLiteral("attachment; filename=\"velquor-%1-owd%2-%3.csv\"")
                                              .arg(key)
                                              .arg(a->owd)
                                              .arg(a->kanal)
                                              .toStdString());
    res.setze(r.csv.toStdString(), "text/csv; charset=utf-8");
    return res;
}

} // namespace velquor::web
