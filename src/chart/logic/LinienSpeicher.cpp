#include "LinienSpeicher.h"

#include <algorithm>

namespace velquor {

void LinienSpeicher::anhaengen(double x, double y, qint64 zeitMs, quint32 farbe)
{
    const qsizetype o = m_anzahl & Maske;
    if (o == 0)
        m_bloecke.push_back(std::make_unique_for_overwrite<Block>());
    Block &b = *m_bloecke.back();
    MittelGruppe &g = b.mittel[o >> StufenBits[1]];
    const qsizetype og = o & (MittelGroesse - 1);
    g.x[og] = x;
    g.y[og] = y;
    b.t[o] = zeitMs;
    auto fasseZusammen = [x, y](Extreme &e, bool neu) {
        if (neu) {
            e = {x, x, y, y};
            return;
        }
        e.minX = qMin(e.minX, x);
        e.maxX = qMax(e.maxX, x);
        e.minY = qMin(e.minY, y);
        e.maxY = qMax(e.maxY, y);
    };
    fasseZusammen(g.fein[og >> StufenBits[0]], (og & (FeinGroesse - 1)) == 0);
    fasseZusammen(b.mittelExtreme[o >> StufenBits[1]], og == 0);
    fasseZusammen(b.ganz, o == 0);
    if (m_anzahl == 0) {
        m_minX = m_maxX = x;
    } else {
        m_minX = qMin(m_minX, x);
        m_rueckschritt = qMax(m_rueckschritt, m_maxX - x);
        m_maxX = qMax(m_maxX, x);
    }
    if (m_laeufe.empty() || m_laeufe.back().farbe != farbe)
        m_laeufe.push_back({m_anzahl, farbe});
    ++m_anzahl;
}

void LinienSpeicher::leeren()
{
    // Give the memory back: a cleared chart may start a recording of days again.
    std::vector<std::unique_ptr<Block>>().swap(m_bloecke);
    std::vector<FarbLauf>().swap(m_laeufe);
    m_anzahl = 0;
    m_minX = m_maxX = m_rueckschritt = 0;
}

quint32 LinienSpeicher::farbe(qsizetype i) const
{
    auto it = std::upper_bound(m_laeufe.begin(), m_laeufe.end(), i,
                               [](qsizetype v, const FarbLauf &l) { return v < l.ab; });
    return it == m_laeufe.begin() ? 0 : std::prev(it)->farbe;
}

// Both searches bisect on a predicate that is not strictly monotonic when X steps back. The
// bisection still ends on an index b whose predecessor failed the test and, if b < n, with b
// passing it; widening the test by the largest step back makes that enough (see the header).
namespace {
template <typename P> qsizetype teile(qsizetype n, P &&pred)
{
    qsizetype lo = 0, hi = n;
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (pred(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}
} // namespace

qsizetype LinienSpeicher::ersterAb(double lo) const
{
    // x[b-1] < lo - r, and every earlier point is at most r above any later one.
    const double grenze = lo - m_rueckschritt;
    return teile(m_anzahl, [&](qsizetype i) { return x(i) >= grenze; });
}

qsizetype LinienSpeicher::endeNach(double hi) const
{
    // x[e] > hi + r, so every later point is above hi.
    const double grenze = hi + m_rueckschritt;
    return teile(m_anzahl, [&](qsizetype i) { return x(i) > grenze; });
}

qsizetype LinienSpeicher::indexVonX(double wert) const
{
    const qsizetype ende = endeNach(wert);
    for (qsizetype i = ersterAb(wert); i < ende; ++i)
        if (x(i) == wert)
            return i;
    return -1;
}

bool LinienSpeicher::yBereich(qsizetype von, qsizetype bis, double &min, double &max) const
{
    von = qMax<qsizetype>(von, 0);
    bis = qMin(bis, m_anzahl);
    if (von >= bis)
        return false;
    min = y(von);
    max = min;
    // The largest whole groups that fit; points one by one only where no group starts.
    qsizetype i = von;
    while (i < bis) {
        int s = StufenAnzahl - 1;
        for (; s >= 0; --s) {
            if ((i & ((qsizetype(1) << StufenBits[s]) - 1)) != 0)
                continue;
            const qsizetype ende = gruppenEnde(s, i);
            if (ende > bis)
                continue;
            const Extreme &e = extreme(s, i);
            min = qMin(min, e.minY);
            max = qMax(max, e.maxY);
            i = ende;
            break;
        }
        if (s < 0) {
            const double w = y(i);
            min = qMin(min, w);
            max = qMax(max, w);
            ++i;
        }
    }
    return true;
}

qsizetype LinienSpeicher::belegteBytes() const
{
    return qsizetype(m_bloecke.size()) * qsizetype(sizeof(Block))
         + qsizetype(m_bloecke.capacity() * sizeof(m_bloecke[0]))
         + qsizetype(m_laeufe.capacity() * sizeof(FarbLauf));
}

} // namespace velquor
