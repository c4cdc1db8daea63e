/*
 * Sends HTTP/1.1 GETs over loopback and counts server-sent events on many streams at once. A
 * Client has to connect first; it then sends a request and gathers the answer in its own buffer
 * with blocking reads. Streams lets a Client open each stream and take in its greeting, then
 * switches the socket to non-blocking and reads the descriptor directly under epoll, past the
 * client's buffer. Failures come back as false or -1, and the destructors close what is open.
 */
#pragma once
// The client side of bench_webserver: keep-alive requests over plain sockets or TLS, and 50
// event-stream readers.

#include "WebserverBeide.h"

namespace {
// ---------------------------------------------------------------------------------------------
// Client: one keep-alive connection, plain or TLS.

SSL_CTX *clientTlsContext()
{
    // Built on the first call and then shared by all TLS connections of the process; the static
    // initialisation runs once even when several threads arrive together.
    static SSL_CTX *ctx = [] {
        SSL_CTX *c = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_verify(c, SSL_VERIFY_NONE, nullptr); // self-signed, loopback
        return c;
    }();
    return ctx;
}

class Client {
public:
    Client() = default;
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;
    // The source gives up its descriptor and TLS session, so its destructor closes nothing. The
    // descriptor number stays the same, which keeps an epoll registration valid when a vector
    // moves its clients.
    Client(Client &&o) noexcept : m_fd(o.m_fd), m_ssl(o.m_ssl), m_buf(std::move(o.m_buf))
    {
        o.m_fd = -1;
        o.m_ssl = nullptr;
    }
    ~Client() { schliesse(); }

    bool verbinde(int port, bool tls = false)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return false;
        int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval tv{5, 0}; // a server that stops answering fails the case instead of hanging it
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
            return false;
        if (!tls)
            return true;
        m_ssl = SSL_new(clientTlsContext());
        SSL_set_fd(m_ssl, m_fd);
        return SSL_connect(m_ssl) == 1;
    }
    void schliesse()
    {
        // The TLS session goes first, while its descriptor is still open. SSL_set_fd does not hand
        // over ownership, so the descriptor needs its own close. Resetting both members makes a
        // second call harmless.
        if (m_ssl) {
            SSL_free(m_ssl);
            m_ssl = nullptr;
        }
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int fd() const { return m_fd; }

    bool sendeAlles(const char *p, size_t n)
    {
        while (n > 0) {
            // Either call may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a
            // connection closed by the peer into an error return instead of a SIGPIPE that would
            // end the process.
            const ssize_t w = m_ssl ? SSL_write(m_ssl, p, static_cast<int>(n)) : ::send(m_fd, p, n, MSG_NOSIGNAL);
            if (w <= 0)
                return false;
            p += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }
    ssize_t lies(char *p, size_t n) { return m_ssl ? SSL_read(m_ssl, p, static_cast<int>(n)) : ::recv(m_fd, p, n, 0); }

    // One keep-alive GET; returns the body's length, or -1 if the answer is not a 200 with a
    // Content-Length.
    long get(const char *path)
    {
        char req[256];
        const int n = std::snprintf(req, sizeof req, "GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", path);
        if (!sendeAlles(req, static_cast<size_t>(n)))
            return -1;
        size_t end;
        while ((end = m_buf.find("\r\n\r\n")) == std::string::npos)
            if (!mehr())
                return -1;
        if (m_buf.compare(0, 12, "HTTP/1.1 200") != 0)
            return -1;
        const long len = contentLength(end);
        if (len < 0)
            return -1;
        // The header block ends with four bytes, so with end = 150 and len = 21000 the answer
        // takes 21154 bytes. Just these are erased below; anything read beyond them stays as the
        // start of the next answer.
        const size_t total = end + 4 + static_cast<size_t>(len);
        while (m_buf.size() < total)
            if (!mehr())
                return -1;
        m_buf.erase(0, total);
        return len;
    }

    // Stream start: status line, headers and the greeting comment.
    bool oeffneStream(const char *path)
    {
        char req[256];
        const int n = std::snprintf(req, sizeof req,
                                    "GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n", path);
        if (!sendeAlles(req, static_cast<size_t>(n)))
            return false;
        while (m_buf.find(Hello) == std::string::npos)
            if (!mehr())
                return false;
        const bool ok = m_buf.compare(0, 12, "HTTP/1.1 200") == 0;
        // Drops the headers and the greeting, whose own blank line must not count as an event.
        m_buf.clear();
        return ok;
    }

private:
    bool mehr()
    {
        char b[65536];
        const ssize_t r = lies(b, sizeof b);
        if (r <= 0)
            return false;
        m_buf.append(b, static_cast<size_t>(r));
        return true;
    }
    long contentLength(size_t headerEnd) const
    {
        // Starts at the line break after the status line and steps from one break to the next, so
        // each header name is compared at the start of its line, in any letter case. The number
        // begins 17 bytes after the break: 2 for the break, 15 for the name with its colon; strtol
        // skips the space.
        for (size_t p = m_buf.find("\r\n"); p < headerEnd; p = m_buf.find("\r\n", p + 2)) {
            if (strncasecmp(m_buf.c_str() + p + 2, "content-length:", 15) == 0)
                return std::strtol(m_buf.c_str() + p + 17, nullptr, 10);
        }
        return -1;
    }

    int m_fd = -1;
    SSL *m_ssl = nullptr;
    std::string m_buf;
};

// ---------------------------------------------------------------------------------------------
// 50 open streams, read with one epoll loop; an event is complete at its "\n\n".

class Streams {
public:
    ~Streams() { schliesse(); }

    bool oeffne(int port, int n)
    {
        m_ep = ::epoll_create1(EPOLL_CLOEXEC);
        m_count.assign(static_cast<size_t>(n), 0);
        m_lastNl.assign(static_cast<size_t>(n), false);
        for (int i = 0; i < n; ++i) {
            Client c;
            if (!c.verbinde(port) || !c.oeffneStream("/events"))
                return false;
            ::fcntl(c.fd(), F_SETFL, ::fcntl(c.fd(), F_GETFL) | O_NONBLOCK);
            epoll_event e{};
            e.events = EPOLLIN;
            // The index doubles as the position in m_clients, m_count and m_lastNl, so clients
            // must be appended in this order to an empty list.
            e.data.u32 = static_cast<uint32_t>(i);
            ::epoll_ctl(m_ep, EPOLL_CTL_ADD, c.fd(), &e);
            m_clients.push_back(std::move(c));
        }
        return true;
    }

    // Reads until every stream has `target` complete events; false on timeout or a closed stream.
    bool warteAufAlle(long target)
    {
        size_t done = 0;
        // Counts run on from the opening of the streams, so target is a total, not a number of
        // further events. Streams already there count as done at once.
        for (long c : m_count)
            done += c >= target;
        char buf[65536];
        epoll_event evs[64];
        while (done < m_count.size()) {
            const int n = ::epoll_wait(m_ep, evs, 64, 5000);
            if (n <= 0)
                return false;
            for (int k = 0; k < n; ++k) {
                const size_t i = evs[k].data.u32;
                // Relies on the non-blocking mode set in oeffne: on a blocking socket the last
                // recv would sit out its receive timeout.
                for (;;) {
                    const ssize_t r = ::recv(m_clients[i].fd(), buf, sizeof buf, 0);
                    if (r == 0)
                        return false;
                    if (r < 0)
                        break; // EAGAIN: drained
                    const long before = m_count[i];
                    const char *p = buf, *end = buf + r;
                    // Catches a blank line split over two reads: if one ends in "]\n" and the next
                    // starts with "\n", the event is counted here, as the search below sees only
                    // pairs within one buffer.
                    if (m_lastNl[i] && *p == '\n')
                        ++m_count[i];
                    while ((p = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p))))) {
                        if (p + 1 < end && p[1] == '\n')
                            ++m_count[i];
                        ++p;
                    }
                    m_lastNl[i] = buf[r - 1] == '\n';
                    // True only for the read that crosses the target, so a stream adds to done
                    // once, even if one read brings several events.
                    if (before < target && m_count[i] >= target)
                        ++done;
                }
            }
        }
        return true;
    }

    void schliesse()
    {
        m_clients.clear();
        if (m_ep >= 0)
            ::close(m_ep);
        m_ep = -1;
    }

private:
    int m_ep = -1;
    std::vector<Client> m_clients;
    std::vector<long> m_count;
    std::vector<bool> m_lastNl;
};

} // namespace
