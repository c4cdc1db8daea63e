#include "Rekorder.h"
#include "HistorieDatei.h"
#include "HistorieLog.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <chrono>
#include <cmath>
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

bool gueltigeSerie(int owd, int kanal)
{
    return owd >= 1 && owd <= 30 && kanal >= 0 && kanal <= 8;
}

} // namespace

struct Rekorder::Schreiber {
    sqlite3 *db = nullptr;
    QString key;
    Anweisung roh, minute, stunde, metaLetzte, metaNeu;
    qint64 letzteBereinigung = 0;
    // The names last written per series, so that a new file gets them too.
    QHash<int, Metadaten> meta;

    ~Schreiber() { zu(); }
    void zu()
    {
        roh = {};
        minute = {};
        stunde = {};
        metaLetzte = {};
        metaNeu = {};
        schliesse(db);
        db = nullptr;
    }
    void vorbereiten()
    {
        roh = Anweisung(db, "INSERT OR IGNORE INTO raw(series, t, value) VALUES(?1, ?2, ?3)");
        const char *upsert = "INSERT INTO %1(series, t, lo, hi, total, n) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
                             " ON CONFLICT(series, t) DO UPDATE SET lo = min(lo, excluded.lo),"
                             " hi = max(hi, excluded.hi), total = total + excluded.total, n = n + excluded.n";
        minute = Anweisung(db, QString::fromLatin1(upsert).arg(QLatin1String("minute")).toUtf8().constData());
        stunde = Anweisung(db, QString::fromLatin1(upsert).arg(QLatin1String("hour")).toUtf8().constData());
        metaLetzte = Anweisung(db, "SELECT name, class, caption FROM meta WHERE series = ?1 ORDER BY since DESC LIMIT 1");
        metaNeu = Anweisung(db, "INSERT OR REPLACE INTO meta(series, since, name, class, caption) VALUES(?1, ?2, ?3, ?4, ?5)");
    }
};

Rekorder::Rekorder(const QString &ordner, const RekorderEinstellungen &e, Uhr uhr, QObject *parent)
    : QObject(parent), m_ordner(ordner), m_e(e), m_uhr(std::move(uhr))
{
    if (!m_uhr)
        m_uhr = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_ring.resize(size_t(std::max(1, m_e.kapazitaet)));
    m_keys.push_back(QString());
    m_thread = std::thread([this] { arbeite(); });
}

Rekorder::~Rekorder()
{
    metadatenPruefen();
    {
        std::lock_guard lk(m_mx);
        m_stop = true;
    }
    m_wecker.notify_all();
    m_thread.join();
}

QString Rekorder::datei(const QString &key) const
{
    return dateiFuerController(m_ordner, key);
}

void Rekorder::setzeController(const QString &key)
{
    if (key == m_key)
        return;
    metadatenPruefen(); // the names of the old controller go with its values
    m_key = key;
    m_bekanntGueltig.fill(false);
    m_beruehrt.fill(false);
    std::lock_guard lk(m_mx);
    m_keys.push_back(dateiFuerController(m_ordner, key).isEmpty() ? QString() : key);
    m_gen = quint32(m_keys.size() - 1);
}

void Rekorder::wert(int owd, int kanal, double w)
{
    if (m_key.isEmpty() || !gueltigeSerie(owd, kanal) || !std::isfinite(w))
        return;
    const int s = serie(owd, kanal);
    const qint64 t = m_uhr();
    if (!m_beruehrt[size_t(s)]) {
        m_beruehrt[size_t(s)] = true;
        m_beruehrtAb[size_t(s)] = t;
    }
    std::lock_guard lk(m_mx);
    const size_t n = m_ring.size();
    if (m_anzahl == n) {
        // Full: the oldest value makes room.
        m_kopf = (m_kopf + 1) % n;
        --m_anzahl;
        m_verworfen.fetch_add(1, std::memory_order_relaxed);
    }
    m_ring[(m_kopf + m_anzahl) % n] = {t, w, s, m_gen};
    ++m_anzahl;
}

void Rekorder::metadatenPruefen()
{
    if (!m_quelle || m_key.isEmpty())
        return;
    std::vector<MetaEintrag> neu;
    for (int s = 0; s < int(m_beruehrt.size()); ++s) {
        if (!m_beruehrt[size_t(s)])
            continue;
        std::optional<Metadaten> antwort = m_quelle(serieOwd(s), serieKanal(s));
        if (!antwort)
            continue; // not settled: asked again at the next look, still from the same first value
        m_beruehrt[size_t(s)] = false;
        Metadaten m = std::move(*antwort);
        if (m_bekanntGueltig[size_t(s)] && m_bekannt[size_t(s)] == m)
            continue;
        m_bekannt[size_t(s)] = m;
        m_bekanntGueltig[size_t(s)] = true;
        // Valid from the first value since the last look, so that value carries the new names.
        neu.push_back({m_beruehrtAb[size_t(s)], s, 0, std::move(m)});
    }
    if (neu.empty())
        return;
    std::lock_guard lk(m_mx);
    for (MetaEintrag &e : neu) {
        e.gen = m_gen;
        m_meta.push_back(std::move(e));
    }
}

void Rekorder::flush()
{
    metadatenPruefen();
    std::unique_lock lk(m_mx);
    const quint64 ticket = ++m_angefordert;
    m_wecker.notify_all();
    m_fertig.wait(lk, [&] { return m_erledigt >= ticket; });
}

void Rekorder::bereinigen()
{
    {
        std::lock_guard lk(m_mx);
        m_bereinigen = true;
    }
    flush();
}

bool Rekorder::loeschen(const QString &key)
{
    if (dateiFuerController(m_ordner, key).isEmpty())
        return false;
    {
        std::lock_guard lk(m_mx);
        m_loeschen = key;
    }
    flush();
    std::lock_guard lk(m_mx);
    return m_loeschErgebnis;
}

void Rekorder::begrenze(std::vector<Eintrag> &v)
{
    const size_t grenze = m_ring.size();
    if (v.size() > grenze) {
        const size_t zuviel = v.size() - grenze;
        v.erase(v.begin(), v.begin() + qsizetype(zuviel));
        m_verworfen.fetch_add(zuviel, std::memory_order_relaxed);
    }
}

void Rekorder::melde(int rc, const QString &text)
{
    if (rc == SQLITE_OK) {
        if (m_gestoert.exchange(false)) {
            qCWarning(lcHistorie, "History recording resumed");
            QMetaObject::invokeMethod(this, [this] { emit wiederAufgenommen(); }, Qt::QueuedConnection);
        }
        return;
    }
    if (m_gestoert.exchange(true))
        return; // reported once per outage
    qCWarning(lcHistorie, "History recording stopped: %s", qPrintable(text));
    QMetaObject::invokeMethod(this, [this, text] { emit stoerung(text); }, Qt::QueuedConnection);
}

void Rekorder::arbeite()
{
    Schreiber s;
    std::vector<Eintrag> rueckstand;
    std::vector<MetaEintrag> meta;
    std::vector<Eintrag> neu;
    std::unique_lock lk(m_mx);
    for (;;) {
        m_wecker.wait_for(lk, std::chrono::milliseconds(m_e.intervallMs),
                          [&] { return m_stop || m_angefordert > m_erledigt; });
        const quint64 ticket = m_angefordert;
        const bool stop = m_stop;
        const bool bereinigen = std::exchange(m_bereinigen, false);
        const QString loeschen = std::exchange(m_loeschen, QString());
        const QString aktuell = m_keys.back();
        // Take what has gathered: the ring in order of arrival, and the names.
        neu.clear();
        const size_t n = m_ring.size();
        for (size_t i = 0; i < m_anzahl; ++i)
            neu.push_back(m_ring[(m_kopf + i) % n]);
        m_kopf = m_anzahl = 0;
        std::vector<MetaEintrag> neueMeta = std::move(m_meta);
        m_meta.clear();
        std::vector<QString> keys = m_keys;
        lk.unlock();

        rueckstand.insert(rueckstand.end(), neu.begin(), neu.end());
        begrenze(rueckstand);
        for (MetaEintrag &e : neueMeta)
            meta.push_back(std::move(e));

        bool loeschOk = true;
        if (!loeschen.isEmpty()) {
            if (s.key == loeschen) {
                s.zu();
                s.meta.clear();
            }
            const QString pfad = dateiFuerController(m_ordner, loeschen);
            for (const char *endung : {"", "-wal", "-shm"})
                if (QFile::exists(pfad + QLatin1String(endung)) && !QFile::remove(pfad + QLatin1String(endung)))
                    loeschOk = false;
            // Values of that controller still waiting would start a new file at once.
            std::erase_if(rueckstand, [&](const Eintrag &e) { return keys[e.gen] == loeschen; });
            std::erase_if(meta, [&](const MetaEintrag &e) { return keys[e.gen] == loeschen; });
        }

        // Values of a controller that is no longer current are written first, to its file.
        std::vector<Eintrag> stapel;
        while (!rueckstand.empty()) {
            const QString key = keys[rueckstand.front().gen];
            auto ende = std::find_if(rueckstand.begin(), rueckstand.end(),
                                     [&](const Eintrag &e) { return keys[e.gen] != key; });
            stapel.assign(rueckstand.begin(), ende);
            std::vector<MetaEintrag> stapelMeta;
            std::vector<MetaEintrag> rest;
            for (MetaEintrag &e : meta)
                (keys[e.gen] == key ? stapelMeta : rest).push_back(std::move(e));
            meta = std::move(rest);
            if (key.isEmpty()) {
                rueckstand.erase(rueckstand.begin(), ende);
                continue;
            }
            if (s.key != key) {
                s.zu();
                s.meta.clear();
                s.key = key;
            }
            schreibeStapel(s, stapel, stapelMeta);
            if (!stapel.empty() && ende != rueckstand.end()) {
                // The old controller's file does not take them; the new one must not wait for it.
                m_verworfen.fetch_add(stapel.size(), std::memory_order_relaxed);
                stapel.clear();
            }
            rueckstand.erase(rueckstand.begin(), ende);
            rueckstand.insert(rueckstand.begin(), stapel.begin(), stapel.end());
            for (MetaEintrag &e : stapelMeta)
                meta.push_back(std::move(e));
            if (!stapel.empty())
                break;
        }
        // Names that arrived without values (or after them) still go to the current file.
        if (!meta.empty() && rueckstand.empty() && !aktuell.isEmpty()) {
            std::erase_if(meta, [&](const MetaEintrag &e) { return keys[e.gen] != aktuell; });
            if (s.key != aktuell) {
                s.zu();
                s.meta.clear();
                s.key = aktuell;
            }
            std::vector<Eintrag> leer;
            schreibeStapel(s, leer, meta);
        }

        const qint64 jetzt = m_uhr();
        if (s.db && (bereinigen || jetzt - s.letzteBereinigung >= StundeMs)) {
            s.letzteBereinigung = jetzt;
            auto loesche = [&](const char *tabelle, int tage) {
                if (tage <= 0)
                    return;
                Anweisung st(s.db, QStringLiteral("DELETE FROM %1 WHERE series = ?1 AND t < ?2")
                                       .arg(QLatin1String(tabelle)).toUtf8().constData());
                // On a whole hour, so a minute or hour is either kept whole or gone.
                qint64 grenze = jetzt - qint64(tage) * TagMs;
                grenze -= ((grenze % StundeMs) + StundeMs) % StundeMs;
                for (int o = 1; o <= 30; ++o)
                    for (int k = 0; k <= 8; ++k) {
                        sqlite3_bind_int(st.get(), 1, serie(o, k));
                        sqlite3_bind_int64(st.get(), 2, grenze);
                        sqlite3_step(st.get());
                        st.zuruecksetzen();
                    }
            };
            sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            loesche("raw", m_e.rawDays);
            loesche("minute", m_e.rollupDays);
            loesche("hour", m_e.rollupDays);
            if (sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
        }

        lk.lock();
        if (!loeschen.isEmpty())
            m_loeschErgebnis = loeschOk;
        m_erledigt = ticket;
        m_fertig.notify_all();
        if (stop && m_anzahl == 0 && m_meta.empty())
            break;
    }
}

// Writes the values (and names) of one controller in one transaction. On success the vectors are
// emptied; on a failure they stay for the next attempt.
void Rekorder::schreibeStapel(Schreiber &s, std::vector<Eintrag> &werte, std::vector<MetaEintrag> &meta)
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
                melde(o.fehler, QStringLiteral("%1: %2").arg(pfad, o.text));
                return;
            }
            s.db = o.db;
            s.vorbereiten();
            s.letzteBereinigung = 0;
            // A new file gets the names known so far.
            for (auto it = s.meta.cbegin(); it != s.meta.cend(); ++it)
                meta.insert(meta.begin(), {m_uhr(), it.key(), 0, it.value()});
        }

        int rc = sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        QHash<qint64, Aggregat> minuten, stunden;
        sqlite3_stmt *roh = s.roh.get();
        for (size_t i = 0; rc == SQLITE_OK && i < werte.size(); ++i) {
            const Eintrag &e = werte[i];
            const GepackterWert p = packe(e.wert);
            // Two values of one channel in the same millisecond: the later one moves on by 1 ms.
            qint64 t = e.t;
            for (int schritt = 0; schritt < 1000; ++schritt, ++t) {
                sqlite3_bind_int(roh, 1, e.serie);
                sqlite3_bind_int64(roh, 2, t);
                if (p.ganz)
                    sqlite3_bind_int64(roh, 3, p.c);
                else
                    sqlite3_bind_double(roh, 3, p.real);
                rc = sqlite3_step(roh);
                sqlite3_reset(roh);
                if (rc != SQLITE_DONE || sqlite3_changes(s.db) > 0)
                    break;
            }
            if (rc != SQLITE_DONE)
                break;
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
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            for (const MetaEintrag &m : meta)
                s.meta.insert(m.serie, m.m);
            werte.clear();
            meta.clear();
            melde(SQLITE_OK, {});
            return;
        }
        const QString text = QString::fromUtf8(sqlite3_errmsg(s.db));
        sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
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

} // namespace velquor::historie
