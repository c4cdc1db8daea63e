/*
 * Installs process-wide signal handlers and turns the bytes they leave into neuLaden or beenden.
 * The socket pair is static because a signal handler is given no object, so one instance at a time
 * fits. The pair must exist before the handlers are installed, and the handlers must go before it
 * is closed.
 */
#include "kern/Signale.h"

#include "core/logic/Logging.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velquor {

namespace {

int g_paar[2] = {-1, -1};

void handler(int signal)
{
    // The interrupted code may be about to read errno, which write can change.
    const int fehlerVorher = errno;
    const unsigned char n = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t w = ::write(g_paar[0], &n, 1);
    errno = fehlerVorher;
}

} // namespace

Signale::Signale(QObject *parent) : QObject(parent)
{
    // Non-blocking, so that lesen can drain until read fails and a full buffer doesn't stall the
    // handler.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_paar) != 0) {
        qCWarning(lcService) << "no socket pair for signals:" << qt_error_string(errno);
        return;
    }
    m_notifier = new QSocketNotifier(g_paar[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &Signale::lesen);
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}

Signale::~Signale()
{
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
    for (int &fd : g_paar)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

void Signale::lesen()
{
    unsigned char n = 0;
    while (::read(g_paar[1], &n, 1) == 1) {
        if (n == SIGHUP)
            emit neuLaden();
        else
            emit beenden(n);
    }
}

} // namespace velquor
