#pragma once
// Number rules used everywhere: banker's rounding, the "#.##" display format and conversions in
// the user's locale (a default-constructed QLocale, so tests can pin it with QLocale::setDefault).

#include <QString>
#include <QStringView>

namespace velquor {

// Round to the nearest integer, ties to even.
qint64 rundeGerade(double v);
// Round to two decimals, ties to even.
double rundeZweiStellen(double v);
// "#.##": at most two decimals, no trailing zeros, no leading zero, 0 gives an empty text.
QString formatRaute(double v);
// Plain text of a number in the user's locale, without group separators ("12,5" or "12.5").
QString formatZahl(double v);

// Integer text: leading blanks, a sign, then decimal digits, or hex after "$" or "0x".
// Anything else (including overflow) gives the default.
int leseGanzzahl(QStringView s, int vorgabe, bool *ok = nullptr);
inline int leseGanzzahl(const QString &s, int vorgabe, bool *ok = nullptr)
{
    return leseGanzzahl(QStringView(s), vorgabe, ok);
}
// The same without the hex forms: "$20" and "0x10" are not numbers.
int leseDezimalGanzzahl(QStringView s, int vorgabe, bool *ok = nullptr);
inline int leseDezimalGanzzahl(const QString &s, int vorgabe, bool *ok = nullptr)
{
    return leseDezimalGanzzahl(QStringView(s), vorgabe, ok);
}
// Decimal floating-point number in the user's locale; group separators are not accepted.
double leseGleitzahl(QStringView s, double vorgabe, bool *ok = nullptr);
inline double leseGleitzahl(const QString &s, double vorgabe, bool *ok = nullptr)
{
    return leseGleitzahl(QStringView(s), vorgabe, ok);
}

} // namespace velquor
