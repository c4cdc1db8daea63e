#include "alerts/logic/AlertEinstellungen.h"
#include "core/logic/IniDatei.h"
#include "core/logic/VisuSetup.h"

#include <QFile>
#include <QUrl>
#include <QtGlobal>

namespace velquor::alerts {

namespace {

const QString sektion = QStringLiteral("Alerts");

QStringList empfaenger(const QString &text)
{
    QStringList liste;
    for (const QString &teil : text.split(u',')) {
        const QString t = teil.trimmed();
        if (!t.isEmpty())
            liste.append(t);
    }
    return liste;
}

// A variable that is set but empty does not count: "VELQUOR_NTFY_TOKEN=" in a unit file is how
// one switches it off.
bool ausUmgebung(const char *variable, QString &wert)
{
    const QString v = qEnvironmentVariable(variable);
    if (v.isEmpty())
        return false;
    wert = v;
    return true;
}

} // namespace

QString kanalSeite(const QString &publicUrl, int owd, int kanal)
{
    if (publicUrl.isEmpty() || owd <= 0)
        return {};
    for (QChar c : publicUrl)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return {};
    const QUrl url(publicUrl, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return {};
    QString basis = publicUrl;
    while (basis.endsWith(u'/'))
        basis.chop(1);
    return basis + QStringLiteral("/channel?owd=%1&channel=%2").arg(owd).arg(kanal);
}

AlertEinstellungen AlertEinstellungen::lese(const IniDatei &ini)
{
    AlertEinstellungen e;
    const auto text = [&](const char *schluessel) {
        return ini.leseText(sektion, QString::fromLatin1(schluessel), QString());
    };
    e.ntfyUrl = text("NtfyUrl").trimmed();
    e.ntfyToken = text("NtfyToken");
    e.webhookUrl = text("WebhookUrl").trimmed();
    e.smtpUrl = text("SmtpUrl").trimmed();
    e.smtpUser = text("SmtpUser").trimmed();
    e.smtpPassword = text("SmtpPassword");
    e.mailFrom = text("MailFrom").trimmed();
    e.mailTo = empfaenger(text("MailTo"));
    e.caFile = text("CAFile").trimmed();
    e.repeatMinutes = qMax(0, ini.leseInt(sektion, QStringLiteral("RepeatMinutes"), e.repeatMinutes));
    // Zero or less would make every short loss an event: such a value reads as the default.
    const int link = ini.leseInt(sektion, QStringLiteral("LinkLostMinutes"), e.linkLostMinutes);
    if (link >= 1)
        e.linkLostMinutes = link;
    const int stale = ini.leseInt(sektion, QStringLiteral("StaleMinutes"), e.staleMinutes);
    if (stale >= 1)
        e.staleMinutes = stale;
    // The web view's address for links; it belongs to [Web], beside Listen.
    e.publicUrl = ini.leseText(QStringLiteral("Web"), QStringLiteral("PublicUrl"), QString()).trimmed();
    e.ntfyTokenAusUmgebung = ausUmgebung(ntfyTokenVariable(), e.ntfyToken);
    e.smtpPasswordAusUmgebung = ausUmgebung(smtpPasswordVariable(), e.smtpPassword);
    return e;
}

void AlertEinstellungen::schreibe(IniDatei &ini) const
{
    const auto text = [&](const char *schluessel, const QString &wert) {
        ini.schreibeText(sektion, QString::fromLatin1(schluessel), wert);
    };
    text("NtfyUrl", ntfyUrl);
    // A secret from the environment is not the file's: the key there stays as it was.
    if (!ntfyTokenAusUmgebung)
        text("NtfyToken", ntfyToken);
    text("WebhookUrl", webhookUrl);
    text("SmtpUrl", smtpUrl);
    text("SmtpUser", smtpUser);
    if (!smtpPasswordAusUmgebung)
        text("SmtpPassword", smtpPassword);
    text("MailFrom", mailFrom);
    text("MailTo", mailTo.join(QStringLiteral(", ")));
    text("CAFile", caFile);
    ini.schreibeInt(sektion, QStringLiteral("RepeatMinutes"), repeatMinutes);
    ini.schreibeInt(sektion, QStringLiteral("LinkLostMinutes"), linkLostMinutes);
    ini.schreibeInt(sektion, QStringLiteral("StaleMinutes"), staleMinutes);
}

bool AlertEinstellungen::speichere(const QString &pfad) const
{
    IniDatei ini(pfad);
    if (!ini.gelesen() && QFile::exists(pfad))
        return false; // an unreadable file is not replaced by one that holds only this section
    schreibe(ini);
    return VisuSetup::speichern(ini); // owner only while it holds a secret
}

} // namespace velquor::alerts
