#pragma once
// Where the update server is and how its files are checked: section [Update] of "VisuSetup.ini".
// The password may come from the environment instead (VELQUOR_UPDATE_PASSWORD), so it need not
// be stored at all. It is never logged or shown; a settings file that holds it is kept readable
// by its owner only.

#include <QString>

namespace velquor {

struct UpdateEinstellungen {
    QString Host;                                // empty: no update server configured
    int Port = 21;
    QString User;
    QString Password;
    QString Folder = QStringLiteral("/update");
    QString PublicKey;                           // Ed25519 public key, base64 or hex

    static QString sektion() { return QStringLiteral("Update"); }
    static const char *passwortVariable() { return "VELQUOR_UPDATE_PASSWORD"; }

    // Reads the [Update] section of the given file (missing file or keys: the defaults above),
    // then applies the environment override of the password.
    static UpdateEinstellungen lese(const QString &pfad);
    // Makes the file readable and writable by its owner only when it holds a password.
    // True when nothing had to be done or the permissions were set.
    static bool schuetzeDatei(const QString &pfad);
};

} // namespace velquor
