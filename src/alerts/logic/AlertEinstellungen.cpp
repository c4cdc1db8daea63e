#include "alerts/logic/AlertEinstellungen.h"
#include "core/logic/IniDatei.h"
#include "core/logic/VisuSetup.h"

#include <QFile>
#include <QUrl>
#include <QtGlobal>

namespace velquor::alerts {

namespace {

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

const Einstellungstabelle<AlertEinstellungen> &AlertEinstellungen::tabelle()
{
    using T = Einstellungstabelle<AlertEinstellungen>;
    using E = AlertEinstellungen;
    const auto getrimmt = [](const QString &t) { return t.trimmed(); };
    // MailTo is one text for a list of addresses.
    static const T::Eigen mailTo{
        [](E &e) { e.mailTo.clear(); },
        [](const IniDatei &ini, const QString &s, const QString &name, E &e) {
            e.mailTo = empfaenger(ini.leseText(s, name, QString()));
        },
        [](IniDatei &ini, const QString &s, const QString &name, const E &e) {
            ini.schreibeText(s, name, e.mailTo.join(QStringLiteral(", ")));
        },
    };
    // A secret from the environment is not the file's: the key there stays as it was.
    const auto tokenVonAussen = [](const E &e) { return e.ntfyTokenAusUmgebung; };
    const auto passwortVonAussen = [](const E &e) { return e.smtpPasswordAusUmgebung; };
    static const T t(QStringLiteral("Alerts"), {
        {QStringLiteral("NtfyUrl"), T::Text{&E::ntfyUrl, QString(), getrimmt}},
        {QStringLiteral("NtfyToken"), T::Text{&E::ntfyToken, QString(), getrimmt}, T::Schreiben::Immer, tokenVonAussen},
        {QStringLiteral("WebhookUrl"), T::Text{&E::webhookUrl, QString(), getrimmt}},
        {QStringLiteral("SmtpUrl"), T::Text{&E::smtpUrl, QString(), getrimmt}},
        {QStringLiteral("SmtpUser"), T::Text{&E::smtpUser, QString(), getrimmt}},
        // Not trimmed: a blank at an end is refused by the checks, not dropped.
        {QStringLiteral("SmtpPassword"), T::Text{&E::smtpPassword, QString()}, T::Schreiben::Immer, passwortVonAussen},
        {QStringLiteral("MailFrom"), T::Text{&E::mailFrom, QString(), getrimmt}},
        {QStringLiteral("MailTo"), mailTo},
        {QStringLiteral("CAFile"), T::Text{&E::caFile, QString(), getrimmt}},
        {QStringLiteral("RepeatMinutes"), T::Zahl{&E::repeatMinutes, 0, 0, INT_MAX, T::Ausserhalb::Grenze}},
        // Zero or less would make every short loss an event: such a value reads as the default.
        {QStringLiteral("LinkLostMinutes"), T::Zahl{&E::linkLostMinutes, 5, 1, INT_MAX}},
        {QStringLiteral("StaleMinutes"), T::Zahl{&E::staleMinutes, 15, 1, INT_MAX}},
    });
    return t;
}

AlertEinstellungen AlertEinstellungen::lese(const IniDatei &ini)
{
    AlertEinstellungen e = tabelle().lese(ini);
    // The web view's address for links; it belongs to [Web], beside Listen.
    e.publicUrl = ini.leseText(QStringLiteral("Web"), QStringLiteral("PublicUrl"), QString()).trimmed();
    e.ntfyTokenAusUmgebung = ausUmgebung(ntfyTokenVariable(), e.ntfyToken);
    e.smtpPasswordAusUmgebung = ausUmgebung(smtpPasswordVariable(), e.smtpPassword);
    return e;
}

void AlertEinstellungen::schreibe(IniDatei &ini) const
{
    tabelle().schreibe(ini, *this);
}

bool AlertEinstellungen::speichere(const QString &pfad) const
{
    // A file that then holds a secret is its owner's alone.
    return VisuSetup::speichernMit(pfad, [this](IniDatei &ini) { schreibe(ini); });
}

} // namespace velquor::alerts
