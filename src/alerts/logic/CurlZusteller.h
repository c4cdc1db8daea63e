#pragma once
// The real Zusteller: ntfy and webhooks by HTTP POST, mail by SMTP, all through libcurl on a
// worker thread of its own. Several messages may be under way at once, so a mail server that
// does not answer holds back neither ntfy nor the webhook; the caller's thread never waits.
//
// TLS certificates are always verified. CAFile adds certificates to trust (a self-signed mail
// server) to the system's, which stay trusted for the other targets. A login to a mail server
// only goes over TLS: with smtp:// and SmtpUser set, STARTTLS is required, otherwise it is used
// when the server offers it.

#include "alerts/logic/Zusteller.h"

#include <memory>

namespace velquor::alerts {

class CurlZusteller : public Zusteller {
    Q_OBJECT
public:
    static constexpr int VerbindenMs = 10000; // to reach the server
    static constexpr int GesamtMs = 30000;    // for the whole message

    explicit CurlZusteller(QObject *parent = nullptr);
    // Messages still under way are abandoned without fertig(); this returns at once.
    ~CurlZusteller() override;

    void setzeEinstellungen(const AlertEinstellungen &e) override;
    void senden(quint64 id, Ziel ziel, const AlertEreignis &e) override;
    // For the messages sent from now on; tests shorten them.
    void setzeZeitlimits(int verbindenMs, int gesamtMs);

private:
    class Arbeiter;
    AlertEinstellungen m_e;
    int m_verbindenMs = VerbindenMs;
    int m_gesamtMs = GesamtMs;
    std::unique_ptr<Arbeiter> m_arbeiter;
};

} // namespace velquor::alerts
