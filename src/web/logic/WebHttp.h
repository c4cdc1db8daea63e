#pragma once
// The web view's HTTP(S) transport on libmicrohttpd: one event-driven thread serves every
// connection, so a slow or silent client holds a socket and a small buffer, never a thread.
// It enforces the bounds below, answers pipelined requests in order, parks a request whose answer
// is slow to make (run on a small pool of workers) or held back on purpose (a wrong password),
// and feeds the live streams (Server-Sent Events) from one source, waking them when it changes.
// What is served is the handler's business (WebServer).

#include "web/logic/WebEinstellungen.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

namespace velquor::web {

struct WebGrenzen {
    size_t kopfBytes = 16 * 1024;   // request line and headers together
    int kopfZeilen = 100;           // headers
    size_t inhaltBytes = 16 * 1024; // body, with or without Content-Length; a longer one is
    size_t verwerfenBytes = 256 * 1024; // read past and answered 413 up to this, then cut off
    int anfrageMs = 10000;          // TLS handshake and a whole request
    int ruheMs = 30000;             // an idle keep-alive connection
    int proAdresse = 8;             // connections served per address; more are answered 503 ...
    int proAdresseHoechstens = 16;  // ... up to this many, beyond which they are closed at once
    int verbindungen = 256;         // all connections
    int liveStroeme = 100;          // live streams; a new one beyond closes the oldest
    int stromPauseMs = 15000;       // a comment on a live stream that has had nothing to send
};

struct HttpRequest {
    std::string methode, pfad, adresse; // the path decoded, without the query
    std::vector<std::pair<std::string, std::string>> kopf;      // names in lower case
    std::vector<std::pair<std::string, std::string>> parameter; // the query's, then a form body's
    std::string inhalt;
    std::string header(const std::string &nameKlein) const;
    std::string parameterWert(const std::string &name) const;
};

struct HttpReply {
    int status = 200;
    std::string inhalt, typ;
    std::vector<std::pair<std::string, std::string>> kopf;
    // Made on a worker thread instead (a history query); its answer is sent.
    std::function<HttpReply()> spaeter;
    // Sent only after this long, without holding a thread.
    int verzoegerungMs = 0;
    // A live stream instead of this answer.
    bool strom = false;

    void setze(std::string text, std::string art)
    {
        inhalt = std::move(text);
        typ = std::move(art);
    }
    void umleiten(const std::string &ziel, int code = 303)
    {
        status = code;
        kopf.emplace_back("Location", ziel);
    }
};

class WebHttp {
public:
    using Handler = std::function<HttpReply(const HttpRequest &)>;
    // What a live stream sends next: the newest event when it is newer than *gesehen (which it
    // moves on), null otherwise. The first call of a stream has *gesehen == 0.
    using StromQuelle = std::function<std::shared_ptr<const QByteArray>(quint64 *gesehen)>;

    WebHttp(const WebGrenzen &g, Handler handler, StromQuelle quelle, std::vector<std::pair<std::string, std::string>> immerKopf);
    ~WebHttp();

    // Listens (with TLS when both PEM texts are given); false and *fehler when it cannot.
    bool starten(const Lauschadresse &a, const QByteArray &zertifikatPem, const QByteArray &schluesselPem, QString *fehler);
    void stoppen();
    bool laeuft() const { return m_daemon != nullptr; }
    int port() const { return m_port; }

    // A new event for the live streams.
    void weckeStroeme();
    int stroeme() const;
    // Called about four times a second from the server's own timer thread.
    void setTakt(std::function<void()> takt) { m_takt = std::move(takt); }

    struct Intern;

private:
    WebGrenzen m_g;
    std::unique_ptr<Intern> m_i;
    MHD_Daemon *m_daemon = nullptr;
    int m_port = 0;
    std::function<void()> m_takt;
};

} // namespace velquor::web
