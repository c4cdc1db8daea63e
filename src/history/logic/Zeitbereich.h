#pragma once
// The history window's ranges: presets that end now (15 minutes to a year, and today from local
// midnight on), a from/to range, their names in the window and in the settings file, and the step
// of the earlier/later buttons.

#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <optional>

namespace velquor::historie {

enum class Bereich { Min15, Stunde, Stunden6, Heute, Tag, Woche, Monat, Jahr, VonBis };
inline constexpr int BereichAnzahl = 9;

struct Zeitraum {
    qint64 von = 0, bis = 0; // UTC ms
    qint64 breite() const { return bis - von; }
    bool operator==(const Zeitraum &) const = default;
};

// "15 minutes", "1 hour", ... "Today", ... "From/to".
QString bereichText(Bereich b);
// The settings file's name: "15min", "1h", "6h", "today", "24h", "7d", "30d", "1y", "fromto".
QString bereichSchluessel(Bereich b);
std::optional<Bereich> bereichAusSchluessel(QStringView s);

// What a preset shows at jetzt: its width back from jetzt; today from local midnight on.
// VonBis has no range of its own and gives the last hour.
Zeitraum voreinstellung(Bereich b, qint64 jetzt, const QTimeZone &zone = QTimeZone::systemTimeZone());

struct Schritt {
    Bereich bereich;
    Zeitraum raum;
    bool operator==(const Schritt &) const = default;
};

// The range one width earlier (richtung < 0) or later (richtung > 0). Today steps to whole days
// (yesterday, the day before), and so does any range from one local midnight to another, so a day
// stays a calendar day across the changes to and from summer time. A step forward that ends less
// than a width before jetzt (or after it) shows the preset `live` again, which follows new values;
// when live is VonBis, the same width up to jetzt.
Schritt verschiebe(Bereich aktuell, Zeitraum r, int richtung, Bereich live, qint64 jetzt,
                   const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace velquor::historie
