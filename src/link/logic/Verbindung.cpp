/*
 * Maps an interface name to the TCP or serial link by the text it contains; the configuration tool
 * flag overrides that choice for sending and connecting.
 */
#include "Verbindung.h"

namespace velquor {

Verbindung *Linkwahl::gewaehlt(const QString &schnittstelle) const
{
    if (schnittstelle.contains(QLatin1String("COM")))
        return m_seriell;
    if (schnittstelle.contains(QLatin1String("ETHERNET")))
        return m_tcp;
    return nullptr;
}

Verbindung *Linkwahl::zumSenden(const QString &schnittstelle, bool configtoolVerbunden) const
{
    return configtoolVerbunden ? m_tcp : gewaehlt(schnittstelle);
}

Verbindung *Linkwahl::zumVerbinden(const QString &schnittstelle, bool tcpGewaehlt, bool configtoolVerbunden) const
{
    if (configtoolVerbunden)
        return m_tcp;
    Verbindung *v = gewaehlt(schnittstelle);
    // With TCP not chosen, only the TCP link is withheld.
    return v == m_tcp && !tcpGewaehlt ? nullptr : v;
}

} // namespace velquor
