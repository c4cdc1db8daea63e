/*
 * Turns a snapshot of the controllers into the JSON texts the web view sends. baueJson writes them
 * back into the snapshot itself: first the values and alarms of each controller, then from those
 * values the combined text, and last the live stream event that wraps it. The snapshot's data must
 * be complete before that call, and a later change shows only after another one. A WebLage is
 * itself the first controller, with the others in weitere, and the lookups here keep to that
 * order. The history series takes a separate path through reiheJson, which returns its text and
 * stores nothing.
 */
#include "web/logic/WebLage.h"
#include "core/logic/Aussenzahlen.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace velquor::web {

namespace {

// JSON has no NaN or infinity, so these become null just like a missing value.
QJsonValue zahlOderNull(const std::optional<double> &w)
{
    return w && std::isfinite(*w) ? QJsonValue(kurzeGleitzahl(*w)) : QJsonValue(QJsonValue::Null);
}

QJsonObject kanalJson(const WebKanal &k)
{
    QJsonObject o{{QStringLiteral("channel"), k.kanal},
                  {QStringLiteral("column"), k.spalte},
                  {QStringLiteral("caption"), k.beschriftung},
                  {QStringLiteral("kind"), k.art},
                  {QStringLiteral("value"), zahlOderNull(k.wert)},
                  {QStringLiteral("text"), k.text},
                  {QStringLiteral("unit"), k.einheit},
                  {QStringLiteral("alarm"), k.alarm}};
    // The key is left out when the channel has no inputs, so readers must not expect an empty
    // array.
    if (!k.eingaenge.isEmpty()) {
        QJsonArray e;
        for (const WebEingang &i : k.eingaenge)
            e.append(QJsonObject{{QStringLiteral("name"), i.name}, {QStringLiteral("on"), i.an}});
        o.insert(QStringLiteral("inputs"), e);
    }
    return o;
}

// Compact output holds no line breaks, and those inside strings are escaped. The event built in
// baueJson depends on this.
QByteArray kompakt(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

// Always UTC: 0 gives 1970-01-01T00:00:00Z, and with mitMs 1970-01-01T00:00:00.000Z.
QString isoZeit(qint64 ms, bool mitMs)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(mitMs ? Qt::ISODateWithMs : Qt::ISODate);
}

// The pointers lead into this object and its list weitere, so they hold only while both live and
// the list is unchanged.
QList<const WebController *> WebLage::controllers() const
{
    QList<const WebController *> alle{this};
    for (const WebController &c : weitere)
        alle.append(&c);
    return alle;
}

// No key means this object's own controller, while a key that matches nothing gives null, which
// the caller must check. If two share a key the first wins, the own one before the others.
const WebController *WebLage::finde(const std::optional<QString> &key) const
{
    if (!key)
        return this;
    for (const WebController *c : controllers())
        if (c->controller == *key)
            return c;
    return nullptr;
}

namespace {

QJsonObject werteObjekt(const WebController &c, qint64 zeitMs, bool loginNoetig)
{
    QJsonArray geraete;
    for (const WebGeraet &g : c.geraete) {
        QJsonArray kanaele;
        for (const WebKanal &k : g.kanaele)
            kanaele.append(kanalJson(k));
        geraete.append(QJsonObject{{QStringLiteral("owd"), g.owd},
                                   {QStringLiteral("name"), g.name},
                                   {QStringLiteral("model"), g.modell},
                                   {QStringLiteral("stale"), g.stale},
                                   {QStringLiteral("channels"), kanaele}});
    }
    // A negative time stands for no value yet and gives null. Otherwise the age is in seconds:
    // zeitMs 10500 and a last value at 8000 give 2.5. A value stamped later than the snapshot
    // counts as 0, never as a negative age.
    const QJsonValue alter = c.letzterWertMs < 0
        ? QJsonValue(QJsonValue::Null)
        : QJsonValue(double(qMax<qint64>(0, zeitMs - c.letzterWertMs)) / 1000.0);
    QJsonObject o{{QStringLiteral("controller"), c.controller},
                  {QStringLiteral("linkUp"), c.linkOffen},
                  {QStringLiteral("lastDataAgeSeconds"), alter},
                  {QStringLiteral("time"), isoZeit(zeitMs)},
                  {QStringLiteral("alarmsActive"), c.alarmeAktiv},
                  {QStringLiteral("alarmsUnacknowledged"), c.alarmeUnquittiert},
                  {QStringLiteral("login"),
                   QJsonObject{{QStringLiteral("required"), loginNoetig}, {QStringLiteral("loggedIn"), loginNoetig}}},
                  {QStringLiteral("devices"), geraete}};
    if (!c.name.isEmpty())
        o.insert(QStringLiteral("name"), c.name);
    return o;
}

// Lists ended alarms as well as active ones, in the order they are kept. A negative bisMs marks
// one that still lasts: cleared is then null and active true.
QJsonArray alarmListe(const WebController &c)
{
    QJsonArray alarme;
    for (const WebAlarm &a : c.alarme)
        alarme.append(QJsonObject{
            {QStringLiteral("owd"), a.owd},
            {QStringLiteral("column"), a.spalte},
            {QStringLiteral("channel"), a.kanal},
            {QStringLiteral("device"), a.geraet},
            {QStringLiteral("caption"), a.beschriftung},
            {QStringLiteral("text"), a.text},
            {QStringLiteral("unit"), a.einheit},
            {QStringLiteral("detail"), a.detail},
            {QStringLiteral("raised"), isoZeit(a.seitMs)},
            {QStringLiteral("cleared"), a.bisMs < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(isoZeit(a.bisMs))},
            {QStringLiteral("active"), a.bisMs < 0},
            {QStringLiteral("acknowledged"), a.quittiert},
            {QStringLiteral("delivery"), a.zustellung}});
    return alarme;
}

} // namespace

void baueJson(WebLage &lage, bool loginNoetig)
{
    // Targets that are switched off are left out; with none on, the array is empty, not null.
    QJsonArray ziele;
    for (const WebAlertZiel &z : lage.alertZiele)
        if (z.an)
            ziele.append(QJsonObject{{QStringLiteral("target"), z.name},
                                     {QStringLiteral("waiting"), z.wartend},
                                     {QStringLiteral("failures"), double(z.fehler)},
                                     {QStringLiteral("failing"), z.stoerung}});
    // The long-term storage, while an address is set.
    const auto zeitOderNichts = [](qint64 ms) { return ms < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(isoZeit(ms)); };
    // Null tells the reader that storage is off, as opposed to on with nothing waiting. The
    // counters pass through double, which is exact for whole numbers up to 2^53.
    const QJsonValue speicher = !lage.influxAn ? QJsonValue(QJsonValue::Null)
        : QJsonValue(QJsonObject{{QStringLiteral("waiting"), double(lage.influxWartend)},
                                 {QStringLiteral("oldestWaiting"), zeitOderNichts(lage.influxAeltesterMs)},
                                 {QStringLiteral("lastSuccess"), zeitOderNichts(lage.influxLetzterErfolgMs)},
                                 {QStringLiteral("failures"), double(lage.influxFehler)},
                                 {QStringLiteral("failing"), lage.influxStoerung}});

    QJsonArray alle;
    // Keeps each values object in alle as well, so the combined text needs no second build.
    // Targets and storage belong to the whole snapshot and are repeated alike in every
    // controller's alarms.
    const auto fuelle = [&](WebController &c) {
        const QJsonObject werte = werteObjekt(c, lage.zeitMs, loginNoetig);
        c.werteJson = kompakt(werte);
        alle.append(werte);
        c.alarmeJson = kompakt(QJsonObject{{QStringLiteral("alarms"), alarmListe(c)},
                                           {QStringLiteral("alerts"), ziele},
                                           {QStringLiteral("storage"), speicher},
                                           {QStringLiteral("active"), c.alarmeAktiv},
                                           {QStringLiteral("unacknowledged"), c.alarmeUnquittiert},
                                           {QStringLiteral("canAcknowledge"), loginNoetig}});
    };
    // Must come before the loop: alle.first() below is taken to be the own controller.
    fuelle(lage);
    for (WebController &c : lage.weitere)
        fuelle(c);
    if (lage.weitere.isEmpty()) {
        lage.alleWerteJson = lage.werteJson;
    } else {
        // The top level keeps the shape of a single controller's values, so a reader that knows
        // only one still works. The added array holds all of them, the own one again included: two
        // in weitere make three entries.
        QJsonObject o = alle.first().toObject();
        o.insert(QStringLiteral("controllers"), alle);
        lage.alleWerteJson = kompakt(o);
    }
    // The blank line ends the event. One data line is enough only because the JSON has no line
    // breaks.
    lage.ereignis = "event: values\ndata: " + lage.alleWerteJson + "\n\n";
}

// Each point carries its time twice: t = 1500 gives 1970-01-01T00:00:01.500Z and the number 1500.
// A point without a value stays in the list as null, so gaps remain visible.
QByteArray reiheJson(const WebReihe &r, bool loginNoetig)
{
    QJsonArray punkte;
    for (const WebReihe::Punkt &p : r.punkte) {
        QJsonObject o{{QStringLiteral("t"), isoZeit(p.t, true)},
                      {QStringLiteral("ms"), double(p.t)},
                      {QStringLiteral("value"), zahlOderNull(p.wert)}};
        // Left out when the point has no lower bound, and null when there is one that isn't
        // finite; the upper bound follows the same rule.
        if (p.lo)
            o.insert(QStringLiteral("min"), zahlOderNull(p.lo));
        if (p.hi)
            o.insert(QStringLiteral("max"), zahlOderNull(p.hi));
        punkte.append(o);
    }
    // Unlike the points, from and to are written in whole seconds, their milliseconds cut off.
    return kompakt(QJsonObject{{QStringLiteral("owd"), r.owd},
                               {QStringLiteral("channel"), r.kanal},
                               {QStringLiteral("caption"), r.beschriftung},
                               {QStringLiteral("device"), r.geraet},
                               {QStringLiteral("unit"), r.einheit},
                               {QStringLiteral("from"), isoZeit(r.vonMs)},
                               {QStringLiteral("to"), isoZeit(r.bisMs)},
                               {QStringLiteral("resolution"), r.aufloesung},
                               {QStringLiteral("loginRequired"), loginNoetig},
                               {QStringLiteral("points"), punkte}});
}

} // namespace velquor::web
