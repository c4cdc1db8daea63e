#pragma once
// One write request to the time-series database through libcurl, made on the caller's thread
// (the sender's worker, or the TEST button's). TLS certificates are always verified; CAFile
// replaces the system's CAs for this one server. The token goes as "Authorization: Token ...",
// User and Password as Basic login; neither is ever logged.

#include "influx/logic/InfluxEinstellungen.h"

#include <QByteArray>
#include <QString>
#include <atomic>

namespace velquor::influx {

struct Antwort {
    int status = 0;     // HTTP status; 0: no answer (no connection, timeout, TLS)
    QString fehler;     // libcurl's text when there was no answer
    QByteArray text;    // the answer's body (the first 4 KB)
    bool ok() const { return status >= 200 && status < 300; }
    // One line for the log and the window: "204", "400: {...}", "no connection: ...".
    QString kurz() const;
};

struct Zeitlimits {
    int verbindenMs = 10000;
    int gesamtMs = 60000;
};

// The target as the log and the window name it: scheme, host, port and path, without a login
// or the query.
QString zielText(const QString &url);

// Posts the lines; abbruch set from another thread ends the request early (status 0).
Antwort schreibe(const InfluxEinstellungen &e, const QByteArray &zeilen, const std::atomic<bool> *abbruch = nullptr,
                 Zeitlimits grenzen = {});

} // namespace velquor::influx
