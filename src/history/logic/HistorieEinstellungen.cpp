#include "HistorieEinstellungen.h"

#include "core/logic/IniDatei.h"

namespace velquor::historie {

HistorieEinstellungen HistorieEinstellungen::lese(const IniDatei &ini)
{
    HistorieEinstellungen e;
    const QString s = QStringLiteral("History");
    e.enabled = ini.leseBool(s, QStringLiteral("Enabled"), true);
    const int raw = ini.leseInt(s, QStringLiteral("RawDays"), 30);
    const int rollup = ini.leseInt(s, QStringLiteral("RollupDays"), 0);
    e.rekorder.rawDays = raw < 0 ? 30 : raw;
    e.rekorder.rollupDays = rollup < 0 ? 0 : rollup;
    return e;
}

} // namespace velquor::historie
