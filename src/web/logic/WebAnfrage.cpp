/*
 * Turns the raw text of a request into checked values and keeps no state between calls. The
 * history query is read field by field into one struct, and the first bad field ends the reading
 * with a reason text. Its times go through one reader that brings them to UTC milliseconds. The
 * other functions pick a single value out of a path or header and answer with "/", an empty string
 * or nullopt when the text does not fit.
 */
#include "web/logic/WebAnfrage.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

namespace velquor::web {

namespace {

constexpr qint64 FruehesteMs = 946684800000;  // 2000-01-01
constexpr qint64 SpaetesteMs = 4102444800000; // 2100-01-01

// The whole text must be a number within von..bis, both ends included. A missing parameter arrives
// as an empty string, which toInt refuses, so owd and channel are required.
std::optional<int> ganzzahl(const QString &text, int von, int bis)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < von || n > bis)
        return std::nullopt;
    return n;
}

} // namespace

std::optional<qint64> leseZeit(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 40)
        return std::nullopt;
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    if (!d.isValid())
        return std::nullopt;
    // A time without a zone reads as local time in Qt; here it means UTC.
    if (d.timeSpec() == Qt::LocalTime)
        d = QDateTime(d.date(), d.time(), QTimeZone::utc());
    const qint64 ms = d.toMSecsSinceEpoch();
    // The bounds themselves are accepted: exactly 2100-01-01T00:00:00Z still passes.
    if (ms < FruehesteMs || ms > SpaetesteMs)
        return std::nullopt;
    return ms;
}

std::optional<HistorieAnfrage> leseHistorieAnfrage(const QMap<QString, QString> &p, qint64 jetztMs, QString *fehler)
{
    const auto falsch = [&](const QString &grund) -> std::optional<HistorieAnfrage> {
        if (fehler)
            *fehler = grund;
        return std::nullopt;
    };
    HistorieAnfrage a;
    const std::optional<int> owd = ganzzahl(p.value(QStringLiteral("owd")), 1, 30);
    if (!owd)
        return falsch(QStringLiteral("owd must be 1..30"));
    const std::optional<int> kanal = ganzzahl(p.value(QStringLiteral("channel")), 0, 8);
    if (!kanal)
        return falsch(QStringLiteral("channel must be 0..8"));
    a.owd = *owd;
    a.kanal = *kanal;
    a.bisMs = jetztMs;
    if (p.contains(QStringLiteral("to"))) {
        const std::optional<qint64> bis = leseZeit(p.value(QStringLiteral("to")));
        if (!bis)
            return falsch(QStringLiteral("to is not an ISO 8601 time"));
        a.bisMs = *bis;
    }
    // The default start hangs on the end of the range, not on now: with only
    // to=2027-01-04T00:00:00Z the range begins at 2027-01-03T00:00:00Z.
    a.vonMs = a.bisMs - StandardSpanneMs;
    if (p.contains(QStringLiteral("from"))) {
        const std::optional<qint64> von = leseZeit(p.value(QStringLiteral("from")));
        if (!von)
            return falsch(QStringLiteral("from is not an ISO 8601 time"));
        a.vonMs = *von;
    }
    if (a.vonMs >= a.bisMs)
        return falsch(QStringLiteral("from must lie before to"));
    if (a.bisMs - a.vonMs > LaengsteSpanneMs)
        return falsch(QStringLiteral("the range may span at most 400 days"));
    const QString format = p.value(QStringLiteral("format"), QStringLiteral("json"));
    if (format != QLatin1String("json") && format != QLatin1String("csv"))
        return falsch(QStringLiteral("format must be json or csv"));
    a.csv = format == QLatin1String("csv");
    return a;
}

QString sicheresZiel(const QString &next)
{
    // Browsers read "//host" and "/\host" as another host, so the first slash may not be followed
    // by a second slash or a backslash.
    if (next.size() > 512 || !next.startsWith(u'/') || next.startsWith(QLatin1String("//"))
        || next.startsWith(QLatin1String("/\\")))
        return QStringLiteral("/");
    // Control characters would break a header line the path is put into.
    for (const QChar c : next)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'\\')
            return QStringLiteral("/");
    return next;
}

QString cookieWert(const QString &header, const QString &name)
{
    for (const QString &teil : header.split(u';')) {
        const qsizetype gleich = teil.indexOf(u'=');
        if (gleich < 0)
            continue;
        // The first cookie of that name wins. Only the first "=" splits, so a value such as
        // "abc==" stays whole.
        if (teil.left(gleich).trimmed() == name)
            return teil.mid(gleich + 1).trimmed();
    }
    return QString();
}

std::optional<QString> basicPasswort(const QString &header)
{
    const QString h = header.trimmed();
    if (!h.startsWith(QLatin1String("Basic "), Qt::CaseInsensitive))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(h.mid(6).trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QString paar = QString::fromUtf8(*decoded);
    const qsizetype doppelpunkt = paar.indexOf(u':');
    if (doppelpunkt < 0)
        return std::nullopt;
    // Only the first colon separates, so a password may itself contain colons: "u:a:b" gives
    // "a:b".
    return paar.mid(doppelpunkt + 1);
}

QString statischerName(const QString &pfad)
{
    const QLatin1String vorne("/static/");
    if (!pfad.startsWith(vorne))
        return QString();
    const QString name = pfad.mid(vorne.size());
    if (name.isEmpty() || name.size() > 64 || name.startsWith(u'.'))
        return QString();
    // isLetterOrNumber also accepts letters beyond ASCII, which the 0x80 bound shuts out. A slash
    // does not pass either, so the name cannot lead into another folder.
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'.' && c != u'-' && c != u'_')
            return QString();
    return name;
}

} // namespace velquor::web
