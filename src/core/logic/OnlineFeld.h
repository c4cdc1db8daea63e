#pragma once
// The ONLINE field of the main window: whether the internet host answered the reachability probe.
// It has three looks: grey "ONLINE" (not checked or not reached), grey "CHECK" with the busy
// cursor (a probe is pending) and green "ONLINE" (reached). The first probe runs on the second
// slow job after start; after that only a click asks for one, at the next slow job.

#include <QString>

namespace velquor {

class OnlineFeld {
public:
    struct Aussehen {
        QString text = QStringLiteral("ONLINE");
        bool aktiv = false;  // active colours instead of the inactive ones
        bool wartet = false; // busy cursor instead of the hand
        bool operator==(const Aussehen &) const = default;
    };

    // Click on the field: grey "CHECK" until the probe that the next slow job starts.
    void pruefungAnfordern();
    // Slow job of the main timer. True when the probe is to start now. With no host configured
    // nothing is probed: the field shows "not reached" at once.
    bool Internetabfrage(bool hostGesetzt);
    // The probe's answer: round-trip time in ms, -1 when the host did not answer in time. A
    // time of 0 cannot tell an answer from nothing and changes only the cursor.
    void ergebnis(qint64 rundreiseMs);

    const Aussehen &aussehen() const { return m_aussehen; }

private:
    Aussehen m_aussehen;
    int m_pingCountdown = 2; // slow jobs until the next probe; 0: none pending
};

} // namespace velquor
