/*
 * Reads the [Web] section through a settings table, lets the environment variable override the
 * password, and decides whether the server may start. The start check first parses Listen into a
 * numeric address with a loopback mark, then uses that mark to demand a password for addresses
 * other machines can reach. Problems come back as text naming the setting, not as exceptions.
 */
#include "web/logic/WebEinstellungen.h"
#include "core/logic/IniDatei.h"

#include <QHostAddress>

namespace velquor::web {

const Einstellungstabelle<WebEinstellungen> &WebEinstellungen::tabelle()
{
    using T = Einstellungstabelle<WebEinstellungen>;
    using E = WebEinstellungen;
    const auto getrimmt = [](const QString &t) { return t.trimmed(); };
    constexpr auto nie = T::Schreiben::Nie;
    // Built at the first call and shared afterwards. The password row has no trimming function,
    // unlike the others, so the table does not strip blanks around a password.
    static const T t(QStringLiteral("Web"), {
        {QStringLiteral("Listen"), T::Text{&E::listen, QString(), getrimmt}, nie},
        {QStringLiteral("Password"), T::Text{&E::password, QString()}, nie},
        {QStringLiteral("CertFile"), T::Text{&E::certFile, QString(), getrimmt}, nie},
        {QStringLiteral("KeyFile"), T::Text{&E::keyFile, QString(), getrimmt}, nie},
    });
    return t;
}

WebEinstellungen WebEinstellungen::lese(const IniDatei &ini)
{
    WebEinstellungen e = tabelle().lese(ini);
    // Set but empty does not count, so a unit file can switch the variable off.
    const QString ausUmgebung = qEnvironmentVariable(passwortVariable());
    if (!ausUmgebung.isEmpty()) {
        e.password = ausUmgebung;
        e.passwortAusUmgebung = true;
    }
    return e;
}

std::optional<Lauschadresse> leseLauschadresse(const QString &text, QString *fehler)
{
    const auto falsch = [&](const QString &grund) -> std::optional<Lauschadresse> {
        if (fehler)
            *fehler = QStringLiteral("[Web] Listen=%1 is not address:port (%2)").arg(text, grund);
        return std::nullopt;
    };
    // The last colon splits, because an IPv6 host has colons of its own: "[::1]:8080" gives host
    // "[::1]" and port 8080, and the brackets are taken off below.
    const qsizetype doppelpunkt = text.lastIndexOf(u':');
    if (doppelpunkt < 0)
        return falsch(QStringLiteral("no port"));
    QString host = text.left(doppelpunkt).trimmed();
    bool ok = false;
    const int port = text.mid(doppelpunkt + 1).trimmed().toInt(&ok);
    if (!ok || port < 0 || port > 65535)
        return falsch(QStringLiteral("the port must be 0..65535"));
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    Lauschadresse a;
    a.port = port;
    if (host.isEmpty() || host == QLatin1String("*")) {
        a.host = QStringLiteral("0.0.0.0");
        return a;
    }
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        a.host = QStringLiteral("127.0.0.1");
        a.loopback = true;
        return a;
    }
    QHostAddress adresse;
    // An address with a zone, such as "fe80::1%eth0", is refused as well.
    if (!adresse.setAddress(host) || !adresse.scopeId().isEmpty())
        return falsch(QStringLiteral("not an IP address"));
    a.host = adresse.toString();
    a.loopback = adresse.isLoopback();
    return a;
}

QString startHindernis(const WebEinstellungen &e, Lauschadresse *adresse)
{
    QString fehler;
    const std::optional<Lauschadresse> a = leseLauschadresse(e.listen, &fehler);
    if (!a)
        return fehler;
    // Filled in as soon as Listen parses, even if one of the checks below then refuses the start.
    if (adresse)
        *adresse = *a;
    // True when exactly one of the two is set; both empty means plain HTTP.
    if (e.certFile.isEmpty() != e.keyFile.isEmpty())
        return QStringLiteral("[Web] HTTPS needs both CertFile and KeyFile");
    if (!a->loopback && e.password.isEmpty())
        return QStringLiteral("[Web] Listen=%1 is reachable from other machines: set [Web] Password (or %2) "
                              "or listen on 127.0.0.1")
            .arg(e.listen, QString::fromLatin1(WebEinstellungen::passwortVariable()));
    return QString();
}

} // namespace velquor::web
