#pragma once
// What the ALERTS window refuses before it saves or sends a test: a target address that cannot
// work (ntfy and webhooks over http:// or https://, mail over smtp:// or smtps://, an ntfy URL
// without its topic), a recipient that is no address, a server without recipients, a password
// the settings file would not keep as it is, a certificate file that is not there. Each finding names the key it is about, so the window can
// put the cursor there.

#include "alerts/logic/AlertEinstellungen.h"
#include "alerts/logic/AlertEreignis.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velquor::alerts {

struct Eingabefehler {
    QString schluessel; // the key in [Alerts]: "NtfyUrl", "MailTo", ...
    QString text;       // for the user, naming the field as the window labels it
    bool operator==(const Eingabefehler &) const = default;
};

// The findings about one target's keys and the certificate file it would be sent with.
QList<Eingabefehler> pruefeZiel(const AlertEinstellungen &e, Ziel ziel);
// The findings about every key, in the order the window shows them.
QList<Eingabefehler> pruefeAlle(const AlertEinstellungen &e);

// Recipients as the user types them: separated by commas or semicolons, blanks around them and
// empty entries dropped.
QStringList empfaengerAusText(const QString &text);

} // namespace velquor::alerts
