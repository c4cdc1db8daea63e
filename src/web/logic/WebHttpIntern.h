#pragma once
// The inside of WebHttp, shared by its two source files: what it keeps per connection, per
// request and per live stream, and libmicrohttpd's callbacks.

#include "web/logic/WebHttp.h"

#include <microhttpd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace velquor::web {

inline qint64 jetztMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One TCP connection (libmicrohttpd's socket context).
struct Verbindung {
    MHD_Connection *c = nullptr;
    int fd = -1;
    std::string adresse;
    qint64 frist = 0; // closed when still waiting for a request then; 0 while one is answered
    int anfragen = 0;
    bool ueberzaehlig = false;
    bool abgeschnitten = false;
};

// One request (libmicrohttpd's request context).
struct Frage {
    Verbindung *v = nullptr;
    bool kopfGesehen = false;
    bool beantwortet = false;
    bool zuGross = false;
    size_t verworfen = 0;
    std::string inhalt;
    std::optional<HttpReply> ergebnis; // made while the connection was parked
};

// One live stream (the content of its answer).
struct Strom {
    WebHttp::Intern *i = nullptr;
    MHD_Connection *c = nullptr;
    QByteArray daten;
    qsizetype gesendet = 0;
    quint64 gesehen = 0;
    qint64 letzteMs = 0;
    bool erstes = true;
    bool geparkt = false;
    bool ende = false;
};

struct WebHttp::Intern {
    WebGrenzen g;
    Handler handler;
    StromQuelle quelle;
    std::vector<std::pair<std::string, std::string>> immerKopf;
    std::function<void()> *takt = nullptr;

    std::mutex m;
    std::condition_variable arbeit, ruhe;
    bool stop = false;
    std::set<Verbindung *> verbindungen;
    std::map<std::string, int> proAdresse;
    std::list<Strom *> stroeme; // oldest first
    std::multimap<qint64, MHD_Connection *> wecker;
    struct Auftrag {
        MHD_Connection *c;
        Frage *f;
        std::function<HttpReply()> machen;
    };
    std::deque<Auftrag> auftraege;
    std::vector<std::thread> arbeiter;
    std::thread uhr;

    static constexpr size_t MeisteAuftraege = 32;

    static Verbindung *verbindungVon(MHD_Connection *c);
    MHD_Result sende(MHD_Connection *c, HttpReply a);
    static HttpReply fehler(int status, const char *text, bool schliessen);
    MHD_Result kopfPruefen(MHD_Connection *c, Frage *f);
    HttpRequest anfrage(MHD_Connection *c, const char *url, const char *methode, Frage *f);
    MHD_Result beantworte(MHD_Connection *c, Frage *f, HttpReply a);
    MHD_Result stromBeginnen(MHD_Connection *c, const HttpReply &a);
    void arbeiten();
    void ticken();

    // libmicrohttpd's callbacks.
    static ssize_t stromLesen(void *cls, uint64_t, char *buf, size_t max);
    static void stromFrei(void *cls);
    static void verbunden(void *cls, MHD_Connection *c, void **kontext, MHD_ConnectionNotificationCode was);
    static void *begonnen(void *cls, const char *, MHD_Connection *c);
    static void beendet(void *cls, MHD_Connection *c, void **kontext, MHD_RequestTerminationCode);
    static MHD_Result zugriff(void *cls, MHD_Connection *c, const char *url, const char *methode, const char *,
                              const char *daten, size_t *groesse, void **kontext);
};

} // namespace velquor::web
