#include "Zeitachse.h"

#include <QDateTime>
#include <array>

namespace velquor::historie {

namespace {

constexpr qint64 S = 1000, M = 60 * S, H = 60 * M, D = 24 * H;

enum class Art { Fest, Stunden, Tage, Monate, Jahre };
struct Schritt {
    Art art;
    qint64 n;   // ms for Fest, else hours, days, months or years
    qint64 ungefaehr;
};

constexpr std::array kSchritte{
    Schritt{Art::Fest, S, S},           Schritt{Art::Fest, 2 * S, 2 * S},    Schritt{Art::Fest, 5 * S, 5 * S},
    Schritt{Art::Fest, 10 * S, 10 * S}, Schritt{Art::Fest, 15 * S, 15 * S}, Schritt{Art::Fest, 30 * S, 30 * S},
    Schritt{Art::Fest, M, M},           Schritt{Art::Fest, 2 * M, 2 * M},    Schritt{Art::Fest, 5 * M, 5 * M},
    Schritt{Art::Fest, 10 * M, 10 * M}, Schritt{Art::Fest, 15 * M, 15 * M}, Schritt{Art::Fest, 30 * M, 30 * M},
    Schritt{Art::Stunden, 1, H},        Schritt{Art::Stunden, 2, 2 * H},     Schritt{Art::Stunden, 3, 3 * H},
    Schritt{Art::Stunden, 6, 6 * H},    Schritt{Art::Stunden, 12, 12 * H},   Schritt{Art::Tage, 1, D},
    Schritt{Art::Tage, 2, 2 * D},       Schritt{Art::Tage, 7, 7 * D},        Schritt{Art::Monate, 1, 30 * D},
    Schritt{Art::Monate, 2, 61 * D},    Schritt{Art::Monate, 3, 91 * D},     Schritt{Art::Monate, 6, 182 * D},
    Schritt{Art::Jahre, 1, 365 * D},    Schritt{Art::Jahre, 2, 730 * D},     Schritt{Art::Jahre, 5, 1826 * D},
    Schritt{Art::Jahre, 10, 3652 * D},  Schritt{Art::Jahre, 50, 18262 * D},  Schritt{Art::Jahre, 100, 36525 * D},
};

// Every tick of the step from the local day of von on, until past bis.
std::vector<qint64> striche(const Schritt &s, qint64 von, qint64 bis, const QTimeZone &zone)
{
    std::vector<qint64> v;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(von, zone);
    const QDate tag = start.date();
    switch (s.art) {
    case Art::Fest: {
        // Round in local wall time, then step in real time.
        const qint64 mitternacht = tag.startOfDay(zone).toMSecsSinceEpoch();
        qint64 t = mitternacht + ((von - mitternacht + s.n - 1) / s.n) * s.n;
        for (; t <= bis; t += s.n)
            v.push_back(t);
        break;
    }
    case Art::Stunden:
        for (QDate d = tag; d.startOfDay(zone).toMSecsSinceEpoch() <= bis; d = d.addDays(1))
            for (int h = 0; h < 24; h += int(s.n)) {
                const qint64 t = QDateTime(d, QTime(h, 0), zone).toMSecsSinceEpoch();
                if (t >= von && t <= bis && (v.empty() || t > v.back()))
                    v.push_back(t);
            }
        break;
    case Art::Tage:
        for (QDate d = tag; d.startOfDay(zone).toMSecsSinceEpoch() <= bis; d = d.addDays(1)) {
            const bool passt = s.n == 7 ? d.dayOfWeek() == 1 : d.toJulianDay() % s.n == 0;
            const qint64 t = d.startOfDay(zone).toMSecsSinceEpoch();
            if (passt && t >= von)
                v.push_back(t);
        }
        break;
    case Art::Monate:
    case Art::Jahre:
        for (QDate d(tag.year(), s.art == Art::Jahre ? 1 : tag.month(), 1); d.startOfDay(zone).toMSecsSinceEpoch() <= bis;
             d = s.art == Art::Jahre ? d.addYears(1) : d.addMonths(1)) {
            const bool passt = s.art == Art::Jahre ? d.year() % s.n == 0 : (d.month() - 1) % s.n == 0;
            const qint64 t = d.startOfDay(zone).toMSecsSinceEpoch();
            if (passt && t >= von)
                v.push_back(t);
        }
        break;
    }
    return v;
}

} // namespace

std::vector<Teilstrich> zeitachse(qint64 von, qint64 bis, int maxStriche, const QTimeZone &zone,
                                  const QLocale &locale)
{
    std::vector<Teilstrich> ergebnis;
    if (bis <= von || maxStriche < 1)
        return ergebnis;
    const Schritt *schritt = &kSchritte.back();
    for (const Schritt &s : kSchritte)
        if ((bis - von) / s.ungefaehr + 1 <= maxStriche) {
            schritt = &s;
            break;
        }
    const bool sekunden = schritt->ungefaehr < M;
    const bool uhrzeit = schritt->ungefaehr < D;
    QDate vorher;
    for (qint64 t : striche(*schritt, von, bis, zone)) {
        const QDateTime d = QDateTime::fromMSecsSinceEpoch(t, zone);
        QString text;
        if (uhrzeit) {
            text = locale.toString(d.time(), sekunden ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
            if (d.date() != vorher)
                text += u'\n' + locale.toString(d.date(), QStringLiteral("d MMM yyyy"));
        } else if (schritt->art == Art::Tage) {
            text = locale.toString(d.date(), QStringLiteral("d MMM"));
            if (!vorher.isValid() || d.date().year() != vorher.year())
                text += u'\n' + QString::number(d.date().year());
        } else if (schritt->art == Art::Monate) {
            text = locale.toString(d.date(), QStringLiteral("MMM"));
            if (!vorher.isValid() || d.date().year() != vorher.year())
                text += u'\n' + QString::number(d.date().year());
        } else {
            text = QString::number(d.date().year());
        }
        vorher = d.date();
        ergebnis.push_back({t, text});
    }
    return ergebnis;
}

} // namespace velquor::historie
