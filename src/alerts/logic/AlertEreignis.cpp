/*
 * Turns an alert event into what people and programs read, and into the JSON kept in the queue
 * file and back. titel() and text() build English wording from the fields that are set, and json()
 * puts both into the webhook's document. speichern() and laden() form a second, separate format
 * with its own keys, so a field added to one must be added to the other. Both formats take the
 * event's name from one table. Nothing here keeps state between calls.
 */
#include "alerts/logic/AlertEreignis.h"

#include <QDateTime>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>
#include <array>
#include <cmath>

namespace velquor::alerts {

namespace {

struct ArtEintrag {
    EreignisArt art;
    const char *name;
};

// These strings go out in the webhook and are stored in the queue file. If one is renamed, laden()
// rejects the entries saved under the old name.
constexpr std::array<ArtEintrag, 8> arten{{
    {EreignisArt::AlarmRaised, "alarm_raised"},
    {EreignisArt::AlarmCleared, "alarm_cleared"},
    {EreignisArt::LinkLost, "link_lost"},
    {EreignisArt::LinkBack, "link_back"},
    {EreignisArt::Stale, "stale"},
    {EreignisArt::Fresh, "fresh"},
    {EreignisArt::HistoryFailing, "history_failing"},
    {EreignisArt::HistoryOk, "history_ok"},
}};

// Numbers in the message as the user reads them: no trailing zeros, the user's decimal sign.
QString zahl(double v)
{
    // 'f' keeps large values out of exponent notation, and the shortest form still reads back as
    // the same double: 45.0 gives "45", 21.5 gives "21.5" or "21,5".
    return QLocale().toString(v, 'f', QLocale::FloatingPointShortest);
}

QString mitEinheit(const QString &zahlText, const QString &einheit)
{
    return einheit.isEmpty() ? zahlText : zahlText + u' ' + einheit;
}

} // namespace

QString artName(EreignisArt art)
{
    for (const ArtEintrag &a : arten)
        if (a.art == art)
            return QString::fromLatin1(a.name);
    return QString();
}

std::optional<EreignisArt> artAusName(const QString &name)
{
    for (const ArtEintrag &a : arten)
        if (name == QLatin1String(a.name))
            return a.art;
    // laden() drops the whole entry on this. The comparison is exact, so "Stale" does not match
    // "stale".
    return std::nullopt;
}

QString zielName(Ziel z)
{
    switch (z) {
    case Ziel::Ntfy:
        return QStringLiteral("ntfy");
    case Ziel::Webhook:
        return QStringLiteral("webhook");
    case Ziel::Mail:
        return QStringLiteral("mail");
    }
    return QString();
}

bool AlertEreignis::hohePrioritaet() const
{
    // Must come before the switch: a test event keeps the default art, AlarmRaised, which would
    // count as high.
    if (test)
        return false; // a test should not wake anybody
    switch (art) {
    case EreignisArt::AlarmRaised:
    case EreignisArt::LinkLost:
    case EreignisArt::Stale:
    case EreignisArt::HistoryFailing:
        return true;
    // A new kind of event goes out with default priority until it is listed above.
    default:
        return false;
    }
}

namespace {

QString geraetText(const AlertEreignis &e)
{
    // Number and name together: owd 3 with "Boiler" gives "OWD 3 Boiler", without a name "OWD 3",
    // and neither gives an empty string.
    QString t = e.owd > 0 ? QStringLiteral("OWD %1").arg(e.owd) : QString();
    if (!e.geraet.isEmpty())
        t = t.isEmpty() ? e.geraet : t + u' ' + e.geraet;
    return t;
}

// "Boiler Temperature" for the title; the number where there are no names.
QString kurzName(const AlertEreignis &e, bool mitKanal)
{
    // Here the name replaces the number, where geraetText() shows both: owd 3, "Boiler" and an
    // unnamed channel 2 give "Boiler channel 2".
    QStringList teile;
    if (!e.geraet.isEmpty())
        teile << e.geraet;
    else if (e.owd > 0)
        teile << QStringLiteral("OWD %1").arg(e.owd);
    if (mitKanal) {
        if (!e.name.isEmpty())
            teile << e.name;
        else if (e.kanal > 0)
            teile << QStringLiteral("channel %1").arg(e.kanal);
    }
    return teile.join(u' ');
}

QString controllerText(const AlertEreignis &e)
{
    // A name equal to the key is skipped, or the message would read "controller X (X)".
    if (!e.controllerName.isEmpty() && e.controllerName != e.controller)
        return e.controller.isEmpty() ? QStringLiteral("controller ") + e.controllerName
                                      : QStringLiteral("controller %1 (%2)").arg(e.controllerName, e.controller);
    return e.controller.isEmpty() ? QStringLiteral("the controller") : QStringLiteral("controller ") + e.controller;
}

QString wertAnzeige(const AlertEreignis &e)
{
    // wertText already carries its unit, so einheit is added only to the bare number. An empty
    // result makes text() leave the value out.
    if (!e.wertText.isEmpty())
        return e.wertText;
    return e.wert ? mitEinheit(zahl(*e.wert), e.einheit) : QString();
}

QString mitLeerzeichen(const QString &vorne, const QString &hinten)
{
    return hinten.isEmpty() ? vorne : vorne + u' ' + hinten;
}

// The title as with one controller.
QString titelOhneController(const AlertEreignis &e)
{
    // Checked before art, which says AlarmRaised for a test message too.
    if (e.test)
        return QStringLiteral("VELQUOR TEST MESSAGE");
    switch (e.art) {
    case EreignisArt::AlarmRaised:
        return mitLeerzeichen(e.wiederholung ? QStringLiteral("STILL ALARM") : QStringLiteral("ALARM"), kurzName(e, true));
    case EreignisArt::AlarmCleared:
        return mitLeerzeichen(QStringLiteral("ALARM CLEARED"), kurzName(e, true));
    case EreignisArt::LinkLost:
        return QStringLiteral("CONTROLLER LINK LOST");
    case EreignisArt::LinkBack:
        return QStringLiteral("CONTROLLER LINK BACK");
    case EreignisArt::Stale:
        return mitLeerzeichen(QStringLiteral("NO DATA FROM"), kurzName(e, false));
    case EreignisArt::Fresh:
        return mitLeerzeichen(QStringLiteral("DATA AGAIN FROM"), kurzName(e, false));
    case EreignisArt::HistoryFailing:
        return QStringLiteral("HISTORY RECORDING FAILING");
    case EreignisArt::HistoryOk:
        return QStringLiteral("HISTORY RECORDING WORKS AGAIN");
    }
    return QString();
}

} // namespace

QString AlertEreignis::titel() const
{
    const QString t = titelOhneController(*this);
    // The check for an empty t keeps an event without a title from becoming just " - House 2".
    return controllerName.isEmpty() || t.isEmpty() ? t : t + QStringLiteral(" - ") + controllerName;
}

QString AlertEreignis::text(const QTimeZone &zone) const
{
    // zeitMs counts in UTC; zone only decides how it is shown. The format is fixed, while the
    // numbers below follow the user's locale.
    const QString zeit = QDateTime::fromMSecsSinceEpoch(zeitMs, zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString ctrl = controllerText(*this);
    const QString geraetUndCtrl = mitLeerzeichen(geraetText(*this), QStringLiteral("on ") + ctrl);
    const QString kanalName = !name.isEmpty() ? name : kanal > 0 ? QStringLiteral("channel %1").arg(kanal) : QString();
    // With name "Temperature", owd 3, device "Boiler" and controller key A1 this gives
    // "Temperature of OWD 3 Boiler on controller A1".
    const QString wo = kanalName.isEmpty() ? geraetUndCtrl : kanalName + QStringLiteral(" of ") + geraetUndCtrl;
    const QString wertT = wertAnzeige(*this);
    // Tests whether a limit is present, not its value, so a limit of 0 is still named.
    const QString grenzeT = grenze ? QStringLiteral("limit ") + mitEinheit(zahl(*grenze), einheit) : QString();

    QString satz;
    if (test) {
        satz = controller.isEmpty() ? QStringLiteral("A test message from Velquor at %1").arg(zeit)
                                    : QStringLiteral("A test message from Velquor for %1 at %2").arg(ctrl, zeit);
    } else {
        switch (art) {
        case EreignisArt::AlarmRaised:
            // With value 92, limit 90 and unit °C the sentence runs "Alarm: ... is 92 °C (limit 90
            // °C) since ...". A missing value or limit drops just its own part.
            satz = (wiederholung ? QStringLiteral("Still in alarm: ") : QStringLiteral("Alarm: ")) + wo;
            if (!wertT.isEmpty())
                satz += QStringLiteral(" is ") + wertT;
            if (!grenzeT.isEmpty())
                satz += QStringLiteral(" (") + grenzeT + u')';
            satz += QStringLiteral(" since ") + zeit;
            break;
        case EreignisArt::AlarmCleared: {
            satz = QStringLiteral("Alarm cleared: ") + wo + QStringLiteral(" at ") + zeit;
            // Collected first, so that one bracket holds whichever parts exist: "(value 85 °C,
            // limit 90 °C)" or "(limit 90 °C)".
            QStringList klammer;
            if (!wertT.isEmpty())
                klammer << QStringLiteral("value ") + wertT;
            if (!grenzeT.isEmpty())
                klammer << grenzeT;
            if (!klammer.isEmpty())
                satz += QStringLiteral(" (") + klammer.join(QStringLiteral(", ")) + u')';
            break;
        }
        case EreignisArt::LinkLost:
            // Both arguments go into one arg() call: chained calls would replace a "%2" that
            // happens to stand in the controller's name.
            satz = QStringLiteral("The link to %1 is lost since %2").arg(ctrl, zeit);
            break;
        case EreignisArt::LinkBack:
            satz = QStringLiteral("The link to %1 is back since %2").arg(ctrl, zeit);
            break;
        case EreignisArt::Stale:
            satz = QStringLiteral("No data from %1 since %2").arg(geraetUndCtrl, zeit);
            break;
        case EreignisArt::Fresh:
            satz = QStringLiteral("Data again from %1 since %2").arg(geraetUndCtrl, zeit);
            break;
        case EreignisArt::HistoryFailing:
            satz = QStringLiteral("The history recording on %1 is failing since %2").arg(ctrl, zeit);
            break;
        case EreignisArt::HistoryOk:
            satz = QStringLiteral("The history recording on %1 works again since %2").arg(ctrl, zeit);
            break;
        }
    }
    // An event that stands for itself alone has anzahl 1 and gets no count.
    if (anzahl > 1)
        satz += QStringLiteral(" (%1 times in the last minute)").arg(anzahl);
    if (!detail.isEmpty())
        satz += QStringLiteral(": ") + detail;
    // detail may bring its own full stop, which is then not doubled.
    if (!satz.endsWith(u'.'))
        satz += u'.';
    return satz;
}

QJsonObject AlertEreignis::json(const QTimeZone &zone) const
{
    QJsonObject o;
    // A test is told apart by "test" here, since its art would claim a raised alarm.
    o.insert(QStringLiteral("event"), test ? QStringLiteral("test") : artName(art));
    if (!controller.isEmpty())
        o.insert(QStringLiteral("controller"), controller);
    if (!controllerName.isEmpty())
        o.insert(QStringLiteral("controller_name"), controllerName);
    if (owd > 0)
        o.insert(QStringLiteral("owd"), owd);
    if (!geraet.isEmpty())
        o.insert(QStringLiteral("device"), geraet);
    if (kanal > 0)
        o.insert(QStringLiteral("channel"), kanal);
    if (!name.isEmpty())
        o.insert(QStringLiteral("name"), name);
    // Presence decides, so a measured 0 is sent while an unknown value leaves the key out.
    if (wert)
        o.insert(QStringLiteral("value"), *wert);
    if (!einheit.isEmpty())
        o.insert(QStringLiteral("unit"), einheit);
    if (grenze)
        o.insert(QStringLiteral("limit"), *grenze);
    // Always UTC, whatever zone the text uses; Qt::ISODate drops the milliseconds.
    o.insert(QStringLiteral("time"), QDateTime::fromMSecsSinceEpoch(zeitMs).toUTC().toString(Qt::ISODate));
    o.insert(QStringLiteral("title"), titel());
    // Has to be inserted before "message", which copies it out of o.
    o.insert(QStringLiteral("text"), text(zone));
    // Gotify's message API takes the same document: it needs "message" and reads "priority".
    o.insert(QStringLiteral("message"), o.value(QStringLiteral("text")));
    o.insert(QStringLiteral("priority"), hohePrioritaet() ? 8 : 5);
    if (anzahl > 1)
        o.insert(QStringLiteral("count"), anzahl);
    if (wiederholung)
        o.insert(QStringLiteral("repeat"), true);
    return o;
}

QJsonObject AlertEreignis::speichern() const
{
    QJsonObject o;
    // The real art is stored even for a test, whose flag has its own key below. Keys differ from
    // json(), such as "kanal" for "channel".
    o.insert(QStringLiteral("event"), artName(art));
    o.insert(QStringLiteral("controller"), controller);
    if (!controllerName.isEmpty())
        o.insert(QStringLiteral("controllerName"), controllerName);
    o.insert(QStringLiteral("owd"), owd);
    o.insert(QStringLiteral("kanal"), kanal);
    o.insert(QStringLiteral("geraet"), geraet);
    o.insert(QStringLiteral("name"), name);
    // Without the key laden() leaves the optional empty, so "no value" and 0 stay distinct in the
    // file.
    if (wert)
        o.insert(QStringLiteral("wert"), *wert);
    o.insert(QStringLiteral("wertText"), wertText);
    o.insert(QStringLiteral("einheit"), einheit);
    if (grenze)
        o.insert(QStringLiteral("grenze"), *grenze);
    // JSON numbers are doubles; laden() accepts times only up to the size a double holds exactly.
    o.insert(QStringLiteral("zeitMs"), double(zeitMs));
    o.insert(QStringLiteral("alarmMs"), double(alarmMs));
    o.insert(QStringLiteral("anzahl"), anzahl);
    o.insert(QStringLiteral("detail"), detail);
    o.insert(QStringLiteral("wiederholung"), wiederholung);
    o.insert(QStringLiteral("test"), test);
    if (!seite.isEmpty())
        o.insert(QStringLiteral("seite"), seite);
    return o;
}

namespace {

// Every reader leaves the target alone when the key is missing and fails on a wrong type, so a
// file written by an older version still loads but garbage does not.
bool liesText(const QJsonObject &o, const char *k, QString &ziel)
{
    // A missing key reads as undefined. A JSON null is present but no string, so it fails below.
    const QJsonValue v = o.value(QLatin1String(k));
    if (v.isUndefined())
        return true;
    if (!v.isString())
        return false;
    ziel = v.toString();
    return true;
}

bool liesGanz(const QJsonObject &o, const char *k, qint64 min, qint64 max, qint64 &ziel)
{
    const QJsonValue v = o.value(QLatin1String(k));
    if (v.isUndefined())
        return true;
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // The range is checked before the cast, because converting a double that does not fit into
    // qint64 is undefined. 3.5 fails on floor().
    if (!std::isfinite(d) || std::floor(d) != d || d < double(min) || d > double(max))
        return false;
    ziel = qint64(d);
    return true;
}

bool liesGanz(const QJsonObject &o, const char *k, int min, int max, int &ziel)
{
    // Starts from the present value, so a missing key hands it back unchanged: without "anzahl" it
    // stays 1.
    qint64 z = ziel;
    if (!liesGanz(o, k, qint64(min), qint64(max), z))
        return false;
    // Cannot overflow: the range checked above was given as int.
    ziel = int(z);
    return true;
}

bool liesZahl(const QJsonObject &o, const char *k, std::optional<double> &ziel)
{
    const QJsonValue v = o.value(QLatin1String(k));
    // Null counts as missing here, unlike in the other readers: Qt writes a NaN or infinite double
    // to JSON text as null.
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isDouble())
        return false;
    ziel = v.toDouble();
    return true;
}

bool liesWahr(const QJsonObject &o, const char *k, bool &ziel)
{
    const QJsonValue v = o.value(QLatin1String(k));
    if (v.isUndefined())
        return true;
    if (!v.isBool())
        return false;
    ziel = v.toBool();
    return true;
}

} // namespace

std::optional<AlertEreignis> AlertEreignis::laden(const QJsonObject &o)
{
    // The one key that must be there; a missing one is undefined and therefore no string.
    const QJsonValue artWert = o.value(QStringLiteral("event"));
    if (!artWert.isString())
        return std::nullopt;
    const std::optional<EreignisArt> a = artAusName(artWert.toString());
    if (!a)
        return std::nullopt;
    // Starts with the struct's defaults, which remain for each key the object lacks.
    AlertEreignis e;
    e.art = *a;
    // Times as JSON numbers are exact up to 2^53 ms, far beyond any date that matters.
    constexpr qint64 maxMs = qint64(1) << 53;
    // The chain stops at the first bad field, and the half-filled event is then discarded. anzahl
    // starts at 1 because a message stands for at least one event.
    const bool ok = liesText(o, "controller", e.controller) && liesText(o, "controllerName", e.controllerName) && liesGanz(o, "owd", 0, 1 << 20, e.owd)
        && liesGanz(o, "kanal", 0, 1 << 20, e.kanal) && liesText(o, "geraet", e.geraet) && liesText(o, "name", e.name)
        && liesZahl(o, "wert", e.wert) && liesText(o, "wertText", e.wertText) && liesText(o, "einheit", e.einheit)
        && liesZahl(o, "grenze", e.grenze) && liesGanz(o, "zeitMs", -maxMs, maxMs, e.zeitMs)
        && liesGanz(o, "alarmMs", -maxMs, maxMs, e.alarmMs) && liesGanz(o, "anzahl", 1, 1 << 30, e.anzahl)
        && liesText(o, "detail", e.detail) && liesWahr(o, "wiederholung", e.wiederholung) && liesWahr(o, "test", e.test)
        && liesText(o, "seite", e.seite);
    if (!ok)
        return std::nullopt;
    return e;
}

} // namespace velquor::alerts
