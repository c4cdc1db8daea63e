#pragma once
// A controller that floods one channel: it listens on 127.0.0.2, answers the identity and the
// device list requests (OWD 1, class 1050, serial number 98.76.54), and once told to, sends
// "1_OWD1_1|<n>" lines with n = 1, 2, 3 ... up to a number as fast as the link takes them, from a
// thread of its own. The numbers tell afterwards which values arrived and in what order.

#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

namespace testhilfe {

class FlutController {
public:
    FlutController()
    {
        m_lausch = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = 0;
        ::inet_pton(AF_INET, "127.0.0.2", &a.sin_addr);
        socklen_t laenge = sizeof a;
        if (m_lausch < 0 || ::bind(m_lausch, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_lausch, 1) != 0
            || ::getsockname(m_lausch, reinterpret_cast<sockaddr *>(&a), &laenge) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { laufe(); });
    }
    ~FlutController() { stoppe(); }
    quint16 port() const { return m_port; }
    // The device list was sent: values would be taken from now on.
    bool bereit() const { return m_bereit.load(); }
    // Sends `anzahl` value lines.
    void los(long long anzahl) { m_ziel = anzahl; }
    void stoppe()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int *fd : {&m_lausch, &m_verbindung})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }

private:
    void laufe()
    {
        while (!m_stop && m_verbindung < 0) {
            pollfd p{m_lausch, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0)
                m_verbindung = ::accept4(m_lausch, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        }
        std::string eingang, ausgang;
        long long n = 0;
        while (!m_stop) {
            const bool mehr = m_bereit && n < m_ziel;
            pollfd p{m_verbindung, short(POLLIN | (ausgang.empty() && !mehr ? 0 : POLLOUT)), 0};
            if (::poll(&p, 1, 20) < 0)
                break;
            if (p.revents & (POLLERR | POLLHUP))
                break;
            char puffer[4096];
            for (ssize_t r; (r = ::recv(m_verbindung, puffer, sizeof puffer, 0)) > 0;)
                eingang.append(puffer, size_t(r));
            // Answered by their tokens; the program reads the replies the same way.
            if (eingang.find("get,sys,info") != std::string::npos)
                ausgang += "1_VISU|1\r\n1_CONTNO|001\r\n1_HW|HW 2.10\r\n1_FW|FW 4.03.117\r\n1_SERNO|98.76.54\r\n";
            if (eingang.find("listall2") != std::string::npos) {
                ausgang += "LST2|01|_OWD1 |28FF4C1A|Boiler              |1050|\r\n";
                m_bereit = true;
            }
            eingang.clear();
            while (m_bereit && n < m_ziel && ausgang.size() < 65536)
                ausgang += "1_OWD1_1|" + std::to_string(++n) + "\r\n";
            while (!ausgang.empty()) {
                const ssize_t w = ::send(m_verbindung, ausgang.data(), ausgang.size(), MSG_NOSIGNAL);
                if (w <= 0)
                    break;
                ausgang.erase(0, size_t(w));
            }
        }
    }

    int m_lausch = -1, m_verbindung = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false}, m_bereit{false};
    std::atomic<long long> m_ziel{0};
    std::thread m_thread;
};

} // namespace testhilfe
