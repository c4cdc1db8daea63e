#pragma once
// The two servers of bench_webserver with the same setup, and what they serve.

#include <benchmark/benchmark.h>

#include <civetweb.h>
#include <httplib.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int PlainWorkers = 8;
constexpr int StreamWorkers = 64;
constexpr int StreamClients = 50;
constexpr int ParallelClients = 8;
constexpr int RequestsPerClient = 50; // per iteration of the 8-client throughput case

// Where the self-signed certificate lives; made in main().
std::string g_certDir;
std::string certFile() { return g_certDir + "/cert.pem"; }
std::string keyFile() { return g_certDir + "/key.pem"; }
std::string keyAndCertFile() { return g_certDir + "/server.pem"; } // civetweb wants both in one

// A /metrics answer in the exposition format: one gauge per channel, 270 channels, about 21 KB.
const std::string &metricsBody()
{
    static const std::string body = [] {
        std::string s = "# HELP velquor_kanal_wert Last value of a channel.\n"
                        "# TYPE velquor_kanal_wert gauge\n";
        char line[160];
        for (int i = 0; i < 270; ++i) {
            std::snprintf(line, sizeof line,
                          "velquor_kanal_wert{owd=\"%02d\",kanal=\"%d\",name=\"Kanal %03d\",einheit=\"degC\"} %.3f\n",
                          i / 9 + 1, i % 9, i, 20.0 + i * 0.137);
            s += line;
        }
        return s;
    }();
    return body;
}

// One server-sent event of about 8 KB: 270 channel values as JSON on one data line. It holds no
// blank line, so the reader can count events by "\n\n".
const std::string &eventText()
{
    static const std::string ev = [] {
        std::string s = "event: werte\ndata: [";
        char item[64];
        for (int i = 0; i < 270; ++i) {
            std::snprintf(item, sizeof item, "%s{\"o\":%d,\"k\":%d,\"v\":%.3f,\"s\":0}", i ? "," : "", i / 9 + 1, i % 9,
                          20.0 + i * 0.137);
            s += item;
        }
        s += "]\n\n";
        return s;
    }();
    return ev;
}

// Resident memory of this process: VmRSS in all, and RssAnon, its heap and stacks without the
// pages of program and library files.
struct Rss {
    long all = -1;
    long anon = -1;
};

Rss rssKiB()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    Rss r;
    while (std::getline(f, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            r.all = std::strtol(line.c_str() + 6, nullptr, 10);
        else if (line.rfind("RssAnon:", 0) == 0)
            r.anon = std::strtol(line.c_str() + 8, nullptr, 10);
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Events handed from the pushing thread to every open stream.

class Hub {
public:
    std::uint64_t stand()
    {
        std::lock_guard<std::mutex> l(m_m);
        return m_seq;
    }
    // Blocks until there is an event newer than `last`; false once closed.
    bool warte(std::uint64_t &last, std::shared_ptr<const std::string> &ev)
    {
        std::unique_lock<std::mutex> l(m_m);
        m_cv.wait(l, [&] { return m_closed || m_seq != last; });
        if (m_closed)
            return false;
        last = m_seq;
        ev = m_ev;
        return true;
    }
    void sende(std::shared_ptr<const std::string> ev)
    {
        {
            std::lock_guard<std::mutex> l(m_m);
            m_ev = std::move(ev);
            ++m_seq;
        }
        m_cv.notify_all();
    }
    void schliesse()
    {
        {
            std::lock_guard<std::mutex> l(m_m);
            m_closed = true;
        }
        m_cv.notify_all();
    }

private:
    std::mutex m_m;
    std::condition_variable m_cv;
    std::uint64_t m_seq = 0;
    bool m_closed = false;
    std::shared_ptr<const std::string> m_ev;
};

constexpr char Hello[] = ": verbunden\n\n"; // first bytes of every stream: the client is subscribed

// ---------------------------------------------------------------------------------------------
// The two servers behind one small interface.

struct ServerConfig {
    int workers = PlainWorkers;
    bool https = false;
    Hub *hub = nullptr;
    bool nodelay = true;
    bool headerInOneWrite = false; // civetweb: status and headers by one mg_printf
};

// Variants of the plain GET cases, as template arguments.
enum Variante { Ueblich = 0, NodelayAus = 1, KopfEinSchreiben = 2 };

ServerConfig plainConfig(int v)
{
    ServerConfig c;
    c.nodelay = !(v & NodelayAus);
    c.headerInOneWrite = v & KopfEinSchreiben;
    return c;
}

class CivetServer {
public:
    static constexpr const char *Name = "civetweb";

    bool starte(const ServerConfig &c)
    {
        static const unsigned init = mg_init_library(0); // once per process, before the first mg_start
        (void)init;
        const std::string threads = std::to_string(c.workers);
        const std::string ports = std::string("127.0.0.1:0") + (c.https ? "s" : "");
        const std::string pem = keyAndCertFile();
        std::vector<const char *> opts = {"listening_ports", ports.c_str(), "num_threads", threads.c_str(),
                                          "enable_keep_alive", "yes", "keep_alive_timeout_ms", "5000",
                                          "tcp_nodelay", c.nodelay ? "1" : "0"};
        if (c.https) {
            opts.push_back("ssl_certificate");
            opts.push_back(pem.c_str());
        }
        opts.push_back(nullptr);
        mg_callbacks cb{};
        m_ctx = mg_start(&cb, nullptr, opts.data());
        if (!m_ctx)
            return false;
        mg_set_request_handler(m_ctx, "/metrics",
                               c.headerInOneWrite ? &CivetServer::metricsOneWrite : &CivetServer::metrics, nullptr);
        if (c.hub)
            mg_set_request_handler(m_ctx, "/events", &CivetServer::events, c.hub);
        mg_server_port p[2]{};
        if (mg_get_server_ports(m_ctx, 2, p) < 1)
            return false;
        m_port = p[0].port;
        return m_port > 0;
    }
    int port() const { return m_port; }
    void stoppe()
    {
        if (m_ctx)
            mg_stop(m_ctx);
        m_ctx = nullptr;
    }
    ~CivetServer() { stoppe(); }

private:
    // The library's own way: mg_send_http_ok sends the status line and each header on its own.
    static int metrics(mg_connection *conn, void *)
    {
        const std::string &b = metricsBody();
        mg_send_http_ok(conn, "text/plain; version=0.0.4", static_cast<long long>(b.size()));
        mg_write(conn, b.data(), b.size());
        return 200;
    }
    // Status line and headers in one write, then the body: two writes, as cpp-httplib does.
    static int metricsOneWrite(mg_connection *conn, void *)
    {
        const std::string &b = metricsBody();
        mg_printf(conn,
                  "HTTP/1.1 200 OK\r\nContent-Type: text/plain; version=0.0.4\r\nContent-Length: %zu\r\n"
                  "Cache-Control: no-store\r\n\r\n",
                  b.size());
        mg_write(conn, b.data(), b.size());
        return 200;
    }
    // The worker stays in here for as long as the stream is open.
    static int events(mg_connection *conn, void *cbdata)
    {
        Hub &hub = *static_cast<Hub *>(cbdata);
        std::uint64_t last = hub.stand();
        mg_printf(conn, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
                        "Connection: close\r\n\r\n%s",
                  Hello);
        std::shared_ptr<const std::string> ev;
        while (hub.warte(last, ev))
            if (mg_write(conn, ev->data(), ev->size()) <= 0)
                break;
        return 200;
    }

    mg_context *m_ctx = nullptr;
    int m_port = 0;
};

class HttplibServer {
public:
    static constexpr const char *Name = "cpp-httplib";

    bool starte(const ServerConfig &c)
    {
        if (c.https)
            m_srv = std::make_unique<httplib::SSLServer>(certFile().c_str(), keyFile().c_str());
        else
            m_srv = std::make_unique<httplib::Server>();
        if (!m_srv->is_valid())
            return false;
        const int workers = c.workers;
        m_srv->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
        m_srv->set_keep_alive_max_count(1000000000); // default 5 requests, then a new connection
        m_srv->set_keep_alive_timeout(5);
        m_srv->set_tcp_nodelay(c.nodelay);
        m_srv->Get("/metrics", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(metricsBody(), "text/plain; version=0.0.4");
        });
        if (Hub *hub = c.hub) {
            m_srv->Get("/events", [hub](const httplib::Request &, httplib::Response &res) {
                res.set_header("Cache-Control", "no-cache");
                auto last = std::make_shared<std::uint64_t>(hub->stand());
                auto first = std::make_shared<bool>(true);
                // Called again and again on the connection's worker until it returns false.
                res.set_content_provider("text/event-stream", [hub, last, first](size_t, httplib::DataSink &sink) {
                    if (*first) {
                        *first = false;
                        return sink.write(Hello, sizeof Hello - 1);
                    }
                    std::shared_ptr<const std::string> ev;
                    if (!hub->warte(*last, ev))
                        return false;
                    return sink.write(ev->data(), ev->size());
                });
            });
        }
        m_port = m_srv->bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return false;
        m_thread = std::thread([this] { m_srv->listen_after_bind(); });
        for (int i = 0; i < 2000 && !m_srv->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_srv->is_running();
    }
    int port() const { return m_port; }
    void stoppe()
    {
        if (m_srv)
            m_srv->stop();
        if (m_thread.joinable())
            m_thread.join();
        m_srv.reset();
    }
    ~HttplibServer() { stoppe(); }

private:
    std::unique_ptr<httplib::Server> m_srv;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace
