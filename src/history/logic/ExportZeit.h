#pragma once
// The export's two time columns: UTC as "yyyy-MM-ddTHH:mm:ss.zzzZ" and the zone's local time as
// "yyyy-MM-dd HH:mm:ss.zzz". Digits are made with integer arithmetic from the day number; the
// zone's offset is asked once per hour of UTC and kept while times stay in that hour (an hour
// with a change of offset in it is asked per time). Times outside the years 1000..9999 and an
// invalid zone take QDateTime's way, which gives the same text.

#include <QByteArray>
#include <QTimeZone>

namespace velquor::historie {

class ExportZeit {
public:
    explicit ExportZeit(const QTimeZone &zone) : m_zone(zone) {}

    // Both columns, each followed by a comma, written at p (room for Laenge bytes); returns the end.
    static constexpr int Laenge = 64;
    char *schreibe(qint64 t, char *p);

    // The same text by QDateTime, one time at a time.
    static QByteArray mitQDateTime(qint64 t, const QTimeZone &zone);

private:
    // The offset in ms at t; false where the fast way does not apply.
    bool versatz(qint64 t, qint64 *ms);

    QTimeZone m_zone;
    qint64 m_stunde = -1;          // start of the hour (UTC ms) whose offset is kept; -1: none
    qint64 m_versatz = 0;          // ms
    bool m_stundeGueltig = false;
};

} // namespace velquor::historie
