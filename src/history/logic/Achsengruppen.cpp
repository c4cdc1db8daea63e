#include "Achsengruppen.h"

#include <QStringList>

namespace velquor::historie {

std::vector<Achsenplatz> achsenNachEinheit(const std::vector<QString> &einheiten)
{
    std::vector<Achsenplatz> plaetze;
    QStringList gesehen;
    for (const QString &e : einheiten) {
        const QString einheit = e.trimmed();
        qsizetype g = gesehen.indexOf(einheit);
        if (g < 0) {
            g = gesehen.size();
            gesehen << einheit;
        }
        plaetze.push_back({int(g), g % 2 == 1, int(g / 2)});
    }
    return plaetze;
}

} // namespace velquor::historie
