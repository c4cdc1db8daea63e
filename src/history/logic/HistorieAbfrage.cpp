#include "HistorieAbfrage.h"
#include "HistorieDatei.h"

#include <sqlite3.h>

namespace velquor::historie {

namespace {

QString text(sqlite3_stmt *st, int sp)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, sp)));
}

qint64 einWert(sqlite3 *db, const char *sql, int s, qint64 sonst)
{
    Anweisung st(db, sql);
    if (!st)
        return sonst;
    sqlite3_bind_int(st.get(), 1, s);
    if (sqlite3_step(st.get()) == SQLITE_ROW && sqlite3_column_type(st.get(), 0) != SQLITE_NULL)
        return sqlite3_column_int64(st.get(), 0);
    return sonst;
}

} // namespace

const Metadaten &Namensverlauf::bei(qint64 t) const
{
    static const Metadaten leer;
    if (meta.empty())
        return leer;
    size_t i = 0;
    while (i + 1 < ab.size() && ab[i + 1] <= t)
        ++i;
    return meta[i];
}

Abfrage::Abfrage(const QString &pfad)
{
    m_db = oeffneZumLesen(pfad, &m_fehler);
}

Abfrage::~Abfrage()
{
    schliesse(m_db);
}

std::vector<Kanal> Abfrage::kanaele()
{
    std::vector<Kanal> v;
    if (!m_db)
        return v;
    // The hour table is the smallest one that names every channel with values.
    Anweisung st(m_db, "SELECT DISTINCT series FROM hour ORDER BY series");
    while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
        const int s = sqlite3_column_int(st.get(), 0);
        v.push_back({serieOwd(s), serieKanal(s), {}});
    }
    for (Kanal &k : v) {
        const Namensverlauf n = namen(k.owd, k.kanal);
        if (!n.meta.empty())
            k.meta = n.meta.back();
    }
    return v;
}

Namensverlauf Abfrage::namen(int owd, int kanal)
{
    Namensverlauf n;
    if (!m_db)
        return n;
    Anweisung st(m_db, "SELECT since, name, class, caption FROM meta WHERE series = ?1 ORDER BY since");
    sqlite3_bind_int(st.get(), 1, serie(owd, kanal));
    while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
        n.ab.push_back(sqlite3_column_int64(st.get(), 0));
        n.meta.push_back({text(st.get(), 1), sqlite3_column_int(st.get(), 2), text(st.get(), 3)});
    }
    return n;
}

std::pair<qint64, qint64> Abfrage::umfang(int owd, int kanal)
{
    if (!m_db)
        return {0, -1};
    const int s = serie(owd, kanal);
    const qint64 erstes = einWert(m_db, "SELECT min(t) FROM hour WHERE series = ?1", s, -1);
    if (erstes < 0)
        return {0, -1};
    qint64 letztes = einWert(m_db, "SELECT max(t) FROM raw WHERE series = ?1", s, -1);
    if (letztes < 0)
        letztes = einWert(m_db, "SELECT max(t) FROM minute WHERE series = ?1", s, erstes) + MinuteMs - 1;
    const qint64 rohErstes = einWert(m_db, "SELECT min(t) FROM raw WHERE series = ?1", s, -1);
    const qint64 minErstes = einWert(m_db, "SELECT min(t) FROM minute WHERE series = ?1", s, erstes);
    return {rohErstes >= 0 ? std::min(rohErstes, minErstes) : minErstes, letztes};
}

qint64 Abfrage::rohAb(int owd, int kanal)
{
    return m_db ? einWert(m_db, "SELECT min(t) FROM raw WHERE series = ?1", serie(owd, kanal), -1) : -1;
}

std::pair<qint64, qint64> Abfrage::zeitraum()
{
    qint64 erstes = 0, letztes = -1;
    for (const Kanal &k : kanaele()) {
        auto [von, bis] = umfang(k.owd, k.kanal);
        if (bis < von)
            continue;
        // The first raw value itself where no older minute is left before its own.
        const qint64 roh = rohAb(k.owd, k.kanal);
        if (roh >= 0 && von >= roh - roh % MinuteMs)
            von = roh;
        if (letztes < erstes) {
            erstes = von;
            letztes = bis;
        } else {
            erstes = std::min(erstes, von);
            letztes = std::max(letztes, bis);
        }
    }
    return {erstes, letztes};
}

Kennung Abfrage::kennung()
{
    return m_db ? leseKennung(m_db) : Kennung{};
}

std::vector<KalibrierAenderung> Abfrage::kalibrierungen(qint64 von, qint64 bis)
{
    return kalibrierungen(0, 0, von, bis);
}

std::vector<KalibrierAenderung> Abfrage::kalibrierungen(int owd, int spalte, qint64 von, qint64 bis)
{
    std::vector<KalibrierAenderung> v;
    if (!m_db || bis < von)
        return v;
    // Prepared without Anweisung: a file from before the table has none, and that is no fault.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db,
                           "SELECT t, owd, col, old_offset, old_gain, new_offset, new_gain FROM calibration"
                           " WHERE t BETWEEN ?1 AND ?2 AND (?3 = 0 OR (owd = ?3 AND col = ?4)) ORDER BY t, rowid",
                           -1, &st, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(st);
        return v;
    }
    sqlite3_bind_int64(st, 1, von);
    sqlite3_bind_int64(st, 2, bis);
    sqlite3_bind_int(st, 3, owd);
    sqlite3_bind_int(st, 4, spalte);
    while (sqlite3_step(st) == SQLITE_ROW) {
        KalibrierAenderung a;
        a.t = sqlite3_column_int64(st, 0);
        a.owd = sqlite3_column_int(st, 1);
        a.spalte = sqlite3_column_int(st, 2);
        a.alt = {sqlite3_column_double(st, 3), sqlite3_column_double(st, 4)};
        a.neu = {sqlite3_column_double(st, 5), sqlite3_column_double(st, 6)};
        v.push_back(a);
    }
    sqlite3_finalize(st);
    return v;
}

QList<KalibrierAenderung> kalibrierungen(const QString &ordner, const QString &key, qint64 von, qint64 bis)
{
    const QString pfad = dateiFuerController(ordner, key);
    if (pfad.isEmpty())
        return {};
    Abfrage a(pfad);
    const std::vector<KalibrierAenderung> v = a.kalibrierungen(von, bis);
    return QList<KalibrierAenderung>(v.begin(), v.end());
}

Abfrage::Durchlauf::Durchlauf(Abfrage &a, int owd, int kanal, qint64 von, qint64 bis)
{
    if (!a.m_db || bis < von) {
        m_inRollups = false;
        return;
    }
    const int s = serie(owd, kanal);
    // Minutes before the first raw value kept come from the rollups, whole minutes from the one
    // holding von on; raw values from the start of the first minute that has them.
    const qint64 ab = a.rohAb(owd, kanal);
    m_grenze = ab < 0 ? bis + 1 : ab - ab % MinuteMs;
    m_rollups = Anweisung(a.m_db, "SELECT t, lo, hi, total, n FROM minute WHERE series = ?1 AND t BETWEEN ?2 AND ?3 "
                                  "ORDER BY t");
    sqlite3_bind_int(m_rollups.get(), 1, s);
    sqlite3_bind_int64(m_rollups.get(), 2, von - MinuteMs + 1);
    sqlite3_bind_int64(m_rollups.get(), 3, std::min(bis, m_grenze - 1));
    m_inRollups = von < m_grenze && m_rollups;
    if (ab >= 0 && bis >= m_grenze) {
        m_roh = Anweisung(a.m_db, "SELECT t, value FROM raw WHERE series = ?1 AND t BETWEEN ?2 AND ?3 ORDER BY t");
        sqlite3_bind_int(m_roh.get(), 1, s);
        sqlite3_bind_int64(m_roh.get(), 2, std::max(von, m_grenze));
        sqlite3_bind_int64(m_roh.get(), 3, bis);
    }
}

Abfrage::Durchlauf::~Durchlauf() = default;

bool Abfrage::Durchlauf::weiter()
{
    if (m_inRollups) {
        if (sqlite3_step(m_rollups.get()) == SQLITE_ROW) {
            sqlite3_stmt *st = m_rollups.get();
            t = sqlite3_column_int64(st, 0);
            lo = sqlite3_column_double(st, 1);
            hi = sqlite3_column_double(st, 2);
            n = sqlite3_column_int64(st, 4);
            wert = n > 0 ? sqlite3_column_double(st, 3) / double(n) : 0.0;
            return true;
        }
        m_inRollups = false;
    }
    if (m_roh && sqlite3_step(m_roh.get()) == SQLITE_ROW) {
        t = sqlite3_column_int64(m_roh.get(), 0);
        wert = entpacke(m_roh.get(), 1);
        n = -1;
        return true;
    }
    return false;
}

Reihe Abfrage::leseRoh(int owd, int kanal, qint64 von, qint64 bis)
{
    Reihe r;
    r.owd = owd;
    r.kanal = kanal;
    if (!m_db)
        return r;
    Anweisung st(m_db, "SELECT t, value FROM raw WHERE series = ?1 AND t BETWEEN ?2 AND ?3 ORDER BY t");
    sqlite3_bind_int(st.get(), 1, serie(owd, kanal));
    sqlite3_bind_int64(st.get(), 2, von);
    sqlite3_bind_int64(st.get(), 3, bis);
    while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
        r.t.push_back(sqlite3_column_int64(st.get(), 0));
        r.wert.push_back(entpacke(st.get(), 1));
    }
    return r;
}

Reihe Abfrage::leseRollups(int owd, int kanal, qint64 von, qint64 bis, Aufloesung a)
{
    Reihe r;
    r.owd = owd;
    r.kanal = kanal;
    r.aufloesung = a;
    if (!m_db)
        return r;
    const char *sql = a == Aufloesung::Stunde
        ? "SELECT t, lo, hi, total, n FROM hour WHERE series = ?1 AND t BETWEEN ?2 AND ?3 ORDER BY t"
        : "SELECT t, lo, hi, total, n FROM minute WHERE series = ?1 AND t BETWEEN ?2 AND ?3 ORDER BY t";
    const qint64 breite = a == Aufloesung::Stunde ? StundeMs : MinuteMs;
    Anweisung st(m_db, sql);
    sqlite3_bind_int(st.get(), 1, serie(owd, kanal));
    // A bucket that began before von still holds values inside the range.
    sqlite3_bind_int64(st.get(), 2, von - breite + 1);
    sqlite3_bind_int64(st.get(), 3, bis);
    while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
        const qint64 n = sqlite3_column_int64(st.get(), 4);
        r.t.push_back(sqlite3_column_int64(st.get(), 0));
        r.lo.push_back(sqlite3_column_double(st.get(), 1));
        r.hi.push_back(sqlite3_column_double(st.get(), 2));
        r.wert.push_back(n > 0 ? sqlite3_column_double(st.get(), 3) / double(n) : 0.0);
        r.n.push_back(n);
    }
    return r;
}

void fasseZusammen(Reihe &r, qint64 breite)
{
    // Buckets of the given width, aligned on it; each keeps its first start time.
    size_t j = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        if (j > 0 && r.t[i] / breite == r.t[j - 1] / breite) {
            const size_t z = j - 1;
            const double summe = r.wert[z] * double(r.n[z]) + r.wert[i] * double(r.n[i]);
            r.n[z] += r.n[i];
            r.wert[z] = r.n[z] > 0 ? summe / double(r.n[z]) : 0.0;
            r.lo[z] = std::min(r.lo[z], r.lo[i]);
            r.hi[z] = std::max(r.hi[z], r.hi[i]);
            continue;
        }
        r.t[j] = r.t[i];
        r.wert[j] = r.wert[i];
        r.lo[j] = r.lo[i];
        r.hi[j] = r.hi[i];
        r.n[j] = r.n[i];
        ++j;
    }
    for (auto *v : {&r.wert, &r.lo, &r.hi})
        v->resize(j);
    r.t.resize(j);
    r.n.resize(j);
}

Reihe Abfrage::lese(int owd, int kanal, qint64 von, qint64 bis, int maxPunkte)
{
    if (bis < von || !m_db)
        return leseRoh(owd, kanal, 0, -1);
    const qint64 minuten = (bis - von) / MinuteMs + 1;
    if (minuten > maxPunkte) {
        // Hours where they still give a point every few pixels, else minutes taken together.
        const qint64 stunden = (bis - von) / StundeMs + 1;
        const bool ausStunden = stunden >= maxPunkte / 8;
        Reihe r = leseRollups(owd, kanal, von, bis, ausStunden ? Aufloesung::Stunde : Aufloesung::Minute);
        const qint64 einheit = ausStunden ? StundeMs : MinuteMs;
        if (qint64(r.size()) > maxPunkte)
            fasseZusammen(r, ((bis - von) / einheit / std::max(1, maxPunkte) + 1) * einheit);
        return r;
    }
    // Raw values serve unless the range reaches back to where only rollups are left.
    const qint64 ab = rohAb(owd, kanal);
    const qint64 abMinute = ab - ab % MinuteMs;
    const qint64 ersteMinute = einWert(m_db, "SELECT min(t) FROM minute WHERE series = ?1", serie(owd, kanal), abMinute);
    if (ab >= 0 && (von >= abMinute || ersteMinute >= abMinute)) {
        // The minute counts tell how many raw values the range holds without reading them.
        Anweisung st(m_db, "SELECT coalesce(sum(n), 0) FROM minute WHERE series = ?1 AND t BETWEEN ?2 AND ?3");
        sqlite3_bind_int(st.get(), 1, serie(owd, kanal));
        sqlite3_bind_int64(st.get(), 2, von - MinuteMs + 1);
        sqlite3_bind_int64(st.get(), 3, bis);
        if (st && sqlite3_step(st.get()) == SQLITE_ROW && sqlite3_column_int64(st.get(), 0) <= maxPunkte)
            return leseRoh(owd, kanal, von, bis);
    }
    return leseRollups(owd, kanal, von, bis, Aufloesung::Minute);
}

} // namespace velquor::historie
