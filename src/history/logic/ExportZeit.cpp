/*
 * Writes a moment as the export's two time columns. schreibe asks versatz for the zone's offset
 * and, if it gets one, formats both columns with datumUhrzeit, the local one by adding the offset
 * and formatting the sum as if it were UTC. Otherwise mitQDateTime makes the text. The kept offset
 * pays off when times come in order, as export rows do within a channel; since schreibe changes
 * it, one object must not be used from two threads at once.
 */
#include "ExportZeit.h"

#include <QDateTime>

namespace velquor::historie {

namespace {

constexpr qint64 StundeMs = 3'600'000;
constexpr qint64 TagMs = 24 * StundeMs;
// 1000-01-01T00:00:00Z and 9999-12-31T23:59:59.999Z.
constexpr qint64 FruehesteMs = -30'610'224'000'000;
constexpr qint64 SpaetesteMs = 253'402'300'799'999;

// Division rounding down, for b > 0. Plain division rounds towards zero and would put -1 ms into
// day 0 instead of day -1.
qint64 abgerundet(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b < 0) ? q - 1 : q;
}

// Takes v from 0 to 99 only; a larger one would give a character that is no digit.
char *zweiStellen(char *p, int v)
{
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
    return p + 2;
}

// "yyyy-MM-dd", sep, "HH:mm:ss.zzz" for ms since the epoch (in the years 1000..9999).
char *datumUhrzeit(char *p, qint64 ms, char trenner)
{
    const qint64 tag = abgerundet(ms, TagMs);
    qint64 rest = ms - tag * TagMs;
    // Civil date from the day number (days since 1970-01-01), in 400-year eras from 0000-03-01.
    const qint64 z = tag + 719468;
    // For ms = 0: z = 719468, era = 4, doe = 135080, yoe = 369, doy = 306, mp = 10, which gives
    // day 1, month 1 and year 369 + 1600 + 1 = 1970.
    const qint64 era = abgerundet(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March (mp 0), which puts the leap day at the end of the year; January and
    // February therefore belong to the next calendar year, hence the + 1 below.
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    const int y = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
    p = zweiStellen(p, y / 100);
    p = zweiStellen(p, y % 100);
    *p++ = '-';
    p = zweiStellen(p, m);
    *p++ = '-';
    p = zweiStellen(p, d);
    *p++ = trenner;
    const int h = int(rest / StundeMs);
    rest -= h * StundeMs;
    const int min = int(rest / 60'000);
    rest -= min * 60'000;
    const int s = int(rest / 1000);
    const int z3 = int(rest - s * 1000);
    p = zweiStellen(p, h);
    *p++ = ':';
    p = zweiStellen(p, min);
    *p++ = ':';
    p = zweiStellen(p, s);
    *p++ = '.';
    *p++ = char('0' + z3 / 100);
    return zweiStellen(p, z3 % 100);
}

} // namespace

QByteArray ExportZeit::mitQDateTime(qint64 t, const QTimeZone &zone)
{
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(t, Qt::UTC);
    QByteArray b = utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toLatin1();
    b += ',';
    b += utc.toTimeZone(zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    b += ',';
    return b;
}

bool ExportZeit::versatz(qint64 t, qint64 *ms)
{
    if (t < FruehesteMs || t > SpaetesteMs || !m_zone.isValid())
        return false;
    const qint64 stunde = abgerundet(t, StundeMs) * StundeMs;
    // Hour starts are multiples of 3,600,000, so the initial -1 matches none and the first call
    // always asks the zone.
    if (stunde != m_stunde) {
        m_stunde = stunde;
        const int anfang = m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(stunde, Qt::UTC));
        const int ende = m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(stunde + StundeMs - 1, Qt::UTC));
        m_stundeGueltig = anfang == ende;
        m_versatz = qint64(anfang) * 1000;
    }
    *ms = m_stundeGueltig ? m_versatz : qint64(m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(t, Qt::UTC))) * 1000;
    // The local time must have a four-digit year too: 9999-12-31T23:30Z at +01:00 falls in the
    // year 10000 and goes to QDateTime.
    const qint64 lokal = t + *ms;
    return lokal >= FruehesteMs && lokal <= SpaetesteMs;
}

char *ExportZeit::schreibe(qint64 t, char *p)
{
    qint64 v = 0;
    if (!versatz(t, &v)) {
        const QByteArray b = mitQDateTime(t, m_zone);
        // Cut to the room the caller promised. The fast way below needs 49 of the 64 bytes.
        const qsizetype n = std::min<qsizetype>(b.size(), Laenge);
        std::copy_n(b.constData(), n, p);
        return p + n;
    }
    p = datumUhrzeit(p, t, 'T');
    *p++ = 'Z';
    *p++ = ',';
    p = datumUhrzeit(p, t + v, ' ');
    *p++ = ',';
    return p;
}

} // namespace velquor::historie
