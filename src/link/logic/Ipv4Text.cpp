#include "Ipv4Text.h"

namespace velquor {

std::optional<QHostAddress> leseIpv4(const QString &text)
{
    const QStringList teile = text.split(QLatin1Char('.'));
    if (teile.size() != 4)
        return std::nullopt;
    quint32 adresse = 0;
    for (const QString &teil : teile) {
        if (teil.isEmpty())
            return std::nullopt;
        int wert = 0;
        for (const QChar c : teil) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            wert = wert * 10 + (c.unicode() - u'0');
            if (wert > 255) // also ends a long run of digits before it can overflow
                return std::nullopt;
        }
        adresse = (adresse << 8) | quint32(wert);
    }
    return QHostAddress(adresse);
}

} // namespace velquor
