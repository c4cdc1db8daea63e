#pragma once
// The section [Alerts] of "VisuSetup.ini": where alarm messages go (ntfy, a webhook, e-mail), how
// often an unacknowledged alarm is sent again, and how long a lost link or a stale device lasts
// before it is an event. The secrets may also come from the environment; then they are never
// written back.

#include "core/logic/Einstellungstabelle.h"

#include <QString>
#include <QStringList>

namespace velquor::alerts {

struct AlertEinstellungen {
    // The [Alerts] keys with their defaults and bounds are declared in tabelle().
    QString ntfyUrl;        // NtfyUrl: server URL with the topic; empty = off
    QString ntfyToken;      // NtfyToken: bearer token, optional (also VELQUOR_NTFY_TOKEN)
    QString webhookUrl;     // WebhookUrl: HTTP POST of one JSON document per event; empty = off
    QString smtpUrl;        // SmtpUrl: smtp://host:port (STARTTLS when offered) or smtps://; empty = off
    QString smtpUser;       // SmtpUser
    QString smtpPassword;   // SmtpPassword (also VELQUOR_SMTP_PASSWORD)
    QString mailFrom;       // MailFrom
    QStringList mailTo;     // MailTo: several separated by commas
    QString caFile;         // CAFile: certificates to trust besides the system's; empty = the system's
    int repeatMinutes;      // RepeatMinutes: 0 = no repeat
    int linkLostMinutes;    // LinkLostMinutes
    int staleMinutes;       // StaleMinutes
    QString publicUrl;      // [Web] PublicUrl: the web view as the phone reaches it; empty = no links
    bool ntfyTokenAusUmgebung = false;
    bool smtpPasswordAusUmgebung = false;

    AlertEinstellungen() { tabelle().setzeVorgaben(*this); }
    // Section [Alerts], one row per key in the order they are written.
    static const Einstellungstabelle<AlertEinstellungen> &tabelle();

    static const char *ntfyTokenVariable() { return "VELQUOR_NTFY_TOKEN"; }
    static const char *smtpPasswordVariable() { return "VELQUOR_SMTP_PASSWORD"; }

    bool ntfyAn() const { return !ntfyUrl.isEmpty(); }
    bool webhookAn() const { return !webhookUrl.isEmpty(); }
    bool mailAn() const { return !smtpUrl.isEmpty() && !mailTo.isEmpty(); }
    bool irgendeinZiel() const { return ntfyAn() || webhookAn() || mailAn(); }

    // Every key with its default where it is missing or does not convert; secrets from the
    // environment win over the file.
    static AlertEinstellungen lese(const IniDatei &ini);
    // Writes every key of [Alerts], but no secret that came from the environment. Other sections
    // and keys of the file stay.
    void schreibe(IniDatei &ini) const;
    // Saves into the settings file at pfad; a file that holds a secret afterwards is made the
    // owner's alone. False when it could not be written.
    bool speichere(const QString &pfad) const;
    bool operator==(const AlertEinstellungen &) const = default;
};

// The web view's page of a channel under publicUrl ("https://house.example/velquor/channel?owd=3&
// channel=1"); empty when publicUrl is empty or no plain http(s) URL (it goes into a header, so
// nothing but printable ASCII passes).
QString kanalSeite(const QString &publicUrl, int owd, int kanal);

} // namespace velquor::alerts
