#include "ZeitAchse.h"

#include <algorithm>
#include <cmath>

namespace velquor {

std::optional<qint64> zeitBeiX(const ChartDaten &daten, double x)
{
    for (int i = 0; i < ChartDaten::SerienAnzahl; ++i) {
        const ChartSerie &s = daten.serie(i);
        if (!s.aktiv || s.punkte.leer())
            continue;
        const qsizetype p = s.punkte.indexVonX(x);
        if (p >= 0)
            return s.punkte.zeit(p);
    }
    return std::nullopt;
}

QList<double> ticksAufPunkten(const ChartDaten &daten, const QList<double> &ticks, double schritt, double von,
                              double bis)
{
    // Each tick looks at the whole numbers from t - vor to t + nach: together less than a step,
    // so neighbouring ticks share none; for steps up to twice SuchWeite they miss none either.
    const int luecke = int(std::lround(std::clamp(schritt, 1.0, 1e6))) - 1;
    const int vor = std::min(SuchWeite, luecke / 2);
    const int nach = std::min(SuchWeite, luecke - luecke / 2);
    QList<double> genau, verschoben;
    for (const double t : ticks) {
        if (t < von || t > bis)
            continue; // a tick outside the view is not pulled into it
        const double mitte = std::round(t);
        for (int o = 0; o <= std::max(vor, nach); ++o) {
            if (o <= vor && zeitBeiX(daten, mitte - o)) {
                (o == 0 ? genau : verschoben) << mitte - o;
                break;
            }
            if (o > 0 && o <= nach && zeitBeiX(daten, mitte + o)) {
                verschoben << mitte + o;
                break;
            }
        }
    }
    // The step leaves just room for the labels: a moved tick that came closer to another one
    // than that would let their labels overlap, so it is left out. Ticks on their place first.
    QList<double> ergebnis = genau;
    for (const double v : verschoben) {
        const bool frei = std::all_of(ergebnis.cbegin(), ergebnis.cend(),
                                      [&](double e) { return std::abs(e - v) >= MindestAbstand * schritt; });
        if (frei)
            ergebnis << v;
    }
    std::sort(ergebnis.begin(), ergebnis.end());
    return ergebnis;
}

} // namespace velquor
