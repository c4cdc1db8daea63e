#include "Rekorder.h"
#include "RekorderSchreiber.h"
#include "HistorieLog.h"

#include <QDateTime>
#include <QFile>
#include <chrono>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace velquor::historie {

namespace {

// Values written per transaction while ending against a time.
constexpr std::ptrdiff_t StopStapel = 5000;

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool gueltigeSerie(int owd, int kanal)
{
    return owd >= 1 && owd <= 30 && kanal >= 0 && kanal <= 8;
}

} // namespace

// What only the worker thread touches, kept from one round to the next.
struct Rekorder::Arbeit {
    Schreiber s;
    std::vector<Eintrag> rueckstand; // values taken but not written yet (a write failed)
    std::vector<MetaEintrag> meta;
    std::vector<KalibrierEintrag> kalib;
};

Rekorder::Rekorder(const QString &ordner, const RekorderEinstellungen &e, Uhr uhr, QObject *parent)
    : QObject(parent), m_ordner(ordner), m_e(e), m_uhr(std::move(uhr)), m_arbeit(std::make_unique<Arbeit>())
{
    if (!m_uhr)
        m_uhr = [] { return QDateTime::currentMSecsSinceEpoch(); };
    m_keys.push_back(QString());
    m_seriennummern.push_back(QString());
    BatchWorkerOptions o;
    o.capacity = size_t(std::max(1, m_e.kapazitaet));
    o.maxBatch = size_t(StopStapel);
    o.overflow = Overflow::DropOldest;
    o.gather = std::chrono::milliseconds(std::max(0, m_e.intervallMs));
    m_worker = std::make_unique<BatchWorker<Eintrag>>(
        o, [this](std::vector<Eintrag> &neu) { return runde(neu); }, [this] { schluss(); });
}

Rekorder::~Rekorder()
{
    ende(-1);
}

quint64 Rekorder::beenden(int maxMs)
{
    return ende(std::max(0, maxMs));
}

quint64 Rekorder::ende(int maxMs)
{
    metadatenPruefen();
    {
        std::lock_guard lk(m_mx);
        if (m_stop)
            return m_ungeschrieben;
        m_stop = true;
        m_frist = maxMs < 0 ? 0 : steadyMs() + maxMs;
    }
    // The worker stops between two slices of writing; a slice in progress may take a little
    // longer than the time given.
    const std::vector<Eintrag> uebrig = m_worker->stop(std::chrono::milliseconds(maxMs));
    // The worker has ended: what it holds and what it did not take is not written. Counted and
    // logged, never dropped silently.
    const std::vector<Eintrag> &rueckstand = m_arbeit->rueckstand;
    std::lock_guard lk(m_mx);
    const quint64 rest = rueckstand.size() + uebrig.size();
    if (rest > 0) {
        qint64 erstes = std::numeric_limits<qint64>::max(), letztes = std::numeric_limits<qint64>::min();
        for (const std::vector<Eintrag> *v : {&rueckstand, &uebrig})
            for (const Eintrag &e : *v) {
                erstes = std::min(erstes, e.t);
                letztes = std::max(letztes, e.t);
            }
        verliere(rest, erstes, letztes);
        m_ungeschrieben += rest;
        qCWarning(lcHistorie, "History: %llu values could not be written before the end", rest);
    }
    return m_ungeschrieben;
}

void Rekorder::schluss()
{
    // Closed before beenden() returns, so a reader right after it finds the file at rest.
    m_arbeit->s.zu();
    std::lock_guard lk(m_mx);
    m_beendet = true;
    m_fertig.notify_all();
}

QString Rekorder::datei(const QString &key) const
{
    return dateiFuerController(m_ordner, key);
}

void Rekorder::setzeController(const QString &key, const QString &seriennummer)
{
    if (key == m_key)
        return;
    metadatenPruefen(); // the names of the old controller go with its values
    m_key = key;
    m_bekanntGueltig.fill(false);
    m_beruehrt.fill(false);
    std::lock_guard lk(m_mx);
    m_keys.push_back(key);
    m_seriennummern.push_back(seriennummer);
    m_gen = quint32(m_keys.size() - 1);
}

void Rekorder::wert(int owd, int kanal, double w, qint64 t)
{
    if (m_key.isEmpty() || !gueltigeSerie(owd, kanal) || !std::isfinite(w))
        return;
    const int s = serie(owd, kanal);
    if (!m_beruehrt[size_t(s)]) {
        m_beruehrt[size_t(s)] = true;
        m_beruehrtAb[size_t(s)] = t;
    }
    // Full: the oldest value made room. After beenden() the value itself comes back.
    if (const std::optional<Eintrag> weg = m_worker->push({t, w, s, m_gen})) {
        std::lock_guard lk(m_mx);
        verliere(1, weg->t, weg->t);
    }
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

void Rekorder::kalibrierung(int owd, int spalte, const Korrektur &alt, const Korrektur &neu, qint64 zeitMs)
{
    if (m_key.isEmpty() || !gueltigeSerie(owd, spalte) || spalte < 1 || alt == neu)
        return;
    std::lock_guard lk(m_mx);
    m_kalib.push_back({zeitMs, m_gen, owd, spalte, alt, neu, nullptr});
}

void Rekorder::kalibrierungStand(const Kalibrierung &k, qint64 zeitMs)
{
    if (m_key.isEmpty())
        return;
    std::lock_guard lk(m_mx);
    m_kalib.push_back({zeitMs, m_gen, 0, 0, {}, {}, std::make_shared<const Kalibrierung>(k)});
}

bool Rekorder::flush(int maxMs)
{
    metadatenPruefen();
    // After beenden() nothing is written any more, and the worker says so at once.
    if (!m_worker->flush(std::chrono::milliseconds(maxMs < 0 ? -1 : maxMs)))
        return false;
    std::lock_guard lk(m_mx);
    return m_geschrieben;
}

void Rekorder::bereinigen()
{
    quint64 ticket;
    {
        std::lock_guard lk(m_mx);
        ticket = ++m_bereinigenAngefordert;
    }
    flush();
    std::unique_lock lk(m_mx);
    m_fertig.wait(lk, [&] { return m_bereinigenErledigt >= ticket || m_beendet; });
}

bool Rekorder::loeschen(const QString &key)
{
    if (dateiFuerController(m_ordner, key).isEmpty())
        return false;
    {
        std::lock_guard lk(m_mx);
        if (m_beendet)
            return false;
        m_loeschen = key;
    }
    flush();
    // A new file of the current controller starts without names: they are written again.
    if (key == m_key)
        m_bekanntGueltig.fill(false);
    std::lock_guard lk(m_mx);
    return m_loeschErgebnis;
}

void Rekorder::begrenze(std::vector<Eintrag> &v)
{
    const size_t grenze = size_t(std::max(1, m_e.kapazitaet));
    if (v.size() > grenze) {
        const size_t zuviel = v.size() - grenze;
        {
            std::lock_guard lk(m_mx);
            verliere(zuviel, v.front().t, v[zuviel - 1].t);
        }
        v.erase(v.begin(), v.begin() + qsizetype(zuviel));
    }
}

void Rekorder::verliere(quint64 anzahl, qint64 erstes, qint64 letztes)
{
    if (m_verlust.anzahl == 0) {
        m_verlust.erstes = erstes;
        m_verlust.letztes = letztes;
    } else {
        m_verlust.erstes = std::min(m_verlust.erstes, erstes);
        m_verlust.letztes = std::max(m_verlust.letztes, letztes);
    }
    m_verlust.anzahl += anzahl;
    m_verworfen.fetch_add(anzahl, std::memory_order_relaxed);
}

void Rekorder::verlustMelden(bool geschrieben)
{
    if (m_verlust.anzahl == 0 || (!geschrieben && m_verlustGemeldet))
        return;
    const Verlust v = m_verlust;
    const auto utc = [](qint64 t) {
        return QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODateWithMs);
    };
    if (geschrieben) {
        m_verlust = {};
        m_verlustGemeldet = false;
        qCWarning(lcHistorie, "History: %llu values were lost, received from %s to %s", v.anzahl, qPrintable(utc(v.erstes)),
                  qPrintable(utc(v.letztes)));
    } else {
        m_verlustGemeldet = true;
        qCWarning(lcHistorie, "History: the queue is full, values are being lost (%llu so far, received from %s to %s)",
                  v.anzahl, qPrintable(utc(v.erstes)), qPrintable(utc(v.letztes)));
    }
    QMetaObject::invokeMethod(
        this, [this, v, geschrieben] { emit werteVerloren(v.anzahl, v.erstes, v.letztes, !geschrieben); },
        Qt::QueuedConnection);
}

QString verlustText(const Verlust &v, bool dauertAn, const QTimeZone &zone)
{
    const auto zeit = [&](qint64 t) {
        return QDateTime::fromMSecsSinceEpoch(t, Qt::UTC).toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    const QString werte = v.anzahl == 1 ? QStringLiteral("1 VALUE") : QStringLiteral("%1 VALUES").arg(v.anzahl);
    const QString zeitraum = v.erstes / 1000 == v.letztes / 1000
        ? QStringLiteral("RECEIVED AT %1").arg(zeit(v.erstes))
        : QStringLiteral("RECEIVED FROM %1 TO %2").arg(zeit(v.erstes), zeit(v.letztes));
    if (dauertAn)
        return QStringLiteral("THE HISTORY CANNOT KEEP MORE VALUES WAITING FOR THE DISK: THE OLDEST ARE BEING LOST.\n\r"
                              "LOST SO FAR: %1 %2.")
            .arg(werte, zeitraum);
    return QStringLiteral("THE HISTORY LOST %1 %2:\n\rTHEY DID NOT FIT INTO THE QUEUE OF VALUES WAITING FOR THE DISK. "
                          "RECORDING GOES ON.")
        .arg(werte, zeitraum);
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

std::chrono::milliseconds Rekorder::runde(std::vector<Eintrag> &neu)
{
    Schreiber &s = m_arbeit->s;
    std::vector<Eintrag> &rueckstand = m_arbeit->rueckstand;
    std::vector<MetaEintrag> &meta = m_arbeit->meta;
    std::vector<KalibrierEintrag> &kalib = m_arbeit->kalib;
    std::unique_lock lk(m_mx);
    const bool stop = m_stop;
    const qint64 frist = m_frist;
    const quint64 bereinigenTicket = m_bereinigenAngefordert;
    const bool bereinigenOffen = bereinigenTicket > m_bereinigenErledigt;
    const QString loeschen = std::exchange(m_loeschen, QString());
    const QString aktuell = m_keys.back();
    // Take the names and calibration changes that came with the values.
    std::vector<MetaEintrag> neueMeta = std::move(m_meta);
    m_meta.clear();
    for (KalibrierEintrag &e : m_kalib)
        kalib.push_back(std::move(e));
    m_kalib.clear();
    const std::vector<QString> keys = m_keys;
    const std::vector<QString> seriennummern = m_seriennummern;
    lk.unlock();
    // The calibration changes of one controller, taken out of those waiting.
    const auto nimmKalib = [&](const QString &key) {
        std::vector<KalibrierEintrag> genommen, rest;
        for (KalibrierEintrag &e : kalib)
            (keys[e.gen] == key ? genommen : rest).push_back(std::move(e));
        kalib = std::move(rest);
        return genommen;
    };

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
        std::erase_if(kalib, [&](const KalibrierEintrag &e) { return keys[e.gen] == loeschen; });
    }

    // Values of a controller that is no longer current are written first, to its file.
    std::vector<Eintrag> stapel;
    while (!rueckstand.empty()) {
        const quint32 gen = rueckstand.front().gen;
        const QString key = keys[gen];
        auto ende = std::find_if(rueckstand.begin(), rueckstand.end(),
                                 [&](const Eintrag &e) { return keys[e.gen] != key; });
        // Ending against a time: in slices, so the time is looked at between them.
        if (frist > 0 && ende - rueckstand.begin() > StopStapel)
            ende = rueckstand.begin() + StopStapel;
        stapel.assign(rueckstand.begin(), ende);
        std::vector<MetaEintrag> stapelMeta;
        std::vector<MetaEintrag> rest;
        for (MetaEintrag &e : meta)
            (keys[e.gen] == key ? stapelMeta : rest).push_back(std::move(e));
        meta = std::move(rest);
        std::vector<KalibrierEintrag> stapelKalib = nimmKalib(key);
        if (key.isEmpty()) {
            rueckstand.erase(rueckstand.begin(), ende);
            continue;
        }
        s.wechsle(key, seriennummern[gen]);
        schreibeStapel(s, stapel, stapelMeta, stapelKalib);
        if (!stapel.empty() && ende != rueckstand.end()) {
            // The old controller's file does not take them; the new one must not wait for it.
            lk.lock();
            verliere(stapel.size(), stapel.front().t, stapel.back().t);
            lk.unlock();
            stapel.clear();
        }
        rueckstand.erase(rueckstand.begin(), ende);
        rueckstand.insert(rueckstand.begin(), stapel.begin(), stapel.end());
        for (MetaEintrag &e : stapelMeta)
            meta.push_back(std::move(e));
        for (KalibrierEintrag &e : stapelKalib)
            kalib.push_back(std::move(e));
        if (!stapel.empty() || (frist > 0 && steadyMs() >= frist))
            break;
    }
    // Names that arrived without values (or after them) still go to the current file.
    if (!meta.empty() && rueckstand.empty() && !aktuell.isEmpty()) {
        std::erase_if(meta, [&](const MetaEintrag &e) { return keys[e.gen] != aktuell; });
        s.wechsle(aktuell, seriennummern.back());
        std::vector<Eintrag> leer;
        std::vector<KalibrierEintrag> stapelKalib = nimmKalib(aktuell);
        schreibeStapel(s, leer, meta, stapelKalib);
        kalib.insert(kalib.begin(), stapelKalib.begin(), stapelKalib.end());
    }
    // Changes of calibration go to their controller's file, also one no longer current: an
    // export must not take corrected values for uncorrected ones.
    while (!kalib.empty() && rueckstand.empty()) {
        const quint32 gen = kalib.front().gen;
        const QString key = keys[gen];
        std::vector<KalibrierEintrag> stapelKalib = nimmKalib(key);
        if (key.isEmpty())
            continue;
        s.wechsle(key, seriennummern[gen]);
        std::vector<Eintrag> leer;
        std::vector<MetaEintrag> keineMeta;
        schreibeStapel(s, leer, keineMeta, stapelKalib);
        if (!stapelKalib.empty()) {
            kalib.insert(kalib.begin(), stapelKalib.begin(), stapelKalib.end());
            break; // not written: tried again in the next round
        }
    }

    lk.lock();
    if (!loeschen.isEmpty())
        m_loeschErgebnis = loeschOk;
    const bool geschrieben = rueckstand.empty() && kalib.empty() && !m_gestoert.load();
    m_geschrieben = geschrieben;
    verlustMelden(geschrieben);
    lk.unlock();

    // The clean-up comes after the writing, and a slice gives way to a flush.
    const quint64 bereinigt = stop ? 0 : bereinigeStueck(s, bereinigenOffen ? bereinigenTicket : 0);
    lk.lock();
    m_bereinigenErledigt = std::max(m_bereinigenErledigt, bereinigt);
    if (bereinigenOffen && (!s.db || stop))
        m_bereinigenErledigt = std::max(m_bereinigenErledigt, bereinigenTicket); // no file to clean up
    m_fertig.notify_all();
    // A clean-up under way goes on at once; otherwise the next round is due in an interval.
    return s.bereinigung.aktiv ? std::chrono::milliseconds(0) : std::chrono::milliseconds(m_e.intervallMs);
}

} // namespace velquor::historie
