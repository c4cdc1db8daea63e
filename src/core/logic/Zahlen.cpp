#include "Zahlen.h"

#include <QLocale>
#include <algorithm>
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

namespace {

// What reading and writing numbers needs of the user's locale. The system locale answers every
// question about its symbols through a lock and QVariants, which costs more than a conversion;
// so they are read once, and again only when the default locale changes.
struct Zahlformat {
    QLocale basis;       // QLocale() as it was when read
    QLocale ohneGruppen; // the same, group separators neither written nor accepted
    QChar dezimal;       // decimal point when it is one UTF-16 unit, else null
    QChar minus;         // negative sign, likewise
    bool asciiZiffern = false;
};

Zahlformat liesFormat(const QLocale &loc)
{
    Zahlformat f;
    f.basis = loc;
    f.ohneGruppen = loc;
    f.ohneGruppen.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    const QString dezimal = loc.decimalPoint();
    const QString minus = loc.negativeSign();
    f.dezimal = dezimal.size() == 1 ? dezimal.at(0) : QChar();
    f.minus = minus.size() == 1 ? minus.at(0) : QChar();
    f.asciiZiffern = loc.zeroDigit() == QLatin1String("0");
    return f;
}

const Zahlformat &zahlformat()
{
    thread_local Zahlformat f = liesFormat(QLocale());
    const QLocale aktuell;
    if (aktuell != f.basis)
        f = liesFormat(aktuell);
    return f;
}

const QLocale &ohneGruppen()
{
    return zahlformat().ohneGruppen;
}

// Plain texts such as "-12.5" with at most 15 digits, read without the locale machinery. Both
// the digits as an integer and the power of ten are exact doubles, and their quotient is
// correctly rounded, so the result is the very double the locale's conversion gives. Anything
// else (signs other than the locale's minus, exponents, separators) returns false.
bool leseSchlichteZahl(QStringView s, const Zahlformat &f, double &wert)
{
    static constexpr double zehner[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (!f.asciiZiffern)
        return false;
    qsizetype i = 0;
    const bool negativ = !s.isEmpty() && !f.minus.isNull() && s.at(0) == f.minus;
    if (negativ)
        ++i;
    qint64 ziffernwert = 0;
    int ziffern = 0;
    int nachkomma = -1; // -1: no decimal point yet
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c >= u'0' && c <= u'9') {
            if (++ziffern > 15)
                return false;
            ziffernwert = ziffernwert * 10 + (c - u'0');
            if (nachkomma >= 0)
                ++nachkomma;
        } else if (nachkomma < 0 && ziffern > 0 && !f.dezimal.isNull() && s.at(i) == f.dezimal) {
            nachkomma = 0;
        } else {
            return false;
        }
    }
    if (ziffern == 0 || nachkomma == 0)
        return false;
    const double betrag = double(ziffernwert) / zehner[std::max(nachkomma, 0)];
    wert = negativ ? -betrag : betrag;
    return true;
}

} // namespace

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

namespace {
int leseGanzzahlText(QStringView s, int vorgabe, bool *ok, bool hexErlaubt)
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
    if (hexErlaubt && i < n && s.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (hexErlaubt && i + 1 < n && s.at(i) == QLatin1Char('0')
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
} // namespace

int leseGanzzahl(QStringView s, int vorgabe, bool *ok)
{
    return leseGanzzahlText(s, vorgabe, ok, true);
}

int leseDezimalGanzzahl(QStringView s, int vorgabe, bool *ok)
{
    return leseGanzzahlText(s, vorgabe, ok, false);
}

double leseGleitzahl(QStringView s, double vorgabe, bool *ok)
{
    const Zahlformat &f = zahlformat();
    const QStringView text = s.trimmed();
    double schlicht = 0.0;
    if (leseSchlichteZahl(text, f, schlicht)) {
        if (ok)
            *ok = true;
        return schlicht;
    }
    bool gut = false;
    const double v = f.ohneGruppen.toDouble(text, &gut);
    if (ok)
        *ok = gut && std::isfinite(v);
    return gut && std::isfinite(v) ? v : vorgabe;
}

} // namespace velquor
