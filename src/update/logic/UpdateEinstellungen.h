#pragma once
// Where the update server is and how its files are checked: section [Update] of "VisuSetup.ini".
// The password may come from the environment instead (VELQUOR_UPDATE_PASSWORD), so it need not
// be stored at all. It is never logged or shown; a settings file that holds it is kept readable
// by its owner only.

#include "core/logic/Einstellungstabelle.h"

#include <QString>

namespace velquor {

struct UpdateEinstellungen {
    // The keys with their defaults and bounds are declared in tabelle().
    QString Host;                                // empty: no update server configured
    int Port;
    QString User;
    QString Password;
    QString Folder;
    QString PublicKey;                           // Ed25519 public key, base64 or hex

    UpdateEinstellungen() { tabelle().setzeVorgaben(*this); }
    // Section [Update], one row per key; the program only reads it.
    static const Einstellungstabelle<UpdateEinstellungen> &tabelle();
    static QString sektion() { return tabelle().sektion(); }
    static const char *passwortVariable() { return "VELQUOR_UPDATE_PASSWORD"; }

    // Reads the [Update] section of the given file (missing file or keys: the defaults),
    // then applies the environment override of the password.
    static UpdateEinstellungen lese(const QString &pfad);
    // Makes the file readable and writable by its owner only when it holds a password.
    // True when nothing had to be done or the permissions were set.
    static bool schuetzeDatei(const QString &pfad);
};

} // namespace velquor
