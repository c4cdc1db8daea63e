#include "core/logic/SettingEinstellungen.h"
#include "core/logic/IniDatei.h"

namespace velquor {

namespace {

using T = Einstellungstabelle<SettingEinstellungen>;
using E = SettingEinstellungen;

QString getrimmt(const QString &t) { return t.trimmed(); }

} // namespace

const T &SettingEinstellungen::tabelle()
{
    static const T t(QStringLiteral("SETTING"), {
        {QStringLiteral("PORT"), T::Text{&E::schnittstelle, QString()}, T::Schreiben::WennNichtLeer},
        {QStringLiteral("EthernetIPAddress"), T::Text{&E::ipAdresse, QStringLiteral("192.168.178.000")}},
        {QStringLiteral("EthernetPort"), T::Zahl{&E::port, 5000}},
        {QStringLiteral("EthernetSubnet"), T::Text{&E::subnet, QStringLiteral("255.255.255.000")}, T::Schreiben::Nie},
        {QStringLiteral("Protokoll"), protokollSchluessel<E>()},
        {QStringLiteral("InternetHost"), T::Text{&E::internetHost, QString(), getrimmt}, T::Schreiben::Nie},
        {QStringLiteral("InternetPort"), T::Zahl{&E::internetPort, 443}, T::Schreiben::Nie},
        // Written only once chosen, so a file that never had it stays as it was.
        {QStringLiteral("AutoReconnect"), T::Wahr{&E::autoReconnect, false}, T::Schreiben::WennGewaehlt},
    });
    return t;
}

SettingEinstellungen SettingEinstellungen::lese(const IniDatei &ini)
{
    return tabelle().lese(ini);
}

void SettingEinstellungen::schreibe(IniDatei &ini) const
{
    tabelle().schreibe(ini, *this);
}

void SettingEinstellungen::schreibeSchnittstelle(IniDatei &ini, const QString &schnittstelle)
{
    if (!schnittstelle.isEmpty())
        ini.schreibeText(tabelle().sektion(), QStringLiteral("PORT"), schnittstelle);
}

} // namespace velquor
