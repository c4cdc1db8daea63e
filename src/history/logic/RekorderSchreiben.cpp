// The recorder's worker: one transaction of values, rollups and names, and the clean-up of old
// rows in slices.

#include "HistorieLog.h"
#include "RekorderSchreiber.h"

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
        st.t = sqlite3_column_int64(q, 0);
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
        QHash<qint64, Aggregat> minuten, stunden;
        // Changed only when the transaction commits.
        std::array<Schreiber::SerienStand, 310> stand = s.stand;
        for (size_t i = 0; rc == SQLITE_OK && i < werte.size(); ++i) {
            const Eintrag &e = werte[i];
            Schreiber::SerienStand &st = stand[size_t(e.serie)];
            if (!st.bekannt) {
                rc = s.standLesen(e.serie, st);
                if (rc != SQLITE_OK)
                    break;
            }
            qint64 t = e.t;
            if (!st.leer && e.t >= st.ankunft && t <= st.t)
                t = st.t + 1;
            rc = s.rohSchreiben(e.serie, e.wert, t);
            if (rc != SQLITE_DONE)
                break;
            st.leer = false;
            st.t = t;
            st.ankunft = e.t;
            rc = SQLITE_OK;
            const auto sammle = [&](QHash<qint64, Aggregat> &h, qint64 breite) {
                const qint64 beginn = t - ((t % breite) + breite) % breite;
                const qint64 schluessel = beginn * 512 + e.serie;
                auto it = h.find(schluessel);
                if (it == h.end())
                    h.insert(schluessel, {e.wert, e.wert, e.wert, 1});
                else
                    it->nimm(e.wert);
            };
            sammle(minuten, MinuteMs);
            sammle(stunden, StundeMs);
        }
        for (auto [h, st] : {std::pair{&minuten, s.minute.get()}, std::pair{&stunden, s.stunde.get()}}) {
            for (auto it = h->cbegin(); rc == SQLITE_OK && it != h->cend(); ++it) {
                sqlite3_bind_int(st, 1, int(it.key() & 511));
                sqlite3_bind_int64(st, 2, it.key() >> 9);
                sqlite3_bind_double(st, 3, it->lo);
                sqlite3_bind_double(st, 4, it->hi);
                sqlite3_bind_double(st, 5, it->total);
                sqlite3_bind_int64(st, 6, it->n);
                rc = sqlite3_step(st);
                sqlite3_reset(st);
                rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
            }
        }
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

quint64 Rekorder::bereinigeStueck(Schreiber &s, quint64 angefordert, quint64 ticket)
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
        std::lock_guard lk(m_mx);
        if (m_stop || m_angefordert > ticket)
            return 0;
    }
    b.aktiv = false;
    return b.ticket;
}

} // namespace velquor::historie
