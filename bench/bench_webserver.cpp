// The two embedded HTTP servers Debian 12 ships, side by side on loopback: civetweb 1.15 and
// cpp-httplib 0.11.4. Each serves a fixed /metrics answer of 270 channels (about 20 KB) and an
// event stream; the client is plain POSIX sockets (OpenSSL for HTTPS) in this process, so both
// servers see the same requests.
//
// Setup of both: 8 worker threads for plain requests, keep-alive on (no limit on requests per
// connection, 5 s idle timeout), TCP_NODELAY on; the _NodelayOff cases show both libraries'
// default. Both serve a connection on one worker thread for as long as it is open, so the event
// stream with 50 clients gets 64 workers in both.
//
// civetweb's HTTPS server runs in a child process only: Debian's build crashes on the first HTTPS
// connection, and that must not take this program down.

#include "BenchMain.h"
#include "WebserverBeide.h"
#include "WebserverKlient.h"

namespace {
// ---------------------------------------------------------------------------------------------

template <class S, int V> void BM_GetKeepAlive(benchmark::State &state)
{
    S srv;
    if (!srv.starte(plainConfig(V))) {
        state.SkipWithError("server did not start");
        return;
    }
    Client c;
    if (!c.verbinde(srv.port())) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        if (c.get("/metrics") != static_cast<long>(metricsBody().size())) {
            state.SkipWithError("bad answer");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * metricsBody().size()));
    state.counters["body_bytes"] = static_cast<double>(metricsBody().size());
}

template <class S, int V> void BM_Get8Clients(benchmark::State &state)
{
    S srv;
    if (!srv.starte(plainConfig(V))) {
        state.SkipWithError("server did not start");
        return;
    }
    std::vector<Client> cs(ParallelClients);
    for (auto &c : cs)
        if (!c.verbinde(srv.port())) {
            state.SkipWithError("no connection");
            return;
        }
    std::atomic<int> fehler{0};
    for (auto _ : state) {
        std::vector<std::thread> ts;
        for (auto &c : cs)
            ts.emplace_back([&c, &fehler] {
                for (int i = 0; i < RequestsPerClient; ++i)
                    if (c.get("/metrics") != static_cast<long>(metricsBody().size())) {
                        ++fehler;
                        return;
                    }
            });
        for (auto &t : ts)
            t.join();
        if (fehler) {
            state.SkipWithError("bad answer");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * ParallelClients * RequestsPerClient);
}

// Server RSS for the stream case: the server runs in a fresh process of its own (this program
// again, see main()), so that neither what this process allocated before nor the client's buffers
// count. It reports its VmRSS before and after starting (64 workers, no connection) and, when asked,
// after the 50 streams this process opened have had one event. Commands come on stdin, answers go
// to stdout.
template <class S> int streamServerMain()
{
    struct {
        Rss before, started;
        int port;
    } r{rssKiB(), {}, -1};
    Hub hub;
    S srv;
    ServerConfig c;
    c.workers = StreamWorkers;
    c.hub = &hub;
    const bool ok = srv.starte(c);
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // let all workers reach their wait
    r.started = rssKiB();
    r.port = ok ? srv.port() : -1;
    if (::write(1, &r, sizeof r) != static_cast<ssize_t>(sizeof r))
        return 1;
    char cmd;
    while (::read(0, &cmd, 1) == 1 && cmd != 'q') {
        if (cmd == 'p') {
            hub.sende(std::make_shared<const std::string>(eventText()));
        } else if (cmd == 'm') {
            const Rss m = rssKiB();
            if (::write(1, &m, sizeof m) != static_cast<ssize_t>(sizeof m))
                break;
        }
    }
    hub.schliesse();
    srv.stoppe();
    return 0;
}

struct StreamMemory {
    Rss start;   // added by starting the server
    Rss streams; // added by 50 open streams that had one event
};

template <class S> bool streamMemory(StreamMemory &out)
{
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::execl("/proc/self/exe", "bench_webserver", "--stream-server", S::Name, static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    auto befehl = [&](char cmd) { return ::write(toChild[1], &cmd, 1) == 1; };
    struct {
        Rss before, started;
        int port;
    } r{};
    Rss after;
    bool ok = ::read(fromChild[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r) && r.port > 0;
    if (ok) {
        Streams st;
        ok = st.oeffne(r.port, StreamClients) && befehl('p') && st.warteAufAlle(1) && befehl('m') &&
             ::read(fromChild[0], &after, sizeof after) == static_cast<ssize_t>(sizeof after);
        st.schliesse();
    }
    befehl('q');
    ::close(toChild[1]);
    ::close(fromChild[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!ok || after.all < 0)
        return false;
    out.start = {r.started.all - r.before.all, r.started.anon - r.before.anon};
    out.streams = {after.all - r.started.all, after.anon - r.started.anon};
    return true;
}

template <class S> void BM_Sse50Push(benchmark::State &state)
{
    StreamMemory mem;
    if (!streamMemory<S>(mem)) {
        state.SkipWithError("memory run failed");
        return;
    }
    Hub hub;
    S srv;
    ServerConfig c;
    c.workers = StreamWorkers;
    c.hub = &hub;
    if (!srv.starte(c)) {
        state.SkipWithError("server did not start");
        return;
    }
    Streams st;
    if (!st.oeffne(srv.port(), StreamClients)) {
        state.SkipWithError("streams did not open");
        return;
    }
    const auto ev = std::make_shared<const std::string>(eventText());
    long n = 0;
    for (auto _ : state) {
        hub.sende(ev);
        if (!st.warteAufAlle(++n)) {
            state.SkipWithError("an event did not arrive");
            break;
        }
    }
    st.schliesse();
    hub.schliesse();
    srv.stoppe();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * StreamClients * ev->size()));
    state.counters["event_bytes"] = static_cast<double>(ev->size());
    state.counters["rss_start_64w_KiB"] = static_cast<double>(mem.start.all);
    state.counters["anon_start_64w_KiB"] = static_cast<double>(mem.start.anon);
    state.counters["rss_50_streams_KiB"] = static_cast<double>(mem.streams.all);
    state.counters["anon_50_streams_KiB"] = static_cast<double>(mem.streams.anon);
}

void BM_HttpsGetKeepAlive_Httplib(benchmark::State &state)
{
    HttplibServer srv;
    ServerConfig cfg;
    cfg.https = true;
    if (!srv.starte(cfg)) {
        state.SkipWithError("HTTPS server did not start");
        return;
    }
    Client c;
    if (!c.verbinde(srv.port(), true)) {
        state.SkipWithError("TLS handshake failed");
        return;
    }
    for (auto _ : state) {
        if (c.get("/metrics") != static_cast<long>(metricsBody().size())) {
            state.SkipWithError("bad answer");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * metricsBody().size()));
}

// civetweb over HTTPS with the server in a child process. If the child dies, the case reports how.
void BM_HttpsGetKeepAlive_Civetweb(benchmark::State &state)
{
    int pfd[2];
    if (::pipe(pfd) != 0) {
        state.SkipWithError("pipe");
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pfd[0]);
        // What the library itself says about TLS: the bit is set only if OpenSSL could be loaded.
        int r[2] = {static_cast<int>(mg_init_library(MG_FEATURES_TLS) & MG_FEATURES_TLS), 0};
        CivetServer srv;
        ServerConfig c;
        c.https = true;
        r[1] = srv.starte(c) ? srv.port() : -1;
        [[maybe_unused]] ssize_t w = ::write(pfd[1], r, sizeof r);
        ::close(pfd[1]);
        ::pause(); // until the parent ends it
        ::_exit(0);
    }
    ::close(pfd[1]);
    int r[2] = {0, -1};
    const bool got = ::read(pfd[0], r, sizeof r) == static_cast<ssize_t>(sizeof r);
    ::close(pfd[0]);
    auto ende = [pid] {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::string();
        }
        if (WIFSIGNALED(status))
            return std::string("server process killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
                   strsignal(WTERMSIG(status)) + ")";
        return std::string("server process exited with ") + std::to_string(WEXITSTATUS(status));
    };
    const std::string tlsBit = std::string("mg_init_library(MG_FEATURES_TLS) ") + (r[0] ? "has" : "lacks") +
                               " the TLS bit";
    if (!got || r[1] <= 0) {
        const std::string why = ende();
        state.SkipWithError(("HTTPS server did not start; " + tlsBit + (why.empty() ? "" : "; " + why)).c_str());
        return;
    }
    Client c;
    long first = -1;
    if (c.verbinde(r[1], true))
        first = c.get("/metrics");
    if (first != static_cast<long>(metricsBody().size())) {
        c.schliesse();
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // let a dying child be reaped
        const std::string why = ende();
        state.SkipWithError(("no HTTPS answer; " + tlsBit + (why.empty() ? "" : "; " + why)).c_str());
        return;
    }
    for (auto _ : state) {
        if (c.get("/metrics") != static_cast<long>(metricsBody().size())) {
            state.SkipWithError("bad answer");
            break;
        }
    }
    c.schliesse();
    ende();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * metricsBody().size()));
}

// CPU time is the whole process's: client and server together, the client the same for both.
BENCHMARK_TEMPLATE(BM_GetKeepAlive, CivetServer, Ueblich)
    ->Name("BM_GetKeepAlive/civetweb")->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(BM_GetKeepAlive, CivetServer, KopfEinSchreiben)
    ->Name("BM_GetKeepAlive/civetweb-header-one-write")->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(BM_GetKeepAlive, HttplibServer, Ueblich)
    ->Name("BM_GetKeepAlive/cpp-httplib")->UseRealTime()->MeasureProcessCPUTime();
// Both libraries' default: TCP_NODELAY off. Few iterations, each waits for a delayed ACK.
BENCHMARK_TEMPLATE(BM_GetKeepAlive, CivetServer, NodelayAus)
    ->Name("BM_GetKeepAlive_NodelayOff/civetweb")->Iterations(25)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(BM_GetKeepAlive, HttplibServer, NodelayAus)
    ->Name("BM_GetKeepAlive_NodelayOff/cpp-httplib")->Iterations(25)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(BM_Get8Clients, CivetServer, Ueblich)
    ->Name("BM_Get8Clients/civetweb")->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(BM_Get8Clients, CivetServer, KopfEinSchreiben)
    ->Name("BM_Get8Clients/civetweb-header-one-write")->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(BM_Get8Clients, HttplibServer, Ueblich)
    ->Name("BM_Get8Clients/cpp-httplib")->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(BM_Sse50Push, CivetServer)->Name("BM_Sse50Push/civetweb")->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_TEMPLATE(BM_Sse50Push, HttplibServer)
    ->Name("BM_Sse50Push/cpp-httplib")->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_HttpsGetKeepAlive_Httplib)
    ->Name("BM_HttpsGetKeepAlive/cpp-httplib")->UseRealTime()->MeasureProcessCPUTime();

// Whether civetweb says it can do TLS (asked in a child process: the library may crash). Debian
// 12's build cannot (see RESULTS.md): then the HTTPS case of civetweb is left out of the run
// instead of failing it.
bool civetwebKannTls()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit((mg_init_library(MG_FEATURES_TLS) & MG_FEATURES_TLS) ? 0 : 1);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A self-signed certificate for loopback in a temporary folder; its key and certificate also
// in one file for civetweb.
bool makeCertificate()
{
    char tmpl[] = "/tmp/bench_webserver.XXXXXX";
    if (!::mkdtemp(tmpl))
        return false;
    g_certDir = tmpl;
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout " +
                            keyFile() + " -out " + certFile() + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
        return false;
    std::ofstream both(keyAndCertFile(), std::ios::binary);
    both << std::ifstream(keyFile(), std::ios::binary).rdbuf() << std::ifstream(certFile(), std::ios::binary).rdbuf();
    return static_cast<bool>(both);
}

} // namespace

int main(int argc, char **argv)
{
    ::signal(SIGPIPE, SIG_IGN); // a server writing to a stream the client just closed
    if (argc == 3 && std::strcmp(argv[1], "--stream-server") == 0) // see streamMemory()
        return std::strcmp(argv[2], CivetServer::Name) == 0 ? streamServerMain<CivetServer>()
                                                             : streamServerMain<HttplibServer>();
    if (!makeCertificate()) {
        std::fprintf(stderr, "bench_webserver: could not make a certificate with openssl\n");
        return 1;
    }
    if (civetwebKannTls())
        benchmark::RegisterBenchmark("BM_HttpsGetKeepAlive/civetweb", BM_HttpsGetKeepAlive_Civetweb)
            ->UseRealTime()
            ->MeasureProcessCPUTime();
    else
        std::fprintf(stderr, "bench_webserver: civetweb has no TLS here; BM_HttpsGetKeepAlive/civetweb left out\n");
    benchmark::Initialize(&argc, argv);
    const int status = benchmarksLaufen();
    std::filesystem::remove_all(g_certDir);
    return status;
}
