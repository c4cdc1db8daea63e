#include "mqtt/logic/MqttThemen.h"
#include "core/logic/Zahlen.h"

#include <cmath>

namespace velquor {

QString mqttId(const QString &text)
{
    QString s = text;
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        const bool erlaubt = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
            || u == u'_' || u == u'-';
        if (!erlaubt)
            c = u'_';
    }
    return s;
}

QByteArray mqttWertText(double wert)
{
    if (!std::isfinite(wert))
        return {};
    double r = rundeZweiStellen(wert);
    if (r == 0.0)
        r = 0.0; // no "-0"
    QByteArray s = QByteArray::number(r, 'f', 2);
    while (s.endsWith('0'))
        s.chop(1);
    if (s.endsWith('.'))
        s.chop(1);
    return s;
}

MqttThemen::MqttThemen(const MqttEinstellungen &e, const QString &serienSchluessel, bool idMitSchluessel)
    : m_key(mqttId(serienSchluessel))
{
    if (e.ClientId.isEmpty())
        m_clientId = QStringLiteral("velquor-") + m_key;
    else
        m_clientId = idMitSchluessel ? e.ClientId + u'-' + m_key : e.ClientId;
    m_wurzel = MqttEinstellungen::bereinigePraefix(e.BaseTopic, QStringLiteral("velquor")) + u'/' + m_key;
    m_praefix = MqttEinstellungen::bereinigePraefix(e.DiscoveryPrefix, QStringLiteral("homeassistant"));
}

QString MqttThemen::status() const { return m_wurzel + QStringLiteral("/status"); }

QString MqttThemen::wert(int owd, int kanal) const
{
    return m_wurzel + QStringLiteral("/owd%1/%2").arg(owd).arg(kanal);
}

QString MqttThemen::eingang(int owd, int kanal, int eingang) const
{
    return wert(owd, kanal) + QStringLiteral("/in%1").arg(eingang);
}

QString MqttThemen::praesenz(int owd, int kanal) const
{
    return wert(owd, kanal) + QStringLiteral("/present");
}

QString MqttThemen::alarm(int owd, int kanal) const
{
    return wert(owd, kanal) + QStringLiteral("/alarm");
}

QString MqttThemen::link() const { return m_wurzel + QStringLiteral("/link"); }

QString MqttThemen::verfuegbar(int owd) const { return m_wurzel + QStringLiteral("/owd%1/available").arg(owd); }

QString MqttThemen::haStatus() const { return m_praefix + QStringLiteral("/status"); }

QString MqttThemen::controllerGeraet() const { return QStringLiteral("velquor_") + m_key; }

QString MqttThemen::owdGeraet(int owd) const
{
    return controllerGeraet() + QStringLiteral("_owd%1").arg(owd);
}

QString MqttThemen::discoveryController() const
{
    return m_praefix + QStringLiteral("/device/") + controllerGeraet() + QStringLiteral("/config");
}

QString MqttThemen::discoveryOwd(int owd) const
{
    return m_praefix + QStringLiteral("/device/") + owdGeraet(owd) + QStringLiteral("/config");
}

} // namespace velquor
