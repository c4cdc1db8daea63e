#pragma once
// Sends one message to one target, off the caller's thread, and answers later on the caller's
// thread. The real one speaks HTTP (ntfy, webhook) and SMTP through libcurl (CurlZusteller);
// tests put a scripted one in its place.

#include "alerts/logic/AlertEinstellungen.h"
#include "alerts/logic/AlertEreignis.h"

#include <QObject>

namespace velquor::alerts {

struct ZustellErgebnis {
    bool ok = false;
    // What the server answered or why it could not be reached ("HTTP 200", "250 2.0.0 Ok",
    // "connection refused"); never a secret.
    QString antwort;
    // A fault that trying again does not mend (a malformed URL, a refused login, HTTP 4xx but 408
    // and 429): the event is dropped for this target with a warning instead of blocking the queue.
    bool endgueltig = false;
};

class Zusteller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Zusteller() override = default;
    // The settings the next messages are sent with.
    virtual void setzeEinstellungen(const AlertEinstellungen &e) = 0;
    // Starts sending; fertig(id, ...) follows exactly once, never from within this call.
    virtual void senden(quint64 id, Ziel ziel, const AlertEreignis &e) = 0;

signals:
    void fertig(quint64 id, velquor::alerts::Ziel ziel, const velquor::alerts::ZustellErgebnis &ergebnis);
};

} // namespace velquor::alerts
