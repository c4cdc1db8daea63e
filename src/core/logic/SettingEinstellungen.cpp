#include "core/logic/SettingEinstellungen.h"
#include "core/logic/IniDatei.h"

namespace velquor {

namespace {
const QString Sektion = QStringLiteral("SETTING");
} // namespace

SettingEinstellungen SettingEinstellungen::lese(const IniDatei &ini)
{
    SettingEinstellungen s;
    s.schnittstelle = ini.leseText(Sektion, QStringLiteral("PORT"), QString());
    s.ipAdresse = ini.leseText(Sektion, QStringLiteral("EthernetIPAddress"), s.ipAdresse);
    s.port = ini.leseInt(Sektion, QStringLiteral("EthernetPort"), s.port);
    s.subnet = ini.leseText(Sektion, QStringLiteral("EthernetSubnet"), s.subnet);
    const QString protokoll = ini.leseText(Sektion, QStringLiteral("Protokoll"), QStringLiteral("TCP"));
    s.tcp = protokoll == QLatin1String("TCP");
    s.udp = protokoll == QLatin1String("UDP");
    s.internetHost = ini.leseText(Sektion, QStringLiteral("InternetHost"), QString()).trimmed();
    s.internetPort = ini.leseInt(Sektion, QStringLiteral("InternetPort"), s.internetPort);
    s.autoReconnect = ini.leseBool(Sektion, QStringLiteral("AutoReconnect"), false);
    return s;
}

void SettingEinstellungen::schreibe(IniDatei &ini) const
{
    schreibeSchnittstelle(ini, schnittstelle);
    ini.schreibeText(Sektion, QStringLiteral("EthernetIPAddress"), ipAdresse);
    ini.schreibeInt(Sektion, QStringLiteral("EthernetPort"), port);
    if (tcp)
        ini.schreibeText(Sektion, QStringLiteral("Protokoll"), QStringLiteral("TCP"));
    if (udp)
        ini.schreibeText(Sektion, QStringLiteral("Protokoll"), QStringLiteral("UDP"));
    if (autoReconnect || ini.hatSchluessel(Sektion, QStringLiteral("AutoReconnect")))
        ini.schreibeBool(Sektion, QStringLiteral("AutoReconnect"), autoReconnect);
}

void SettingEinstellungen::schreibeSchnittstelle(IniDatei &ini, const QString &schnittstelle)
{
    if (!schnittstelle.isEmpty())
        ini.schreibeText(Sektion, QStringLiteral("PORT"), schnittstelle);
}

} // namespace velquor
