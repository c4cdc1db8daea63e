#pragma once
// The rules of the update check, apart from the window: which server files differ from the
// program's own files, the order of the update list, the transfer type per file, which server
// names may be written at all, and how the updater is started.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace velquor {

// The updater the server offers; it is always taken and started last.
inline QString updaterName() { return QStringLiteral("VelquorUpdater.exe"); }

// One line of the server, local or update list.
struct Dateieintrag {
    QString name;
    QDateTime zeit;     // invalid: unknown (the updater placeholder, a server without MDTM)
    qint64 groesse = -1; // -1: unknown

    // Time as text in the user's locale; empty when unknown.
    QString zeitText() const;
    // "name | time | size" as the server and local lists show it.
    QString text() const;
    // "name | time" as the update list shows it.
    QString updateText() const;
};

// True when both times are known and fall into the same minute (seconds ignored).
bool gleicheMinute(const QDateTime &a, const QDateTime &b);

// Every server file that has no local file of the same name, or a local file of the same name
// whose time differs to the minute; in server-list order. Names compare exactly, case-sensitive.
QList<Dateieintrag> updateDateien(const QList<Dateieintrag> &server, const QList<Dateieintrag> &lokal);
// The update list as shown: by name, ignoring case first.
void sortiereNachName(QList<Dateieintrag> &liste);
// An update list with only one entry (typically just the updater) is no update.
inline bool updatesVorhanden(const QList<Dateieintrag> &liste) { return liste.size() > 1; }

// The entries of a local folder except folders: regular files, links to files and the like.
// A missing folder gives no entries.
QList<Dateieintrag> lokaleEintraege(const QString &ordner);
// The program folder, then its "Dateien" folder, then the updater placeholder.
QList<Dateieintrag> lokaleDateien(const QString &programmOrdner);

// Server files with these extensions (exact, case-sensitive) travel as text (ASCII mode).
bool istTextDatei(const QString &name);
// A server name that may become a file in the download folder: no path separator, not "." or
// "..", no leading "..", no control characters, not empty.
bool istSchlichterName(const QString &name);
// The companion signature of an update file.
inline QString signaturName(const QString &name) { return name + QStringLiteral(".sig"); }
inline bool istSignatur(const QString &name) { return name.endsWith(QStringLiteral(".sig")); }

// The updater's one parameter: the program folder with every blank replaced by "|".
QString updaterParameter(const QString &programmOrdner);
struct Startbefehl {
    QString programm;
    QStringList argumente;
};
// Elevated through pkexec when it was found (pkexecPfad not empty), else a plain start.
Startbefehl startbefehl(const QString &updaterPfad, const QString &programmOrdner, const QString &pkexecPfad);

} // namespace velquor
