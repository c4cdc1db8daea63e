#pragma once
// The mark a running service leaves in its data folder: a lock file with its process number.
// The service holds it for its whole run (a second service on the same folder would write the
// same history twice and is refused); the window reads it to see whether the pass-through server
// on 127.0.0.1 belongs to a running service, which then records and publishes instead.

#include <QLockFile>
#include <QString>
#include <memory>

namespace velquor {

class IniDatei;

class ServiceMarke {
public:
    // Where the service keeps its files, as the window's "[Service] Folder" says
    // (default /var/lib/velquor, the state folder of the installed unit).
    static QString ordnerAusEinstellungen(const IniDatei &ini);
    // The folder with the service's settings, history and alarm list below its data folder.
    static QString internOrdner(const QString &datenOrdner);
    // True while a process named in the data folder's lock file runs, or when the folder is
    // there but closed to this user (then it is the service's, which may well run).
    static bool laeuft(const QString &datenOrdner);

    // Takes the lock for this process; false with *fehler when another process holds it or the
    // file cannot be made.
    bool halten(const QString &datenOrdner, QString *fehler);

private:
    std::unique_ptr<QLockFile> m_sperre;
};

} // namespace velquor
