// The recorder's worker: one transaction of values, rollups and names, and the clean-up of old
// rows in slices.

#include "HistorieLog.h"
#include "RekorderSchreiber.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <sqlite3.h>

namespace velquor::historie {

namespace {

struct Aggregat {
    double lo, hi, total;
    qint64 n;
    void nimm(double w)
    {
        lo = std::min(lo, w);
        hi = std::max(hi, w);
        total += w;
        ++n;
    }
};

} // namespace

int Rekorder::Schreiber::standLesen(int serie, SerienStand &st)
{
    sqlite3_stmt *q = serieLetzte.get();
    sqlite3_bind_int(q, 1, serie);
    int rc = sqlite3_step(q);
    st = {};
    st.bekannt = true;
    if (rc == SQLITE_ROW && sqlite3_column_type(q, 0) != SQLITE_NULL) {
        st.leer = false;
        st.t = st.hoechste = sqlite3_column_int64(q, 0);
        // Whatever arrives now goes after it (a flood before a restart may have run ahead).
        st.ankunft = std::numeric_limits<qint64>::min();
    }
    sqlite3_reset(q);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Rekorder::Schreiber::rohSchreiben(int serie, double wert, qint64 &t)
{
    const GepackterWert p = packe(wert);
    sqlite3_stmt *st = roh.get();
    for (int versuch = 0; versuch < 2; ++versuch) {
        sqlite3_bind_int(st, 1, serie);
        sqlite3_bind_int64(st, 2, t);
        if (p.ganz)
            sqlite3_bind_int64(st, 3, p.c);
        else
            sqlite3_bind_double(st, 3, p.real);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE || sqlite3_changes(db) > 0)
            return rc;
        sqlite3_stmt *frei = serieFrei.get();
        sqlite3_bind_int(frei, 1, serie);
        sqlite3_bind_int64(frei, 2, t);
        rc = sqlite3_step(frei);
        if (rc == SQLITE_ROW)
            t = sqlite3_column_int64(frei, 0);
        sqlite3_reset(frei);
        if (rc != SQLITE_ROW)
            return rc == SQLITE_DONE ? SQLITE_INTERNAL : rc;
    }
    return SQLITE_INTERNAL;
}

namespace {

// A raw row: its series, its time (for a value written in order of arrival, its arrival), its value.
struct Zeile {
    qint32 serie;
    qint64 t;
    double wert;
};

// Rollups of one table, in order of (series, start of the minute or hour).
struct Rollups {
    std::vector<std::pair<qint64, Aggregat>> liste; // by schluessel(): start * 512 + series
    QHash<qint64, size_t> ort;                      // key -> place in liste, for values out of order
    static qint64 schluessel(int serie, qint64 beginn) { return beginn * 512 + serie; }
    void nimm(int serie, qint64 t, qint64 breite, double w)
    {
        const qint64 k = schluessel(serie, t - ((t % breite) + breite) % breite);
        // Sorted rows fill one rollup after another, so the last one is nearly always the one.
        if (!liste.empty() && liste.back().first == k) {
            liste.back().second.nimm(w);
            return;
        }
        const auto it = ort.constFind(k);
        if (it != ort.cend()) {
            liste[*it].second.nimm(w);
            return;
        }
        ort.insert(k, liste.size());
        liste.push_back({k, {w, w, w, 1}});
    }
};

} // namespace

int Rekorder::Schreiber::werteSchreiben(std::array<SerienStand, 310> &stand, const std::vector<Eintrag> &werte)
{
    Schreiber &s = *this;
    // Each value's time is chosen in order of arrival, as it always was. A value whose time lies
    // after its series' newest row cannot meet a row already there: those go in sorted by (series,
    // time), so each page of the table is touched once per batch, not once per value. A series
    // whose value lands at or before its newest row (the clock was set back) is written from that
    // value on in order of arrival, each row after those of the series before it, so the first
    // free millisecond is looked up among the same rows as before.
    std::vector<Zeile> schnell, geordnet;
    schnell.reserve(werte.size());
    std::array<size_t, 311> jeSerie{}; // rows of the quick part per series, then where each series begins
    std::array<bool, 310> nachAnkunft{};
    int rc = SQLITE_OK;
    for (size_t i = 0; i < werte.size(); ++i) {
        const Eintrag &e = werte[i];
        SerienStand &st = stand[size_t(e.serie)];
        if (!st.bekannt) {
            rc = s.standLesen(e.serie, st);
            if (rc != SQLITE_OK)
                return rc;
        }
        if (nachAnkunft[size_t(e.serie)]) {
            geordnet.push_back({e.serie, e.t, e.wert});
            continue;
        }
        qint64 t = e.t;
        if (!st.leer && e.t >= st.ankunft && t <= st.t)
            t = st.t + 1;
        if (!st.leer && t <= st.hoechste) {
            nachAnkunft[size_t(e.serie)] = true;
            geordnet.push_back({e.serie, e.t, e.wert});
            continue;
        }
        st.leer = false;
        st.t = st.hoechste = t;
        st.ankunft = e.t;
        schnell.push_back({e.serie, t, e.wert});
        ++jeSerie[size_t(e.serie) + 1];
    }
    // Within a series the times rise in order of arrival, so grouping by series, each keeping
    // its order, sorts by (series, time).
    for (size_t i = 1; i < jeSerie.size(); ++i)
        jeSerie[i] += jeSerie[i - 1];
    std::vector<Zeile> sortiert(schnell.size());
    for (const Zeile &z : schnell)
        sortiert[jeSerie[size_t(z.serie)]++] = z;
    Rollups minuten, stunden;
    for (const Zeile &z : sortiert) {
        qint64 t = z.t;
        rc = s.rohSchreiben(z.serie, z.wert, t);
        if (rc != SQLITE_DONE)
            return rc;
        minuten.nimm(z.serie, t, MinuteMs, z.wert);
        stunden.nimm(z.serie, t, StundeMs, z.wert);
    }
    for (size_t j = 0; j < geordnet.size(); ++j) {
        const Zeile &z = geordnet[j];
        SerienStand &st = stand[size_t(z.serie)];
        qint64 t = z.t; // the arrival
        if (!st.leer && z.t >= st.ankunft && t <= st.t)
            t = st.t + 1;
        rc = s.rohSchreiben(z.serie, z.wert, t);
        if (rc != SQLITE_DONE)
            return rc;
        st.leer = false;
        st.t = t;
        st.hoechste = std::max(st.hoechste, t);
        st.ankunft = z.t;
        minuten.nimm(z.serie, t, MinuteMs, z.wert);
        stunden.nimm(z.serie, t, StundeMs, z.wert);
    }
    for (auto [r, st] : {std::pair{&minuten, s.minute.get()}, std::pair{&stunden, s.stunde.get()}}) {
        std::sort(r->liste.begin(), r->liste.end(), [](const auto &a, const auto &b) {
            const qint64 sa = a.first & 511, sb = b.first & 511;
            return sa != sb ? sa < sb : (a.first >> 9) < (b.first >> 9);
        });
        for (const auto &[k, g] : r->liste) {
            sqlite3_bind_int(st, 1, int(k & 511));
            sqlite3_bind_int64(st, 2, k >> 9);
            sqlite3_bind_double(st, 3, g.lo);
            sqlite3_bind_double(st, 4, g.hi);
            sqlite3_bind_double(st, 5, g.total);
            sqlite3_bind_int64(st, 6, g.n);
            rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE)
                return rc;
        }
    }
    return SQLITE_OK;
}

// Writes the values (and names) of one controller in one transaction. On success the vectors are
// emptied; on a failure they stay for the next attempt.
void Rekorder::schreibeStapel(Schreiber &s, std::vector<Eintrag> &werte, std::vector<MetaEintrag> &meta,
                              std::vector<KalibrierEintrag> &kalib)
{
    const QString pfad = dateiFuerController(m_ordner, s.key);
    for (int versuch = 0; versuch < 2; ++versuch) {
        if (!s.db) {
            Oeffnung o = oeffneZumSchreiben(pfad);
            if (!o.beiseite.isEmpty()) {
                const QString beiseite = o.beiseite;
                QMetaObject::invokeMethod(this, [this, beiseite] { emit neuBegonnen(beiseite); },
                                          Qt::QueuedConnection);
            }
            if (!o.db) {
                s.journalKuerzen = true;
                melde(o.fehler, QStringLiteral("%1: %2").arg(pfad, o.text));
                return;
            }
            s.db = o.db;
            s.vorbereiten();
            s.letzteBereinigung = 0;
            // A new file gets the names known so far.
            for (auto it = s.meta.cbegin(); it != s.meta.cend(); ++it)
                meta.insert(meta.begin(), {m_uhr(), it.key(), 0, it.value()});
            // And the corrections in effect, from the first value it takes on.
            if (s.kalibrierung) {
                const qint64 ab = werte.empty() ? m_uhr() : std::min(m_uhr(), werte.front().t);
                kalib.insert(kalib.begin(), KalibrierEintrag{ab, 0, 0, 0, {}, {}, s.kalibrierung});
            }
        }

        int rc = sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK && s.kennungOffen)
            rc = schreibeKennung(s.db, s.key, s.seriennummer);
        // Changed only when the transaction commits.
        std::array<Schreiber::SerienStand, 310> stand = s.stand;
        rc = rc == SQLITE_OK ? s.werteSchreiben(stand, werte) : rc;
        for (size_t i = 0; rc == SQLITE_OK && i < meta.size(); ++i) {
            const MetaEintrag &m = meta[i];
            // Only a change is written: the file may hold these names already.
            sqlite3_stmt *q = s.metaLetzte.get();
            sqlite3_bind_int(q, 1, m.serie);
            rc = sqlite3_step(q);
            bool gleich = false;
            if (rc == SQLITE_ROW) {
                const auto text = [&](int sp) {
                    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, sp)));
                };
                gleich = Metadaten{text(0), sqlite3_column_int(q, 1), text(2)} == m.m;
            }
            sqlite3_reset(q);
            rc = (rc == SQLITE_ROW || rc == SQLITE_DONE) ? SQLITE_OK : rc;
            if (rc != SQLITE_OK || gleich)
                continue;
            sqlite3_stmt *w = s.metaNeu.get();
            const QByteArray name = m.m.name.toUtf8(), caption = m.m.beschriftung.toUtf8();
            sqlite3_bind_int(w, 1, m.serie);
            sqlite3_bind_int64(w, 2, m.t);
            sqlite3_bind_text(w, 3, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(w, 4, m.m.klasse);
            sqlite3_bind_text(w, 5, caption.constData(), int(caption.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(w);
            sqlite3_reset(w);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        if (rc == SQLITE_OK && !kalib.empty())
            rc = schreibeKalibrierungen(s, kalib);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            s.stand = stand;
            for (const MetaEintrag &m : meta)
                s.meta.insert(m.serie, m.m);
            werte.clear();
            meta.clear();
            kalib.clear();
            s.kennungOffen = false;
            // After a failed write the journal may have grown where it could not be written back:
            // cut it now that the disk takes writes, or after the next write if a reader is in the way.
            if (s.journalKuerzen && kuerzeJournal(s.db) == SQLITE_OK)
                s.journalKuerzen = false;
            melde(SQLITE_OK, {});
            return;
        }
        const QString text = QString::fromUtf8(sqlite3_errmsg(s.db));
        sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
        s.journalKuerzen = true;
        if (!istBeschaedigt(rc) || versuch > 0) {
            melde(rc, QStringLiteral("%1: %2").arg(pfad, text));
            return;
        }
        // Damaged while open: moved aside, and the values go into a new file.
        s.zu();
        const QString beiseite = legeBeiseite(pfad);
        qCWarning(lcHistorie, "History file %s is damaged (%s); moved to %s", qPrintable(pfad), qPrintable(text),
                  qPrintable(beiseite));
        if (beiseite.isEmpty()) {
            melde(rc, QStringLiteral("%1: %2").arg(pfad, text));
            return;
        }
        QMetaObject::invokeMethod(this, [this, beiseite] { emit neuBegonnen(beiseite); }, Qt::QueuedConnection);
    }
}

quint64 Rekorder::bereinigeStueck(Schreiber &s, quint64 angefordert)
{
    if (!s.db)
        return 0;
    Schreiber::Bereinigung &b = s.bereinigung;
    const qint64 jetzt = m_uhr();
    if (!b.aktiv && (angefordert > 0 || jetzt - s.letzteBereinigung >= StundeMs)) {
        s.letzteBereinigung = jetzt;
        // On a whole hour, so a minute or hour is either kept whole or gone.
        const auto grenze = [&](int tage) {
            qint64 g = jetzt - qint64(tage) * TagMs;
            return g - ((g % StundeMs) + StundeMs) % StundeMs;
        };
        b = {true, angefordert, 0, grenze(m_e.rawDays), grenze(m_e.rollupDays)};
    }
    if (!b.aktiv)
        return 0;
    constexpr int SerienJeTabelle = 30 * 9;
    static const char *const tabellen[] = {"raw", "minute", "hour"};
    // A slice of about a fifth of a second, and none at all while a flush waits or the recorder stops.
    const auto schluss = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    const int stapel = std::max(1, m_e.loeschStapel);
    while (b.schritt < 3 * SerienJeTabelle) {
        const int nr = b.schritt / SerienJeTabelle;
        const int tage = nr == 0 ? m_e.rawDays : m_e.rollupDays;
        if (tage <= 0) {
            b.schritt = (nr + 1) * SerienJeTabelle;
            continue;
        }
        const int i = b.schritt % SerienJeTabelle;
        int geloescht = 0;
        const int rc = loescheAlte(s.db, tabellen[nr], serie(1 + i / 9, i % 9), nr == 0 ? b.grenzeRoh : b.grenzeRollup,
                                   stapel, &geloescht);
        if (rc != SQLITE_OK) {
            // Tried again at the next hourly clean-up.
            qCInfo(lcHistorie, "History clean-up stopped: %s", sqlite3_errstr(rc));
            b.aktiv = false;
            s.journalKuerzen = true;
            return b.ticket;
        }
        if (geloescht < stapel)
            ++b.schritt;
        if (std::chrono::steady_clock::now() >= schluss)
            return 0;
        if (m_worker->roundAwaited())
            return 0;
    }
    b.aktiv = false;
    return b.ticket;
}

} // namespace velquor::historie
