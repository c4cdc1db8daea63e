#include "Zeitbereich.h"
#include "HistorieDatei.h"

#include <QDateTime>
#include <array>

namespace velquor::historie {

namespace {

struct Eintrag {
    const char *text;
    const char *schluessel;
    qint64 breite; // 0: today or from/to
};

constexpr std::array<Eintrag, BereichAnzahl> kBereiche{{
    {"15 minutes", "15min", 15 * MinuteMs},
    {"1 hour", "1h", StundeMs},
    {"6 hours", "6h", 6 * StundeMs},
    {"Today", "today", 0},
    {"24 hours", "24h", TagMs},
    {"7 days", "7d", 7 * TagMs},
    {"30 days", "30d", 30 * TagMs},
    {"A year", "1y", 365 * TagMs},
    {"From/to", "fromto", 0},
}};

const Eintrag &eintrag(Bereich b)
{
    return kBereiche[size_t(b)];
}

QDate tagVon(qint64 t, const QTimeZone &zone)
{
    return QDateTime::fromMSecsSinceEpoch(t, zone).date();
}

qint64 beginn(QDate d, const QTimeZone &zone)
{
    return d.startOfDay(zone).toMSecsSinceEpoch();
}

bool istMitternacht(qint64 t, const QTimeZone &zone)
{
    return beginn(tagVon(t, zone), zone) == t;
}

} // namespace

QString bereichText(Bereich b)
{
    return QString::fromLatin1(eintrag(b).text);
}

QString bereichSchluessel(Bereich b)
{
    return QString::fromLatin1(eintrag(b).schluessel);
}

std::optional<Bereich> bereichAusSchluessel(QStringView s)
{
    for (size_t i = 0; i < kBereiche.size(); ++i)
        if (s.trimmed().compare(QLatin1String(kBereiche[i].schluessel), Qt::CaseInsensitive) == 0)
            return Bereich(i);
    return std::nullopt;
}

Zeitraum voreinstellung(Bereich b, qint64 jetzt, const QTimeZone &zone)
{
    if (b == Bereich::Heute)
        return {beginn(tagVon(jetzt, zone), zone), jetzt};
    const qint64 breite = eintrag(b).breite > 0 ? eintrag(b).breite : StundeMs;
    return {jetzt - breite, jetzt};
}

Schritt verschiebe(Bereich aktuell, Zeitraum r, int richtung, Bereich live, qint64 jetzt, const QTimeZone &zone)
{
    const int n = richtung < 0 ? -1 : 1;
    Zeitraum neu;
    if (aktuell == Bereich::Heute) {
        const QDate tag = tagVon(r.von, zone).addDays(n);
        neu = {beginn(tag, zone), beginn(tag.addDays(1), zone)};
    } else if (r.bis > r.von && istMitternacht(r.von, zone) && istMitternacht(r.bis, zone)) {
        const qint64 tage = tagVon(r.von, zone).daysTo(tagVon(r.bis, zone));
        neu = {beginn(tagVon(r.von, zone).addDays(n * tage), zone), beginn(tagVon(r.bis, zone).addDays(n * tage), zone)};
    } else {
        neu = {r.von + n * r.breite(), r.bis + n * r.breite()};
    }
    // Less than a width left up to now: the rest would be a step of its own, so show up to now.
    if (n > 0 && neu.bis > jetzt - r.breite()) {
        if (live != Bereich::VonBis)
            return {live, voreinstellung(live, jetzt, zone)};
        return {Bereich::VonBis, {jetzt - r.breite(), jetzt}};
    }
    return {Bereich::VonBis, neu};
}

} // namespace velquor::historie
