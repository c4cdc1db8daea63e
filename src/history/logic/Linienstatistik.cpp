#include "Linienstatistik.h"
#include "core/logic/Zahlen.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace velquor::historie {

Statistik statistik(const Reihe &r)
{
    Statistik s;
    if (r.size() == 0)
        return s;
    const bool rollup = r.aufloesung != Aufloesung::Roh;
    double summe = 0, anzahl = 0;
    s.min = rollup ? r.lo[0] : r.wert[0];
    s.max = rollup ? r.hi[0] : r.wert[0];
    for (size_t i = 0; i < r.size(); ++i) {
        const double lo = rollup ? r.lo[i] : r.wert[i];
        const double hi = rollup ? r.hi[i] : r.wert[i];
        const double gewicht = rollup ? double(r.n[i]) : 1.0;
        s.min = std::min(s.min, lo);
        s.max = std::max(s.max, hi);
        summe += r.wert[i] * gewicht;
        anzahl += gewicht;
    }
    s.leer = false;
    s.aktuell = r.wert.back();
    s.mittel = anzahl > 0 ? summe / anzahl : r.wert.back();
    return s;
}

QString wertText(double w, int nachkommastellen)
{
    if (!std::isfinite(w))
        return QStringLiteral("-");
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    const bool bekannt = nachkommastellen >= 0;
    const int stellen = bekannt ? std::min(nachkommastellen, 6) : 2;
    const double faktor = std::pow(10.0, stellen);
    if (std::round(w * faktor) == 0.0)
        w = 0.0; // no "-0.0"
    QString text = l.toString(w, 'f', stellen);
    if (!bekannt && stellen > 0) {
        const QString punkt = l.decimalPoint();
        while (text.endsWith(l.zeroDigit()))
            text.chop(1);
        if (text.endsWith(punkt))
            text.chop(punkt.size());
    }
    return text;
}

std::array<std::vector<Zustand>, Eingaenge> eingangsZustaende(const Reihe &r)
{
    std::array<std::vector<Zustand>, Eingaenge> z;
    const bool rollup = r.aufloesung != Aufloesung::Roh;
    for (auto &v : z)
        v.reserve(r.size());
    for (size_t i = 0; i < r.size(); ++i) {
        const quint64 lo = quint64(rundeGerade(rollup ? r.lo[i] : r.wert[i]));
        const quint64 hi = quint64(rundeGerade(rollup ? r.hi[i] : r.wert[i]));
        for (int e = 0; e < Eingaenge; ++e) {
            const bool a = (lo >> e) & 1u, b = (hi >> e) & 1u;
            z[size_t(e)].push_back(a != b ? Zustand::Wechselnd : a ? Zustand::An : Zustand::Aus);
        }
    }
    return z;
}

EingangsStatistik eingangsStatistik(const Reihe &r, const std::vector<Zustand> &z)
{
    EingangsStatistik s;
    if (z.empty() || z.size() != r.size())
        return s;
    const bool rollup = r.aufloesung != Aufloesung::Roh;
    double an = 0, alle = 0;
    for (size_t i = 0; i < z.size(); ++i) {
        const double gewicht = rollup ? double(r.n[i]) : 1.0;
        alle += gewicht;
        if (z[i] == Zustand::An)
            an += gewicht;
        if (z[i] == Zustand::Wechselnd) {
            an += gewicht / 2;
            s.ungefaehr = true;
        }
        s.warAn = s.warAn || z[i] != Zustand::Aus;
        s.warAus = s.warAus || z[i] != Zustand::An;
    }
    s.leer = false;
    s.aktuell = z.back();
    s.anteilAn = alle > 0 ? an / alle : 0.0;
    return s;
}

QString zustandText(Zustand z)
{
    switch (z) {
    case Zustand::An:
        return QStringLiteral("on");
    case Zustand::Wechselnd:
        return QStringLiteral("changing");
    case Zustand::Aus:
        break;
    }
    return QStringLiteral("off");
}

} // namespace velquor::historie
