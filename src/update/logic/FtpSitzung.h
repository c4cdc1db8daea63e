#pragma once
// A blocking FTP client for the update check on top of libcurl: log in, list a folder with name,
// kind, time and size, and fetch one file. One instance keeps one connection, and is used by
// one thread at a time (the update worker). FTPS is used when the server offers it.
//
// The password goes to libcurl only; it is never part of a URL, a message or a log.

#include "update/logic/UpdateEinstellungen.h"
#include "update/logic/UpdateVergleich.h"

#include <QString>
#include <functional>
#include <memory>

namespace velquor {

struct FtpEintrag {
    QString name;
    bool istDatei = false;
    QDateTime zeit;       // from MDTM, to the second; invalid when the server gave none
    qint64 groesse = -1;
};

class FtpSitzung {
public:
    enum class Fehler {
        Keiner,
        Verbindung,   // no connection or login refused
        Ordner,       // the folder cannot be entered or listed
        Uebertragung, // a transfer broke or came short
        Schreiben,    // the local file cannot be created or written
        Name,         // not a plain file name
        Abgebrochen,  // aborted by the caller
    };

    FtpSitzung();
    ~FtpSitzung();
    FtpSitzung(const FtpSitzung &) = delete;
    FtpSitzung &operator=(const FtpSitzung &) = delete;

    void setEinstellungen(const UpdateEinstellungen &e);
    // Asked during every transfer; returning true aborts it.
    void setAbbruch(std::function<bool()> abbruch);
    // Read time-out for replies and stalled transfers (default 2000 ms).
    void setLesezeit(int ms);

    // Connects and logs in.
    Fehler verbinde();
    // The entries of the folder, in the server's order; names that are not valid UTF-8 are left
    // out. Times come from MDTM.
    Fehler liste(const QString &ordner, QList<FtpEintrag> &eintraege);
    // Size of a file from SIZE; -1 when unknown.
    qint64 groesse(const QString &ordner, const QString &name);
    // Fetches ordner/name into ziel: first into ziel + ".part", renamed over ziel once complete.
    // Text mode for text files. A binary file must arrive with erwarteteGroesse bytes when that
    // is known (>= 0). fortschritt gets the byte count so far.
    Fehler lade(const QString &ordner, const QString &name, const QString &ziel, bool textModus,
                qint64 erwarteteGroesse, const std::function<void(qint64)> &fortschritt);
    // Drops the connection (QUIT); the next call connects again.
    void trenne();

    // Escaped URL of a folder (and a file in it) on the configured server, without login data.
    QString url(const QString &ordner, const QString &name = QString()) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace velquor
