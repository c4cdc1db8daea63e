/*
 * Checks alert settings by their form and returns the findings, an empty list when there are none;
 * no server is contacted. The helpers each append to the caller's list, and pruefeZiel() and
 * pruefeAlle() choose which of them run. empfaengerAusText() stands apart and splits typed
 * recipients into a list.
 */
#include "alerts/logic/AlertPruefung.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace velquor::alerts {

namespace {

// Empty is fine (the target is off); otherwise one of the schemes and a host.
void pruefeUrl(QList<Eingabefehler> &f, const char *schluessel, const QString &feld, const QString &url,
               const QStringList &schemata, bool pfadNoetig)
{
    if (url.isEmpty())
        return;
    const QUrl u(url, QUrl::StrictMode);
    const QString erlaubt = schemata.join(QStringLiteral(" or "));
    if (!u.isValid() || !schemata.contains(u.scheme() + QStringLiteral("://")) || !url.contains(QStringLiteral("://"))) {
        f.append({QLatin1String(schluessel), QStringLiteral("%1 must start with %2").arg(feld, erlaubt)});
        return;
    }
    if (u.host().isEmpty()) {
        f.append({QLatin1String(schluessel), QStringLiteral("%1 has no server name after %2").arg(feld, u.scheme() + QStringLiteral("://"))});
        return;
    }
    // A server alone or followed by just "/" names no topic.
    if (pfadNoetig && (u.path().isEmpty() || u.path() == QLatin1String("/")))
        f.append({QLatin1String(schluessel), QStringLiteral("%1 needs the topic after the server (%2://%3/my-topic)").arg(feld, u.scheme(), u.host())});
}

bool istAdresse(const QString &a)
{
    // One @ with something unblank on both sides; no dot is asked for, so name@host passes and
    // a@b@c does not.
    static const QRegularExpression muster(QStringLiteral("^[^@\\s]+@[^@\\s]+$"));
    return muster.match(a).hasMatch();
}

void pruefeMail(QList<Eingabefehler> &f, const AlertEinstellungen &e)
{
    pruefeUrl(f, "SmtpUrl", QStringLiteral("MAIL SERVER"), e.smtpUrl, {QStringLiteral("smtp://"), QStringLiteral("smtps://")}, false);
    if (!e.mailFrom.isEmpty() && !istAdresse(e.mailFrom))
        f.append({QStringLiteral("MailFrom"), QStringLiteral("MAIL FROM: \"%1\" is not an address (name@host)").arg(e.mailFrom)});
    for (const QString &an : e.mailTo)
        if (!istAdresse(an)) {
            f.append({QStringLiteral("MailTo"), QStringLiteral("MAIL TO: \"%1\" is not an address (name@host)").arg(an)});
            // One bad recipient is reported at a time.
            break;
        }
    // The settings file drops blanks at the ends of a value: such a password would be another
    // one after the next start.
    if (!e.smtpPasswordAusUmgebung && e.smtpPassword != e.smtpPassword.trimmed())
        f.append({QStringLiteral("SmtpPassword"),
                  QStringLiteral("PASSWORD begins or ends with a blank, which the settings file cannot keep (%1 can)")
                      .arg(QLatin1String(AlertEinstellungen::smtpPasswordVariable()))});
    // mailAn() needs both. Recipients without a server are no finding, mail is then simply off.
    if (!e.smtpUrl.isEmpty() && e.mailTo.isEmpty())
        f.append({QStringLiteral("MailTo"), QStringLiteral("MAIL TO is empty: mail would go to nobody")});
}

void pruefeCa(QList<Eingabefehler> &f, const AlertEinstellungen &e)
{
    if (e.caFile.isEmpty())
        return;
    // isFile() is false for a directory as well as for a missing path.
    const QFileInfo i(e.caFile);
    if (!i.isFile() || !i.isReadable())
        f.append({QStringLiteral("CAFile"), QStringLiteral("CA FILE: \"%1\" is no readable file").arg(e.caFile)});
}

const QStringList &http()
{
    static const QStringList s{QStringLiteral("http://"), QStringLiteral("https://")};
    return s;
}

} // namespace

QList<Eingabefehler> pruefeZiel(const AlertEinstellungen &e, Ziel ziel)
{
    QList<Eingabefehler> f;
    switch (ziel) {
    case Ziel::Ntfy:
        pruefeUrl(f, "NtfyUrl", QStringLiteral("NTFY URL"), e.ntfyUrl, http(), true);
        break;
    case Ziel::Webhook:
        pruefeUrl(f, "WebhookUrl", QStringLiteral("WEBHOOK URL"), e.webhookUrl, http(), false);
        break;
    case Ziel::Mail:
        pruefeMail(f, e);
        break;
    }
    pruefeCa(f, e);
    return f;
}

QList<Eingabefehler> pruefeAlle(const AlertEinstellungen &e)
{
    // Calls the helpers directly: going through pruefeZiel() for each target would report a bad
    // certificate file three times.
    QList<Eingabefehler> f;
    pruefeUrl(f, "NtfyUrl", QStringLiteral("NTFY URL"), e.ntfyUrl, http(), true);
    pruefeUrl(f, "WebhookUrl", QStringLiteral("WEBHOOK URL"), e.webhookUrl, http(), false);
    pruefeMail(f, e);
    pruefeCa(f, e);
    return f;
}

QStringList empfaengerAusText(const QString &text)
{
    // "a@x; b@x,," gives two recipients, as the empty pieces are skipped below.
    static const QRegularExpression trenner(QStringLiteral("[,;]"));
    QStringList an;
    for (const QString &teil : text.split(trenner)) {
        const QString t = teil.trimmed();
        if (!t.isEmpty())
            an.append(t);
    }
    return an;
}

} // namespace velquor::alerts
