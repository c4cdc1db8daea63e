/*
 * Reads stored raw values back in time order for a consumer that catches up in batches. A
 * Lesestand holds how far each series has been read: lese returns the values after it, and weiter
 * moves it past a batch, so the next lese continues there. With the same stand, zaehle tells how
 * much is still waiting and verloren how much has gone from the raw table unread. When the file
 * could not be opened, m_db is null and the queries return empty results.
 */
#include "HistorieNachlese.h"
#include "HistorieDatei.h"

#include <QDateTime>
#include <sqlite3.h>

#include <memory>
#include <queue>

namespace velquor::historie {

void Lesestand::weiter(const std::vector<Rohpunkt> &punkte)
{
    for (const Rohpunkt &p : punkte) {
        // A series without an entry starts at the common position ab. The maximum keeps a position
        // from moving back: with ab = 1000, a point at 900 leaves it at 1000.
        qint64 &t = serien.try_emplace(p.serie, ab).first->second;
        t = std::max(t, p.t);
    }
}

Nachlese::Nachlese(const QString &pfad)
{
    m_db = oeffneZumLesen(pfad, &m_fehler);
}

Nachlese::~Nachlese()
{
    m_leser.clear(); // before the connection
    schliesse(m_db);
}

std::vector<int> Nachlese::serien()
{
    std::vector<int> v;
    if (!m_db)
        return v;
    // One step along the primary key per series instead of a scan of every row.
    Anweisung st(m_db, "SELECT series FROM raw WHERE series > ?1 ORDER BY series LIMIT 1");
    // Below the smallest series, 0. With rows for series 10 and 13 the steps go from -1 to 10, to
    // 13, and then find no row.
    int s = -1;
    while (st) {
        sqlite3_bind_int(st.get(), 1, s);
        if (sqlite3_step(st.get()) != SQLITE_ROW)
            break;
        s = sqlite3_column_int(st.get(), 0);
        v.push_back(s);
        st.zuruecksetzen();
    }
    return v;
}

const std::vector<int> &Nachlese::serienKurz()
{
    const qint64 jetzt = QDateTime::currentMSecsSinceEpoch();
    // The list is reused for up to a second, so a new series may appear that much later. The last
    // condition covers a clock set back, which would otherwise keep the old list until the time
    // caught up.
    if (m_serienGelesen < 0 || jetzt - m_serienGelesen >= 1000 || jetzt < m_serienGelesen) {
        m_serien = serien();
        m_serienGelesen = jetzt;
    }
    return m_serien;
}

// Merges the series by time and stops after max values. Stopping anywhere is fine because
// positions are kept per series: with series 10 at 5 and 8, series 13 at 6 and max 2, the batch is
// 5 and 6, and after weiter the next one starts with 8.
std::vector<Rohpunkt> Nachlese::lese(const Lesestand &stand, qint64 bis, size_t max, const std::set<int> &ohne)
{
    std::vector<Rohpunkt> v;
    if (!m_db || max == 0)
        return v;
    // One running query per series; the next value of each waits in a heap ordered by time.
    struct Lauf {
        sqlite3_stmt *st;
        int serie;
        Rohpunkt p;
    };
    std::vector<Lauf> laeufe;
    auto naechster = [](Lauf &l) {
        if (sqlite3_step(l.st) != SQLITE_ROW)
            return false;
        l.p = {l.serie, sqlite3_column_int64(l.st, 0), entpacke(l.st, 1)};
        return true;
    };
    const std::vector<int> &alle = serienKurz();
    laeufe.reserve(alle.size());
    for (const int s : alle) {
        if (ohne.count(s))
            continue;
        // Statements are prepared once per series and kept in m_leser, so later batches only bind
        // new limits.
        auto it = m_leser.find(s);
        if (it == m_leser.end())
            it = m_leser.emplace(s, Anweisung(m_db, "SELECT t, value FROM raw WHERE series = ?1 AND t > ?2 AND t <= ?3 ORDER BY t")).first;
        if (!it->second)
            continue;
        sqlite3_stmt *st = it->second.get();
        sqlite3_bind_int(st, 1, s);
        sqlite3_bind_int64(st, 2, stand.nach(s));
        sqlite3_bind_int64(st, 3, bis);
        laeufe.push_back({st, s, {}});
    }
    // The queue puts its greatest element on top, so the comparison is reversed to bring up the
    // earliest time; equal times go by the smaller series, which makes the order definite.
    auto spaeter = [](const Lauf *a, const Lauf *b) {
        return a->p.t != b->p.t ? a->p.t > b->p.t : a->serie > b->serie;
    };
    // The heap points into laeufe, which must not grow from here on.
    std::priority_queue<Lauf *, std::vector<Lauf *>, decltype(spaeter)> heap(spaeter);
    for (Lauf &l : laeufe)
        if (naechster(l))
            heap.push(&l);
    while (!heap.empty() && v.size() < max) {
        Lauf *l = heap.top();
        heap.pop();
        v.push_back(l->p);
        // The run is stepped while it is outside the heap, because its time decides its place
        // there.
        if (naechster(*l))
            heap.push(l);
    }
    // Each read ends here, so the file's journal is not held.
    for (Lauf &l : laeufe)
        sqlite3_reset(l.st);
    return v;
}

Wartend Nachlese::zaehle(const Lesestand &stand, qint64 bis)
{
    Wartend w;
    if (!m_db)
        return w;
    Anweisung st(m_db, "SELECT count(*), min(t) FROM raw WHERE series = ?1 AND t > ?2 AND t <= ?3");
    for (const int s : serien()) {
        if (!st)
            break;
        sqlite3_bind_int(st.get(), 1, s);
        sqlite3_bind_int64(st.get(), 2, stand.nach(s));
        sqlite3_bind_int64(st.get(), 3, bis);
        // Without rows min(t) is NULL and would read as time 0, so the count is checked first.
        if (sqlite3_step(st.get()) == SQLITE_ROW && sqlite3_column_int64(st.get(), 0) > 0) {
            w.anzahl += quint64(sqlite3_column_int64(st.get(), 0));
            const qint64 t = sqlite3_column_int64(st.get(), 1);
            if (w.aeltestes < 0 || t < w.aeltestes)
                w.aeltestes = t;
        }
        st.zuruecksetzen();
    }
    return w;
}

// Where the first raw value lies beyond the stand, the minute rollups tell how many values once
// filled the gap.
quint64 Nachlese::verloren(const Lesestand &stand, std::map<int, qint64> *neu)
{
    quint64 summe = 0;
    if (!m_db)
        return 0;
    Anweisung erstes(m_db, "SELECT min(t) FROM raw WHERE series = ?1");
    Anweisung minuten(m_db, "SELECT coalesce(sum(n), 0) FROM minute WHERE series = ?1 AND t > ?2 AND t < ?3");
    if (!erstes || !minuten)
        return 0;
    for (const int s : serien()) {
        sqlite3_bind_int(erstes.get(), 1, s);
        const qint64 t0 = sqlite3_step(erstes.get()) == SQLITE_ROW ? sqlite3_column_int64(erstes.get(), 0) : -1;
        erstes.zuruecksetzen();
        const qint64 nach = stand.nach(s);
        if (t0 < 0 || t0 <= nach + 1)
            continue;
        // The rollups of the minutes wholly between the stand and the first raw value.
        sqlite3_bind_int(minuten.get(), 1, s);
        // Minutes cut by either end are left out, as their n may include values already read or
        // still present. With nach = 125000 and t0 = 310000 the limits are 179999 and 300000, so
        // the minutes 180000 and 240000 count.
        sqlite3_bind_int64(minuten.get(), 2, nach - nach % MinuteMs + MinuteMs - 1);
        sqlite3_bind_int64(minuten.get(), 3, t0 - t0 % MinuteMs);
        const qint64 n = sqlite3_step(minuten.get()) == SQLITE_ROW ? sqlite3_column_int64(minuten.get(), 0) : 0;
        minuten.zuruecksetzen();
        if (n > 0) {
            summe += quint64(n);
            // One millisecond before the first raw value, so that reading with "t >" from there
            // still includes it.
            if (neu)
                (*neu)[s] = t0 - 1;
        }
    }
    return summe;
}

// ab and meta grow together in order of time: entry i of meta applies from ab[i] until ab[i + 1],
// the last one without an end.
Namensverlauf Nachlese::namen(int s)
{
    Namensverlauf n;
    if (!m_db)
        return n;
    Anweisung st(m_db, "SELECT since, name, class, caption FROM meta WHERE series = ?1 ORDER BY since");
    sqlite3_bind_int(st.get(), 1, s);
    while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
        n.ab.push_back(sqlite3_column_int64(st.get(), 0));
        auto text = [&](int sp) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), sp)));
        };
        n.meta.push_back({text(1), sqlite3_column_int(st.get(), 2), text(3)});
    }
    return n;
}

} // namespace velquor::historie
