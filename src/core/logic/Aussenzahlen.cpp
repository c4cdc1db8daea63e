#include "core/logic/Aussenzahlen.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace velquor {

namespace {

int begrenzt(int stellen)
{
    return std::clamp(stellen, 0, 6);
}

// Rounded to the decimals from the shortest form of the value, so a float just below a half
// (0.125f is exact, 2.675f is 2.67499995) rounds as the number the user sees.
double gerundet(double v, int stellen)
{
    const double r = QString::number(kurzeGleitzahl(v), 'f', begrenzt(stellen)).toDouble();
    return r == 0.0 ? 0.0 : r; // no "-0"
}

} // namespace

double kurzeGleitzahl(double v)
{
    const float f = float(v);
    if (!std::isfinite(v) || double(f) != v)
        return v;
    char text[32];
    const auto [ende, fehler] = std::to_chars(text, text + sizeof text - 1, f);
    if (fehler != std::errc())
        return v;
    *ende = '\0';
    return std::strtod(text, nullptr);
}

QString festText(double v, int stellen)
{
    if (!std::isfinite(v))
        return {};
    return QString::number(gerundet(v, stellen), 'f', begrenzt(stellen));
}

QString festTextOrtsueblich(double v, int stellen)
{
    if (!std::isfinite(v))
        return {};
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(gerundet(v, stellen), 'f', begrenzt(stellen));
}

double festZahl(double v, int stellen)
{
    return std::isfinite(v) ? gerundet(v, stellen) : v;
}

} // namespace velquor
