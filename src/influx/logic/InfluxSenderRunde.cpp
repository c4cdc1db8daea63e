// The worker's steps: reading a batch from the history, writing it as lines, sending it and
// taking the answer.
#include "influx/logic/InfluxLog.h"
#include "influx/logic/InfluxSender.h"
#include "influx/logic/InfluxSenderArbeit.h"
#include "influx/logic/InfluxStand.h"
#include "influx/logic/Zeilenprotokoll.h"

#include <QDateTime>
#include <limits>
#include <set>

namespace velquor::influx {

using historie::Lesestand;
using historie::Rohpunkt;

namespace {
constexpr qint64 Immer = std::numeric_limits<qint64>::max();
constexpr qint64 NamenMs = 5000;    // the history's names read anew
constexpr qint64 VerlustMs = 60000;

qint64 jetzt()
{
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace


std::unique_ptr<InfluxSender::Arbeit> InfluxSender::neueArbeit()
{
    return std::make_unique<Arbeit>();
}

void InfluxSender::neuAnfangen(Arbeit &w, const InfluxEinstellungen &e, const QString &historie, const QString &ordner)
{
    w.e = e;
    w.historie = historie;
    w.ordner = ordner;
    w.nl.reset();
    w.stand.reset();
    w.verlaeufe.clear();
    w.ohneNamenSeit.clear();
    w.koepfe.clear();
    w.wartenMs = 0;
    w.gestoppt = w.stoert = false;
    w.gezaehlt = w.verlustGeprueft = w.namenGelesen = 0;
    // The stand belongs to the target and the controller: the file name holds both.
    w.standPfad = InfluxStand::datei(ordner, e.Url, historie);
}

bool InfluxSender::gestoppt(const Arbeit &w)
{
    return w.gestoppt;
}

void InfluxSender::setzeArbeitsnamen(Arbeit &w, const Kanalnamen &n)
{
    w.namen = n;
}

void InfluxSender::zaehle(Arbeit &w)
{
    const InfluxStand &s = *w.stand;
    historie::Wartend a = w.nl->zaehle(s.luecke, s.split.value_or(Immer));
    if (s.split) {
        const historie::Wartend b = w.nl->zaehle(s.live, Immer);
        a.anzahl += b.anzahl;
        if (a.aeltestes < 0)
            a.aeltestes = b.aeltestes;
    }
    w.gezaehlt = jetzt();
    melde([&](InfluxLage &l) {
        l.wartend = a.anzahl;
        l.aeltesterMs = a.aeltestes;
    });
}

const historie::Namensverlauf &InfluxSender::verlauf(Arbeit &w, int serie)
{
    auto it = w.verlaeufe.find(serie);
    if (it == w.verlaeufe.end()) {
        it = w.verlaeufe.emplace(serie, w.nl->namen(serie)).first;
        if (it->second.meta.empty()) {
            // Not kept: asked again next time.
            static thread_local historie::Namensverlauf leer;
            w.verlaeufe.erase(it);
            return leer;
        }
    }
    return it->second;
}

int InfluxSender::runde(Arbeit &w)
{
    const qint64 t = jetzt();
    if (!w.stand) {
        w.stand = InfluxStand::lese(w.standPfad);
        if (!w.stand) {
            // A first start with this target: from SendFrom on.
            w.stand = InfluxStand{};
            w.stand->luecke.ab = w.e.sendeAb(t);
            if (!w.stand->schreibe(w.standPfad))
                qCWarning(influxLog).noquote() << "the stand cannot be written:" << w.standPfad;
        }
    }
    if (!w.nl || !w.nl->offen()) {
        w.nl = std::make_unique<historie::Nachlese>(w.historie);
        w.geoeffnet = t;
        if (!w.nl->offen())
            return m_takt.pruefMs; // no history yet
    }
    InfluxStand &s = *w.stand;

    if (t - w.verlustGeprueft >= VerlustMs) {
        w.verlustGeprueft = t;
        std::map<int, qint64> neu;
        if (const quint64 n = w.nl->verloren(s.luecke, &neu)) {
            qCWarning(influxLog) << n << "values were dropped by the history before they could be sent";
            for (const auto &[serie, bis] : neu)
                s.luecke.serien[serie] = bis;
            s.schreibe(w.standPfad);
            melde([&](InfluxLage &l) { l.verloren += n; });
        }
    }
    if (t - w.namenGelesen >= NamenMs) {
        w.namenGelesen = t;
        w.verlaeufe.clear();
    }
    // The recorder writes a channel's names a moment after its first values: those values wait
    // for them (for a while), so a series does not begin without its device and name.
    std::set<int> warten;
    for (const int serie : w.nl->serienKurz()) {
        if (!verlauf(w, serie).meta.empty()) {
            w.ohneNamenSeit.erase(serie);
            continue;
        }
        const qint64 seit = w.ohneNamenSeit.try_emplace(serie, t).first->second;
        if (t - seit < m_takt.namenWartenMs)
            warten.insert(serie);
    }

    std::vector<Rohpunkt> p;
    Lesestand *ziel = &s.luecke;
    if (s.split) {
        // The live values first, then a batch of the gap.
        p = w.nl->lese(s.live, Immer, m_takt.maxPunkte, warten);
        ziel = &s.live;
        if (p.empty()) {
            p = w.nl->lese(s.luecke, *s.split, m_takt.maxPunkte, warten);
            ziel = &s.luecke;
            // Joined once the gap is sent, and only then: a series waiting for its names has
            // not sent its part yet.
            if (p.empty() && warten.empty() && t > *s.split + m_takt.zusammenMs) {
                s.luecke = s.live;
                s.split.reset();
                s.live = {};
                s.schreibe(w.standPfad);
                return 0;
            }
        }
    } else {
        p = w.nl->lese(s.luecke, Immer, m_takt.maxPunkte, warten);
        if (!p.empty() && p.front().t < t - m_takt.backlogMs) {
            // A backlog: the values from a little before now on go their own way.
            const qint64 split = t - m_takt.backlogMs / 2;
            s.split = split;
            s.live = {};
            s.live.ab = split;
            for (const auto &[serie, bis] : s.luecke.serien)
                if (bis > split)
                    s.live.serien[serie] = bis;
            s.schreibe(w.standPfad);
            p = w.nl->lese(s.luecke, split, m_takt.maxPunkte, warten);
        }
    }
    if (p.empty()) {
        if (t - w.gezaehlt >= m_takt.zaehlenMs)
            zaehle(w);
        // A history deleted by the user or moved aside as damaged starts a new file under the
        // same name: opened anew now and then while nothing comes.
        if (t - w.geoeffnet >= m_takt.neuOeffnenMs)
            w.nl.reset();
        return m_takt.pruefMs;
    }
    return sende(w, p, *ziel);
}

QByteArray InfluxSender::zeilen(Arbeit &w, std::vector<Rohpunkt> &punkte)
{
    QByteArray body;
    body.reserve(qsizetype(punkte.size()) * 120);
    for (size_t i = 0; i < punkte.size(); ++i) {
        const Rohpunkt &r = punkte[i];
        const historie::Metadaten &m = verlauf(w, r.serie).bei(r.t);
        const int owd = historie::serieOwd(r.serie);
        const QString messung = messungFuer(w.namen.messung.value(r.serie));
        const QString &rom = owd >= 1 && owd <= 30 ? w.namen.rom[size_t(owd)] : w.namen.rom[0];
        Arbeit::Kopf &k = w.koepfe[r.serie];
        if (k.text.isEmpty() || k.messung != messung || k.geraet != m.name || k.name != m.beschriftung || k.rom != rom
            || k.controller != w.namen.controller) {
            k = {messung, m.name, m.beschriftung, rom, w.namen.controller, {}};
            k.text = kopf(Punkt{messung,
                                {{QStringLiteral("channel"), QString::number(historie::serieKanal(r.serie))},
                                 {QStringLiteral("controller"), w.namen.controller},
                                 {QStringLiteral("device"), m.name},
                                 {QStringLiteral("name"), m.beschriftung},
                                 {QStringLiteral("owd"), QString::number(owd)},
                                 {QStringLiteral("rom"), rom}},
                                0, 0});
        }
        const QByteArray z = zeile(k.text, r.wert, r.t);
        if (i > 0 && body.size() + z.size() + 1 > m_takt.maxBytes) {
            punkte.resize(i); // the rest goes with the next batch
            break;
        }
        body += z;
        body += '\n';
    }
    return body;
}

int InfluxSender::sende(Arbeit &w, std::vector<Rohpunkt> &p, Lesestand &ziel)
{
    const size_t gelesen = p.size();
    const QByteArray body = zeilen(w, p);
    const Antwort a = schreibe(w.e, body, &m_abbruch, m_takt.grenzen);
    if (m_abbruch)
        return 0; // the settings changed or the sender ends: the batch was not taken
    const qint64 t = jetzt();
    auto weiter = [&] {
        ziel.weiter(p);
        if (!w.stand->schreibe(w.standPfad))
            qCWarning(influxLog).noquote() << "the stand cannot be written:" << w.standPfad;
    };
    if (a.ok() || a.status == 400) {
        weiter();
        if (a.ok() && w.stoert)
            qCWarning(influxLog).noquote() << "sending to" << zielText(w.e.Url) << "works again";
        if (a.status == 400)
            qCWarning(influxLog).noquote() << "the server refused a batch of" << p.size()
                                           << "points, which is skipped:" << a.kurz();
        w.stoert = false;
        w.wartenMs = 0;
        const quint64 n = p.size();
        melde([&](InfluxLage &l) {
            if (a.ok()) {
                l.letzterErfolgMs = t;
                l.gesendet += n;
                l.letzterFehler.clear();
            } else {
                ++l.fehler;
                l.letzterFehler = a.kurz();
            }
            l.stoert = false;
            l.wartend = l.wartend > n ? l.wartend - n : 0;
        });
        if (t - w.gezaehlt >= m_takt.zaehlenMs)
            zaehle(w);
        // More waits: a full batch (by count or by size), or an open gap behind the live values.
        const bool mehr = p.size() >= m_takt.maxPunkte || p.size() < gelesen || w.stand->split.has_value();
        return mehr ? 0 : m_takt.pruefMs;
    }
    if (a.status == 401 || a.status == 403) {
        w.gestoppt = true;
        qCWarning(influxLog).noquote() << "the server refused the login; sending stops until the settings change:"
                                       << a.kurz();
        melde([&](InfluxLage &l) {
            ++l.fehler;
            l.gestoppt = l.stoert = true;
            l.letzterFehler = a.kurz();
        });
        zaehle(w);
        return -1;
    }
    if (!w.stoert)
        qCWarning(influxLog).noquote() << "sending to" << zielText(w.e.Url) << "fails:" << a.kurz();
    w.stoert = true;
    w.wartenMs = w.wartenMs == 0 ? m_takt.wartenAbMs : std::min(w.wartenMs * 2, m_takt.wartenBisMs);
    melde([&](InfluxLage &l) {
        ++l.fehler;
        l.stoert = true;
        l.letzterFehler = a.kurz();
    });
    if (t - w.gezaehlt >= m_takt.zaehlenMs)
        zaehle(w);
    return w.wartenMs;
}

} // namespace velquor::influx
