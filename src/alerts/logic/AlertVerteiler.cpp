#include "alerts/logic/AlertVerteiler.h"
#include "alerts/logic/AlertLog.h"
#include "alerts/logic/AlertWarteDatei.h"

#include <QDateTime>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <map>
#include <tuple>

namespace velquor::alerts {

namespace {

constexpr int AnzahlZiele = 3;
constexpr qint64 Minute = 60000;
constexpr qint64 ErsterVersuchMs = 10000;
constexpr qint64 LetzterAbstandMs = 600000;
constexpr size_t MaxAlarme = 1000; // alarms whose delivery the ALARMS list can still ask for

bool zielAn(const AlertEinstellungen &e, int z)
{
    switch (Ziel(z)) {
    case Ziel::Ntfy:
        return e.ntfyAn();
    case Ziel::Webhook:
        return e.webhookAn();
    case Ziel::Mail:
        return e.mailAn();
    }
    return false;
}

bool kanalEreignis(const AlertEreignis &e)
{
    return e.owd > 0 && e.kanal > 0
        && (e.art == EreignisArt::AlarmRaised || e.art == EreignisArt::AlarmCleared);
}

// A channel of a controller: its key, the OWD and the column; an alarm adds its raise time.
using Kanal = std::tuple<QString, int, int>;
using AlarmSchluessel = std::tuple<QString, int, int, qint64>;

Kanal kanalVon(const AlertEreignis &e)
{
    return Kanal{e.controller, e.owd, e.kanal};
}

} // namespace

struct AlertVerteiler::Intern {
    struct Warteschlange {
        bool unterwegs = false;
        quint64 id = 0;
        qint64 abstandMs = 0;      // the current retry interval; 0 after a success
        qint64 naechsterVersuch = 0;
        QString grund;             // why the last try failed; empty after a success
    };
    // What happened to one alarm's message at one target.
    struct Stand {
        enum Art { Keiner, Wartend, Gefaltet, Zugestellt, Verworfen } art = Keiner;
        qint64 ms = 0;
        QString grund;
    };
    // The once-a-minute rule of one channel.
    struct Faltung {
        qint64 letzteMs = 0;     // when its last message went into the queues
        bool sofort = false;     // that message was an event of its own, sent at once
        int gefaltet = 0;        // events held back since
        std::optional<AlertEreignis> letztes;
        QList<qint64> alarme;
        std::optional<double> grenze; // the limit the minute's last raise named
    };
    struct Wiederholung {
        AlertEreignis e;
        qint64 basisMs = -1; // when its first message was delivered; -1: not yet
        qint64 gesendet = 0; // repeats so far
    };

    Intern(AlertVerteiler &verteiler, const QString &d, Uhr u) : v(verteiler), datei(d), uhr(std::move(u)) {}

    AlertVerteiler &v;
    QString datei;
    Uhr uhr;
    bool eingestellt = false;
    Warteschlangen schlangen;
    std::array<Warteschlange, AnzahlZiele> zustand;
    quint64 naechsteId = 0;
    QSet<quint64> tests;
    std::map<Kanal, Faltung> faltungen;
    std::map<Kanal, Wiederholung> wiederholungen;
    std::map<AlarmSchluessel, std::array<Stand, AnzahlZiele>> staende;
    std::deque<AlarmSchluessel> standReihe;
    QString controller; // the last one seen, for the test message
    QString erster;     // the first controller's key, once known
    bool schreibfehler = false;
    Gemeldet gemeldet;
    std::array<quint64, AnzahlZiele> fehler{};

    void zusammenfassen(Faltung &f, qint64 jetzt);
    // Into the queue of every target that is set (of those in nur); bounded; saved; sent when
    // the target is free. A clear or a repeat goes only where the alarm's raise went.
    void einreihen(const WarteEintrag &w, const std::array<bool, AnzahlZiele> &nur = {true, true, true});
    void stehendeSenden();
    void kuerze(int z);
    void weiter(int z);
    void zugestellt(quint64 id, Ziel ziel, const ZustellErgebnis &ergebnis);
    void merkeStand(const WarteEintrag &w, int z, const Stand &stand);
    void sichere();
};

AlertVerteiler::AlertVerteiler(Zusteller &zusteller, const QString &queueDatei, Uhr uhr, QObject *parent)
    : QObject(parent), m_zusteller(zusteller), m_i(new Intern(*this, queueDatei, std::move(uhr)))
{
    connect(&m_zusteller, &Zusteller::fertig, this,
            [this](quint64 id, Ziel ziel, const ZustellErgebnis &r) { m_i->zugestellt(id, ziel, r); });
    if (queueDatei.isEmpty())
        return;
    m_i->schlangen = leseWarteDatei(queueDatei, &m_i->gemeldet);
    bool geladen = false;
    for (int z = 0; z < AnzahlZiele; ++z) {
        m_i->kuerze(z);
        for (const WarteEintrag &w : m_i->schlangen[z]) {
            m_i->merkeStand(w, z, Intern::Stand{Intern::Stand::Wartend, 0, {}});
            geladen = true;
        }
    }
    // Written back at once: a file moved aside for damaged entries keeps its good ones.
    if (geladen)
        m_i->sichere();
}

AlertVerteiler::~AlertVerteiler()
{
    delete m_i;
}

void AlertVerteiler::setzeEinstellungen(const AlertEinstellungen &e)
{
    const bool anders = !m_i->eingestellt || !(e == m_e);
    m_e = e;
    m_i->eingestellt = true;
    bool geaendert = false;
    for (int z = 0; z < AnzahlZiele; ++z) {
        Intern::Warteschlange &q = m_i->zustand[z];
        if (!zielAn(m_e, z)) {
            // Switched on again, it gets the alarms standing then.
            if (!m_i->gemeldet[z].empty()) {
                m_i->gemeldet[z].clear();
                geaendert = true;
            }
            if (!m_i->schlangen[z].isEmpty()) {
                qCInfo(lcAlerts) << zielName(Ziel(z)) << "is off:" << m_i->schlangen[z].size() << "waiting alerts dropped";
                for (const WarteEintrag &w : std::as_const(m_i->schlangen[z]))
                    m_i->merkeStand(w, z, Intern::Stand{Intern::Stand::Verworfen, 0, QStringLiteral("switched off")});
                m_i->schlangen[z].clear();
                geaendert = true;
            }
            q = Intern::Warteschlange{};
        } else if (anders) {
            // New settings may well mend what failed: try again now.
            q.abstandMs = 0;
            q.naechsterVersuch = 0;
        }
    }
    if (geaendert)
        m_i->sichere();
    if (anders)
        m_i->stehendeSenden();
    for (int z = 0; z < AnzahlZiele; ++z)
        m_i->weiter(z);
}

void AlertVerteiler::Intern::stehendeSenden()
{
    if (!v.m_stehende || !v.m_e.irgendeinZiel())
        return;
    for (AlertEreignis e : v.m_stehende()) {
        if (!kanalEreignis(e) || e.art != EreignisArt::AlarmRaised)
            continue;
        e.wiederholung = false;
        e.anzahl = 1;
        const Kanal k = kanalVon(e);
        std::array<bool, AnzahlZiele> fehlt{};
        bool irgendwo = false;
        for (int z = 0; z < AnzahlZiele; ++z) {
            const auto it = gemeldet[z].find(k);
            fehlt[z] = zielAn(v.m_e, z) && (it == gemeldet[z].end() || it->second != e.alarmMs);
            irgendwo = irgendwo || fehlt[z];
        }
        auto w = wiederholungen.find(k);
        if (w == wiederholungen.end() || w->second.e.alarmMs != e.alarmMs) {
            // Sent before (the last run): repeated from now on.
            wiederholungen[k] = Wiederholung{e, irgendwo ? -1 : uhr(), 0};
        }
        if (irgendwo)
            einreihen(WarteEintrag{e, {e.alarmMs}}, fehlt);
    }
}

void AlertVerteiler::ereignis(const AlertEreignis &e)
{
    if (!e.controller.isEmpty())
        m_i->controller = e.controller;
    if (!m_e.irgendeinZiel())
        return;
    if (!kanalEreignis(e)) {
        m_i->einreihen(WarteEintrag{e, {}});
        return;
    }
    const Kanal k = kanalVon(e);
    if (e.art == EreignisArt::AlarmRaised && !e.wiederholung)
        m_i->wiederholungen[k] = Intern::Wiederholung{e, -1, 0};
    else if (e.art == EreignisArt::AlarmCleared)
        m_i->wiederholungen.erase(k);

    const qint64 jetzt = m_i->uhr();
    const bool neu = e.art == EreignisArt::AlarmRaised;
    auto it = m_i->faltungen.find(k);
    if (it == m_i->faltungen.end() || (jetzt - it->second.letzteMs >= Minute && !it->second.letztes)) {
        m_i->faltungen[k] = Intern::Faltung{jetzt, true, 0, std::nullopt, {}, e.grenze};
        m_i->einreihen(WarteEintrag{e, neu ? QList<qint64>{e.alarmMs} : QList<qint64>{}});
        return;
    }
    // Within the minute of this channel's last message: held back for one summary.
    Intern::Faltung &f = it->second;
    f.letztes = e;
    f.gefaltet += e.anzahl;
    if (e.grenze)
        f.grenze = e.grenze;
    if (neu) {
        f.alarme.append(e.alarmMs);
        WarteEintrag w{e, {e.alarmMs}};
        for (int z = 0; z < AnzahlZiele; ++z) {
            if (zielAn(m_e, z)) {
                // It goes in the summary: its clear may follow.
                m_i->gemeldet[z][k] = e.alarmMs;
                m_i->merkeStand(w, z, Intern::Stand{Intern::Stand::Gefaltet, 0, {}});
            }
        }
    }
    // The minute ran out before the last takt(): the summary goes now, with this event in it.
    if (jetzt - f.letzteMs >= Minute)
        m_i->zusammenfassen(f, jetzt);
}

void AlertVerteiler::stehendePruefen()
{
    m_i->stehendeSenden();
}

void AlertVerteiler::takt()
{
    const qint64 jetzt = m_i->uhr();
    // Channels whose minute is over: the held-back events as one message with the latest state.
    for (auto it = m_i->faltungen.begin(); it != m_i->faltungen.end();) {
        Intern::Faltung &f = it->second;
        if (jetzt - f.letzteMs < Minute) {
            ++it;
            continue;
        }
        if (!f.letztes) {
            it = m_i->faltungen.erase(it);
            continue;
        }
        m_i->zusammenfassen(f, jetzt);
        ++it;
    }
    // Alarms still standing and unacknowledged: again every RepeatMinutes after they were raised.
    if (m_e.repeatMinutes > 0) {
        const qint64 abstand = qint64(m_e.repeatMinutes) * Minute;
        for (auto it = m_i->wiederholungen.begin(); it != m_i->wiederholungen.end();) {
            Intern::Wiederholung &w = it->second;
            if (w.basisMs < 0 || jetzt < w.basisMs + (w.gesendet + 1) * abstand) {
                ++it;
                continue;
            }
            if (m_nochOffen && !m_nochOffen(w.e.controller, w.e.owd, w.e.kanal)) {
                it = m_i->wiederholungen.erase(it);
                continue;
            }
            // Repeats missed while the program was busy or asleep are not sent in a burst.
            w.gesendet = (jetzt - w.basisMs) / abstand;
            AlertEreignis e = w.e;
            e.wiederholung = true;
            e.anzahl = 1;
            m_i->einreihen(WarteEintrag{e, {}});
            ++it;
        }
    }
    for (int z = 0; z < AnzahlZiele; ++z)
        m_i->weiter(z);
}

void AlertVerteiler::test(Ziel ziel)
{
    AlertEreignis e;
    e.test = true;
    e.controller = m_i->controller;
    e.zeitMs = m_i->uhr();
    const quint64 id = ++m_i->naechsteId;
    m_i->tests.insert(id);
    m_zusteller.senden(id, ziel, e);
}

void AlertVerteiler::setzeErstenController(const QString &key)
{
    if (key.isEmpty() || key == m_i->erster)
        return;
    m_i->erster = key;
    // What an earlier file or a start without the key recorded belongs to the first controller.
    bool geaendert = false;
    for (auto &g : m_i->gemeldet) {
        for (auto it = g.begin(); it != g.end();) {
            if (!std::get<0>(it->first).isEmpty()) {
                ++it;
                continue;
            }
            const auto &[leer, owd, kanal] = it->first;
            g.try_emplace(Kanal{key, owd, kanal}, it->second);
            it = g.erase(it);
            geaendert = true;
        }
    }
    if (geaendert)
        m_i->sichere();
}

QString AlertVerteiler::zustellung(int owd, int kanal, qint64 alarmMs, const QString &controller) const
{
    auto it = m_i->staende.find(AlarmSchluessel{controller, owd, kanal, alarmMs});
    if (it == m_i->staende.end() && controller.isEmpty()) {
        it = std::find_if(m_i->staende.begin(), m_i->staende.end(), [&](const auto &s) {
            return std::get<1>(s.first) == owd && std::get<2>(s.first) == kanal && std::get<3>(s.first) == alarmMs;
        });
    }
    if (it == m_i->staende.end())
        return QString();
    QStringList teile;
    for (int z = 0; z < AnzahlZiele; ++z) {
        const Intern::Stand &s = it->second[z];
        const QString n = zielName(Ziel(z));
        switch (s.art) {
        case Intern::Stand::Keiner:
            break;
        case Intern::Stand::Wartend: {
            const QString &grund = m_i->zustand[z].grund;
            teile << (grund.isEmpty() ? n + QStringLiteral(" waiting") : n + QStringLiteral(" waiting (%1)").arg(grund));
            break;
        }
        case Intern::Stand::Gefaltet:
            teile << n + QStringLiteral(" waiting (once a minute)");
            break;
        case Intern::Stand::Zugestellt:
            teile << n + u' ' + QLocale().toString(QDateTime::fromMSecsSinceEpoch(s.ms).time(), QLocale::ShortFormat);
            break;
        case Intern::Stand::Verworfen:
            teile << (s.grund.isEmpty() ? n + QStringLiteral(" failed") : n + QStringLiteral(" failed (%1)").arg(s.grund));
            break;
        }
    }
    return teile.join(QStringLiteral(", "));
}

int AlertVerteiler::wartend(Ziel ziel) const
{
    return int(m_i->schlangen[int(ziel)].size());
}

quint64 AlertVerteiler::fehlschlaege(Ziel ziel) const
{
    return m_i->fehler[int(ziel)];
}

QString AlertVerteiler::stoerung(Ziel ziel) const
{
    return m_i->zustand[int(ziel)].grund;
}

void AlertVerteiler::Intern::zusammenfassen(Faltung &f, qint64 jetzt)
{
    // The latest state, counting every event of the minute; the one sent at once counts too.
    AlertEreignis e = *f.letztes;
    e.anzahl = f.gefaltet + (f.sofort ? 1 : 0);
    // A summary that ends in a clear still names the limit the alarm was about.
    if (!e.grenze && f.grenze && e.detail.isEmpty())
        e.grenze = f.grenze;
    const QList<qint64> alarme = f.alarme;
    f = Faltung{jetzt, false, 0, std::nullopt, {}, std::nullopt};
    einreihen(WarteEintrag{e, alarme});
}

void AlertVerteiler::Intern::einreihen(const WarteEintrag &w, const std::array<bool, AnzahlZiele> &nur)
{
    bool dabei = false;
    const Kanal k = kanalVon(w.e);
    for (int z = 0; z < AnzahlZiele; ++z) {
        if (!nur[z] || !zielAn(v.m_e, z))
            continue;
        if (kanalEreignis(w.e)) {
            const bool hatAlarm = gemeldet[z].count(k) > 0;
            if (w.e.art == EreignisArt::AlarmCleared) {
                if (!hatAlarm)
                    continue; // its raise never went there
                gemeldet[z].erase(k);
            } else if (w.e.wiederholung) {
                if (!hatAlarm)
                    continue;
            } else {
                gemeldet[z][k] = w.e.alarmMs;
            }
        }
        schlangen[z].append(w);
        merkeStand(w, z, Stand{Stand::Wartend, 0, {}});
        kuerze(z);
        dabei = true;
    }
    if (!dabei)
        return;
    sichere();
    for (int z = 0; z < AnzahlZiele; ++z)
        weiter(z);
}

void AlertVerteiler::Intern::kuerze(int z)
{
    QList<WarteEintrag> &s = schlangen[z];
    const qsizetype zuviel = s.size() - MaxWartend;
    if (zuviel <= 0)
        return;
    // The message on its way stays; the oldest behind it go.
    const qsizetype ab = zustand[z].unterwegs ? 1 : 0;
    for (qsizetype i = ab; i < ab + zuviel; ++i)
        merkeStand(s[i], z, Stand{Stand::Verworfen, 0, QStringLiteral("queue full")});
    s.remove(ab, zuviel);
    qCWarning(lcAlerts).noquote() << zielName(Ziel(z)) << "queue full: dropped the" << zuviel << "oldest waiting alerts";
}

void AlertVerteiler::Intern::weiter(int z)
{
    Intern::Warteschlange &q = zustand[z];
    if (!eingestellt || q.unterwegs || schlangen[z].isEmpty() || !zielAn(v.m_e, z))
        return;
    if (q.naechsterVersuch > uhr())
        return;
    q.unterwegs = true;
    q.id = ++naechsteId;
    v.m_zusteller.senden(q.id, Ziel(z), schlangen[z].first().e);
}

void AlertVerteiler::Intern::zugestellt(quint64 id, Ziel ziel, const ZustellErgebnis &ergebnis)
{
    if (tests.remove(id)) {
        emit v.testErgebnis(ziel, ergebnis);
        return;
    }
    const int z = int(ziel);
    if (z < 0 || z >= AnzahlZiele)
        return;
    Intern::Warteschlange &q = zustand[z];
    // An answer for a message no longer on its way (its target was switched off meanwhile).
    if (!q.unterwegs || q.id != id || schlangen[z].isEmpty())
        return;
    q.unterwegs = false;
    const qint64 jetzt = uhr();
    const WarteEintrag kopf = schlangen[z].first();
    if (ergebnis.ok || ergebnis.endgueltig) {
        if (ergebnis.ok) {
            merkeStand(kopf, z, Stand{Stand::Zugestellt, jetzt, {}});
            // Repeats count from the first message of the alarm that went out.
            if (kopf.e.art == EreignisArt::AlarmRaised && !kopf.e.wiederholung && kanalEreignis(kopf.e)) {
                const auto w = wiederholungen.find(kanalVon(kopf.e));
                if (w != wiederholungen.end() && w->second.basisMs < 0
                    && (kopf.alarme.contains(w->second.e.alarmMs) || kopf.e.alarmMs == w->second.e.alarmMs))
                    w->second.basisMs = jetzt;
            }
            if (!q.grund.isEmpty())
                qCWarning(lcAlerts).noquote() << zielName(ziel) << "works again";
        } else {
            ++fehler[z];
            qCWarning(lcAlerts).noquote() << zielName(ziel) << "refused" << kopf.e.titel() << "for good:"
                                          << ergebnis.antwort << "- dropped";
            merkeStand(kopf, z, Stand{Stand::Verworfen, 0, ergebnis.antwort});
        }
        // The target answered: it is reachable, whatever it thought of this message.
        schlangen[z].removeFirst();
        q.abstandMs = 0;
        q.naechsterVersuch = 0;
        const bool grundWeg = !q.grund.isEmpty();
        q.grund.clear();
        sichere();
        if (grundWeg)
            emit v.zustellungGeaendert();
        weiter(z);
        return;
    }
    ++fehler[z];
    if (q.grund.isEmpty())
        qCWarning(lcAlerts).noquote() << zielName(ziel) << "is failing:" << ergebnis.antwort << "- alerts wait and are retried";
    q.abstandMs = q.abstandMs == 0 ? ErsterVersuchMs : qMin(2 * q.abstandMs, LetzterAbstandMs);
    q.naechsterVersuch = jetzt + q.abstandMs;
    qCInfo(lcAlerts).noquote() << zielName(ziel) << "not reached:" << ergebnis.antwort << "- next try in"
                               << q.abstandMs / 1000 << "s";
    if (q.grund != ergebnis.antwort) {
        q.grund = ergebnis.antwort;
        emit v.zustellungGeaendert();
    }
}

void AlertVerteiler::Intern::merkeStand(const WarteEintrag &w, int z, const Stand &stand)
{
    if (w.alarme.isEmpty())
        return;
    for (qint64 alarm : w.alarme) {
        const AlarmSchluessel k{w.e.controller, w.e.owd, w.e.kanal, alarm};
        auto it = staende.find(k);
        if (it == staende.end()) {
            it = staende.emplace(k, std::array<Stand, AnzahlZiele>{}).first;
            standReihe.push_back(k);
            while (standReihe.size() > MaxAlarme) {
                staende.erase(standReihe.front());
                standReihe.pop_front();
            }
        }
        it->second[z] = stand;
    }
    emit v.zustellungGeaendert();
}

void AlertVerteiler::Intern::sichere()
{
    if (datei.isEmpty())
        return;
    const bool ok = schreibeWarteDatei(datei, schlangen, gemeldet);
    if (!ok && !schreibfehler)
        qCWarning(lcAlerts).noquote() << "alert queue file" << datei << "cannot be written; waiting alerts live in memory only";
    schreibfehler = !ok;
}

} // namespace velquor::alerts
