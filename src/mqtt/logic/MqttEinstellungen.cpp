#include "mqtt/logic/MqttEinstellungen.h"
#include "core/logic/IniDatei.h"
#include "core/logic/VisuSetup.h"

#include <QFile>
#include <QtGlobal>

namespace velquor {

QString MqttEinstellungen::bereinigePraefix(const QString &text, const QString &vorgabe)
{
    QString s;
    s.reserve(text.size());
    for (const QChar c : text.trimmed()) {
        // '+' and '#' are wildcards and not allowed in a published topic.
        if (c != u'+' && c != u'#' && c != QChar(0))
            s.append(c);
    }
    while (s.startsWith(u'/'))
        s.remove(0, 1);
    while (s.endsWith(u'/'))
        s.chop(1);
    return s.isEmpty() ? vorgabe : s;
}

MqttEinstellungen MqttEinstellungen::lese(const QString &pfad)
{
    return lese(IniDatei(pfad));
}

MqttEinstellungen MqttEinstellungen::lese(const IniDatei &ini)
{
    MqttEinstellungen e;
    const QString s = sektion();
    e.Host = ini.leseText(s, QStringLiteral("Host"), e.Host).trimmed();
    e.Port = ini.leseInt(s, QStringLiteral("Port"), e.Port);
    if (e.Port < 1 || e.Port > 65535)
        e.Port = 1883;
    e.TLS = ini.leseBool(s, QStringLiteral("TLS"), e.TLS);
    e.CAFile = ini.leseText(s, QStringLiteral("CAFile"), e.CAFile).trimmed();
    e.Username = ini.leseText(s, QStringLiteral("Username"), e.Username);
    e.Password = ini.leseText(s, QStringLiteral("Password"), e.Password);
    e.ClientId = ini.leseText(s, QStringLiteral("ClientId"), e.ClientId).trimmed();
    e.BaseTopic = bereinigePraefix(ini.leseText(s, QStringLiteral("BaseTopic"), e.BaseTopic),
                                   QStringLiteral("velquor"));
    e.DiscoveryPrefix = bereinigePraefix(ini.leseText(s, QStringLiteral("DiscoveryPrefix"), e.DiscoveryPrefix),
                                         QStringLiteral("homeassistant"));
    e.Discovery = ini.leseBool(s, QStringLiteral("Discovery"), e.Discovery);
    e.ExpireAfter = qMax(0, ini.leseInt(s, QStringLiteral("ExpireAfter"), e.ExpireAfter));
    if (qEnvironmentVariableIsSet(passwortVariable())) {
        e.Password = qEnvironmentVariable(passwortVariable());
        e.passwortAusUmgebung = true;
    }
    return e;
}

bool MqttEinstellungen::speichere(const QString &pfad) const
{
    IniDatei ini(pfad);
    if (!ini.gelesen() && QFile::exists(pfad))
        return false; // an unreadable file is not replaced by one that holds only this section
    const QString s = sektion();
    ini.schreibeText(s, QStringLiteral("Host"), Host);
    ini.schreibeInt(s, QStringLiteral("Port"), Port);
    ini.schreibeBool(s, QStringLiteral("TLS"), TLS);
    ini.schreibeText(s, QStringLiteral("CAFile"), CAFile);
    ini.schreibeText(s, QStringLiteral("Username"), Username);
    if (!passwortAusUmgebung)
        ini.schreibeText(s, QStringLiteral("Password"), Password);
    ini.schreibeText(s, QStringLiteral("ClientId"), ClientId);
    ini.schreibeText(s, QStringLiteral("BaseTopic"), BaseTopic);
    ini.schreibeText(s, QStringLiteral("DiscoveryPrefix"), DiscoveryPrefix);
    ini.schreibeBool(s, QStringLiteral("Discovery"), Discovery);
    ini.schreibeInt(s, QStringLiteral("ExpireAfter"), ExpireAfter);
    return VisuSetup::speichern(ini); // owner only while it holds a password
}

} // namespace velquor
