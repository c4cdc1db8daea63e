#pragma once
// The web view's HTTP(S) server: the pages, the JSON API, the live stream of values and
// /metrics, on threads of its own. It reads the latest picture of the program (WebLage), which
// the main thread replaces as a whole, and asks the history on its own threads; the one thing
// that changes the program, acknowledging the alarms, is handed to the main thread. Nothing here
// changes the controller or the settings.
//
// Bounds: 72 connections are served at once (64 of them may be live streams); more are answered
// 503 by a thread of their own. Requests up to 16 KiB, 5 s to send one, 2 s of keep-alive.

#include "web/logic/WebAnfrage.h"
#include "web/logic/WebDateien.h"
#include "web/logic/WebEinstellungen.h"
#include "web/logic/WebLage.h"
#include "web/logic/WebZugang.h"

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace velquor::web {

class WebServer {
public:
    static constexpr int Arbeiter = 72;
    static constexpr int MeisteLive = 64;

    struct Quellen {
        // A series of the history (runs on a server thread).
        std::function<WebReihe(const HistorieAnfrage &, const WebLage &)> reihe;
        // The same range as CSV; empty and *fehler when it cannot be read (server thread).
        std::function<QByteArray(const HistorieAnfrage &, const WebLage &, QString *fehler)> csv;
        // Acknowledge every alarm: called on a server thread, must hand over to the main thread.
        std::function<void()> quittieren;
        // UTC ms (tests set their own).
        std::function<qint64()> uhr;
    };

    WebServer(const WebEinstellungen &e, Quellen q);
    ~WebServer(); // stops

    // Listens; false with fehler() when it cannot (address in use, certificate unreadable).
    bool starten(const Lauschadresse &a);
    void stoppen();
    bool laeuft() const { return m_thread.joinable(); }
    const QString &fehler() const { return m_fehler; }
    int port() const { return m_port; }
    bool https() const { return m_https; }

    // A new picture (main thread). The live streams send it when `senden`; otherwise it only
    // answers the next requests (a picture that differs in its time and ages alone: the page
    // counts those itself).
    void setzeLage(std::shared_ptr<WebLage> lage, bool senden = true);
    std::shared_ptr<const WebLage> lage() const;
    int liveKunden() const { return m_live.load(); }

private:
    void routen();
    bool angemeldet(const httplib::Request &req);
    bool vonLoopback(const httplib::Request &req) const;
    bool gleicherUrsprung(const httplib::Request &req) const;
    // One of the built-in files, or 404.
    void datei(httplib::Response &res, const std::string &name);
    void werteStrom(httplib::Response &res);
    void historie(const httplib::Request &req, httplib::Response &res);
    void anmelden(const httplib::Request &req, httplib::Response &res);

    WebEinstellungen m_e;
    Quellen m_q;
    WebZugang m_zugang;
    WebDateien m_dateien;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    QString m_fehler;
    int m_port = 0;
    bool m_https = false;

    mutable std::mutex m_mutex;
    std::condition_variable m_neu;
    std::shared_ptr<const WebLage> m_lage;
    quint64 m_generation = 0;
    bool m_stop = false;
    std::atomic<int> m_live{0};
};

} // namespace velquor::web
