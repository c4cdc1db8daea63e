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
    MqttEinstellungen e = tabelle().lese(ini);
    if (qEnvironmentVariableIsSet(passwortVariable())) {
        e.Password = qEnvironmentVariable(passwortVariable());
        e.passwortAusUmgebung = true;
    }
    return e;
}

bool MqttEinstellungen::speichere(const QString &pfad) const
{
    // A file that then holds a secret is its owner's alone.
    return VisuSetup::speichernMit(pfad, [this](IniDatei &ini) { tabelle().schreibe(ini, *this); });
}

namespace {
QString getrimmt(const QString &t) { return t.trimmed(); }
QString basisThema(const QString &t) { return MqttEinstellungen::bereinigePraefix(t, QStringLiteral("velquor")); }
QString discoveryPraefix(const QString &t)
{
    return MqttEinstellungen::bereinigePraefix(t, QStringLiteral("homeassistant"));
}
bool passwortVonAussen(const MqttEinstellungen &e) { return e.passwortAusUmgebung; }
} // namespace

const Einstellungstabelle<MqttEinstellungen> &MqttEinstellungen::tabelle()
{
    using T = Einstellungstabelle<MqttEinstellungen>;
    using E = MqttEinstellungen;
    static const T t(QStringLiteral("MQTT"), {
        {QStringLiteral("Host"), T::Text{&E::Host, QString(), getrimmt}},
        {QStringLiteral("Port"), T::Zahl{&E::Port, 1883, 1, 65535}},
        {QStringLiteral("TLS"), T::Wahr{&E::TLS, false}},
        {QStringLiteral("CAFile"), T::Text{&E::CAFile, QString(), getrimmt}},
        {QStringLiteral("Username"), T::Text{&E::Username, QString()}},
        {QStringLiteral("Password"), T::Text{&E::Password, QString()}, T::Schreiben::Immer, passwortVonAussen},
        {QStringLiteral("ClientId"), T::Text{&E::ClientId, QString(), getrimmt}},
        {QStringLiteral("BaseTopic"), T::Text{&E::BaseTopic, QStringLiteral("velquor"), basisThema}},
        {QStringLiteral("DiscoveryPrefix"), T::Text{&E::DiscoveryPrefix, QStringLiteral("homeassistant"), discoveryPraefix}},
        {QStringLiteral("Discovery"), T::Wahr{&E::Discovery, true}},
        {QStringLiteral("ExpireAfter"), T::Zahl{&E::ExpireAfter, 300, 0, INT_MAX, T::Ausserhalb::Grenze}},
    });
    return t;
}

} // namespace velquor
