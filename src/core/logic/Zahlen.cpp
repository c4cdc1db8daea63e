#include "Zahlen.h"

#include <QLocale>
#include <cfenv>
#include <cmath>
#include <limits>

namespace velquor {

qint64 rundeGerade(double v)
{
    if (!std::isfinite(v))
        return 0;
    const double r = std::nearbyint(v); // default rounding mode: to nearest, ties to even
    if (r >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (r <= double(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

double rundeZweiStellen(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > 1e15)
        return v;
    return std::nearbyint(v * 100.0) / 100.0;
}

static QLocale ohneGruppen()
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return loc;
}

QString formatRaute(double v)
{
    const double r = rundeZweiStellen(v);
    if (r == 0.0 || !std::isfinite(r))
        return QString();
    const QLocale loc = ohneGruppen();
    QString s = loc.toString(r, 'f', 2);
    const QString dec = loc.decimalPoint();
    if (s.contains(dec)) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(dec))
            s.chop(dec.size());
    }
    // No leading zero before the separator: "0.5" -> ".5", "-0.5" -> "-.5".
    const QString zero = loc.zeroDigit();
    const QString neg = loc.negativeSign();
    if (s.startsWith(zero + dec))
        s.remove(0, zero.size());
    else if (s.startsWith(neg + zero + dec))
        s.remove(neg.size(), zero.size());
    return s;
}

QString formatZahl(double v)
{
    return ohneGruppen().toString(v, 'g', 15);
}

int leseGanzzahl(const QString &s, int vorgabe, bool *ok)
{
    if (ok)
        *ok = false;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s.at(i) == QLatin1Char(' '))
        ++i;
    bool neg = false;
    if (i < n && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        neg = s.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && s.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s.at(i) == QLatin1Char('0')
               && (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return vorgabe;
    qint64 wert = 0;
    for (; i < n; ++i) {
        const char16_t c = s.at(i).unicode();
        int d;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        else
            return vorgabe;
        wert = wert * base + d;
        if (wert > qint64(std::numeric_limits<int>::max()) + 1)
            return vorgabe;
    }
    if (neg)
        wert = -wert;
    if (wert > std::numeric_limits<int>::max() || wert < std::numeric_limits<int>::min())
        return vorgabe;
    if (ok)
        *ok = true;
    return int(wert);
}

double leseGleitzahl(const QString &s, double vorgabe, bool *ok)
{
    bool gut = false;
    const double v = ohneGruppen().toDouble(s.trimmed(), &gut);
    if (ok)
        *ok = gut && std::isfinite(v);
    return gut && std::isfinite(v) ? v : vorgabe;
}

} // namespace velquor
