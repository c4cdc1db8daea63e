/*
 * Answers one history request for one channel, as points for a curve or as CSV. webReihe checks in
 * turn that the history file exists, opens and holds the channel, and returns at the first failure
 * with a status that names it. After that it fills in names and unit, which go with both kinds of
 * answer, and then either exports or reads. It works on its arguments and a query object of its
 * own, so calls share no state here.
 */
#include "kern/WebAnbindung.h"

#include "history/logic/CsvExport.h"
#include "history/logic/HistorieAbfrage.h"
#include "web/logic/WebAnfrage.h"

#include <QBuffer>
#include <QFileInfo>

namespace velquor {

namespace {

// Enough points for a phone's or a desktop's width; the history merges longer ranges.
constexpr int Punkte = 1500;

QString aufloesungText(historie::Aufloesung a)
{
    switch (a) {
    case historie::Aufloesung::Roh: return QStringLiteral("raw");
    case historie::Aufloesung::Minute: return QStringLiteral("minute");
    case historie::Aufloesung::Stunde: return QStringLiteral("hour");
    }
    return QStringLiteral("none");
}

} // namespace

web::WebReihe webReihe(const web::HistorieAnfrage &a, const web::WebController &lage)
{
    using Status = web::WebReihe::Status;
    web::WebReihe r;
    r.owd = a.owd;
    r.kanal = a.kanal;
    r.vonMs = a.vonMs;
    r.bisMs = a.bisMs;
    r.aufloesung = QStringLiteral("none");
    if (lage.historieDatei.isEmpty() || !QFileInfo::exists(lage.historieDatei)) {
        r.status = Status::KeineHistorie;
        return r;
    }
    historie::Abfrage q(lage.historieDatei);
    if (!q.offen()) {
        r.status = Status::Fehler;
        r.fehler = q.fehler();
        return r;
    }
    const auto [erstes, letztes] = q.umfang(a.owd, a.kanal);
    // An end before the start is taken as a channel for which this file holds no values.
    if (letztes < erstes) {
        r.status = Status::UnbekannterKanal;
        return r;
    }
    // Names as the file kept them for the end of the range; the unit from the live picture.
    const historie::Metadaten meta = q.namen(a.owd, a.kanal).bei(a.bisMs);
    r.geraet = meta.name;
    r.beschriftung = meta.beschriftung;
    for (const web::WebGeraet &g : lage.geraete)
        if (g.owd == a.owd)
            for (const web::WebKanal &k : g.kanaele)
                if (k.kanal == a.kanal) {
                    // A channel found in the live picture replaces the file's caption and device
                    // name too; one no longer there keeps them and gets no unit.
                    r.einheit = k.einheit;
                    r.beschriftung = k.beschriftung;
                    r.geraet = g.name;
                }

    if (a.csv) {
        historie::ExportAuftrag auftrag;
        auftrag.controller = lage.controller;
        auftrag.von = a.vonMs;
        auftrag.bis = a.bisMs;
        auftrag.kanaele = {{a.owd, a.kanal}};
        // The export writes straight into r.csv; such an answer has no points and keeps the
        // resolution "none".
        QBuffer puffer(&r.csv);
        puffer.open(QIODevice::WriteOnly);
        if (!historie::exportiereCsv(q, auftrag, puffer, &r.fehler))
            r.status = Status::Fehler;
        return r;
    }
    const historie::Reihe s = q.lese(a.owd, a.kanal, a.vonMs, a.bisMs, Punkte);
    if (s.size() > 0)
        r.aufloesung = aufloesungText(s.aufloesung);
    const bool rollup = s.aufloesung != historie::Aufloesung::Roh;
    r.punkte.reserve(qsizetype(s.size()));
    for (size_t i = 0; i < s.size(); ++i) {
        web::WebReihe::Punkt p{s.t[i], s.wert[i], {}, {}};
        // Raw points leave lo and hi unset; minute and hour points carry both, as far as the two
        // arrays reach.
        if (rollup && i < s.lo.size() && i < s.hi.size()) {
            p.lo = s.lo[i];
            p.hi = s.hi[i];
        }
        r.punkte.append(p);
    }
    return r;
}

} // namespace velquor
