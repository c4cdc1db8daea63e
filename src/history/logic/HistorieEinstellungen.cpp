#include "HistorieEinstellungen.h"

namespace velquor::historie {

const Einstellungstabelle<HistorieEinstellungen> &HistorieEinstellungen::tabelle()
{
    using T = Einstellungstabelle<HistorieEinstellungen>;
    using E = HistorieEinstellungen;
    static const T t(QStringLiteral("History"), {
        {QStringLiteral("Enabled"), T::Wahr{&E::enabled, true}},
        {QStringLiteral("RawDays"), T::Zahl{&E::rawDays, 30, 0}},
        {QStringLiteral("RollupDays"), T::Zahl{&E::rollupDays, 0, 0}},
    });
    return t;
}

RekorderEinstellungen HistorieEinstellungen::rekorder() const
{
    RekorderEinstellungen r;
    r.rawDays = rawDays;
    r.rollupDays = rollupDays;
    return r;
}

} // namespace velquor::historie
