#pragma once
// The web view's HTTP(S) server: the pages, the JSON API, the live stream of values and
// /metrics, on threads of its own. It reads the latest picture of the program (WebLage), which
// the main thread replaces as a whole, and asks the history on its own threads; the one thing
// that changes the program, acknowledging the alarms, is handed to the main thread. Nothing here
// changes the controller or the settings.
//
// The bounds on connections and requests are WebHttp's (WebGrenzen). Without a password only
// requests whose Host names this machine are answered, so that a web page elsewhere cannot reach
// the values through a name of its own that points here.
//
// The picture may hold several controllers. What belongs to one (its values, alarms, history,
// acknowledging) takes `controller=KEY` and means the first without it; an unknown key is a 404.

#include "web/logic/WebAnfrage.h"
#include "web/logic/WebDateien.h"
#include "web/logic/WebEinstellungen.h"
#include "web/logic/WebHttp.h"
#include "web/logic/WebLage.h"
#include "web/logic/WebZugang.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

namespace velquor::web {

class WebServer {
public:
    struct Quellen {
        // A series of the history (runs on a server thread).
        std::function<WebReihe(const HistorieAnfrage &, const WebController &)> reihe;
        // Acknowledge every alarm of the controller with this key: called on a server thread,
        // must hand over to the main thread.
        std::function<void(const QString &controller)> quittieren;
        // UTC ms (tests set their own).
        std::function<qint64()> uhr;
    };

    WebServer(const WebEinstellungen &e, Quellen q, const WebGrenzen &g = {});
    ~WebServer(); // stops

    // Listens; false with fehler() when it cannot (address in use, certificate unreadable).
    bool starten(const Lauschadresse &a);
    void stoppen();
    bool laeuft() const { return m_http && m_http->laeuft(); }
    const QString &fehler() const { return m_fehler; }
    int port() const { return m_port; }
    bool https() const { return m_https; }

    // A new picture (main thread). The live streams send it when `senden`; otherwise it only
    // answers the next requests (a picture that differs in its time and ages alone: the page
    // counts those itself).
    void setzeLage(std::shared_ptr<WebLage> lage, bool senden = true);
    std::shared_ptr<const WebLage> lage() const;
    int liveKunden() const { return m_http ? m_http->stroeme() : 0; }

private:
    HttpReply beantworte(const HttpRequest &req);
    HttpReply route(const HttpRequest &req);
    enum class Anmeldung { Ja, Nein, Falsch };
    Anmeldung angemeldet(const HttpRequest &req, qint64 *verzoegerungMs);
    bool bekannterHost(const HttpRequest &req) const;
    bool gleicherUrsprung(const HttpRequest &req) const;
    // One of the built-in files, or 404.
    HttpReply datei(const std::string &name) const;
    HttpReply historie(const HttpRequest &req);
    HttpReply anmelden(const HttpRequest &req);
    std::shared_ptr<const QByteArray> naechstesEreignis(quint64 *gesehen) const;
    void melden();

    WebEinstellungen m_e;
    Quellen m_q;
    WebGrenzen m_g;
    WebZugang m_zugang;
    WebDateien m_dateien;
    std::unique_ptr<WebHttp> m_http;
    QString m_fehler;
    QStringList m_hostNamen; // lower case
    int m_port = 0;
    bool m_https = false;

    mutable std::mutex m_mutex;
    std::shared_ptr<const WebLage> m_lage;
    quint64 m_generation = 0;
};

} // namespace velquor::web
