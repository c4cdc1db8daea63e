#pragma once
// The parts of a request the web view reads itself, as plain functions on text, so they are
// fuzzed and tested without a server: the history's query, the page to go to after the login,
// the session cookie, HTTP Basic credentials and the names of the served files.

#include <QMap>
#include <QString>
#include <optional>

namespace velquor::web {

struct HistorieAnfrage {
    int owd = 0;   // 1..30
    int kanal = 0; // 0 (main value) .. 8
    qint64 vonMs = 0, bisMs = 0;
    bool csv = false;
};

constexpr qint64 StandardSpanneMs = 24LL * 3600 * 1000;
constexpr qint64 LaengsteSpanneMs = 400LL * 24 * 3600 * 1000;

// owd, channel, from, to (ISO 8601; default the last 24 hours before jetztMs), format=csv|json.
std::optional<HistorieAnfrage> leseHistorieAnfrage(const QMap<QString, QString> &parameter, qint64 jetztMs,
                                                    QString *fehler);

// An ISO 8601 time ("2027-01-04T01:02:03Z", with an offset, with milliseconds; without a zone it
// is UTC; a date alone is its midnight UTC) as UTC ms; nullopt outside the years 2000..2100.
std::optional<qint64> leseZeit(const QString &text);

// A local path to go to after the login: starts with one "/", no scheme or host, no control
// characters; anything else gives "/".
QString sicheresZiel(const QString &next);

// The value of a cookie in a Cookie header ("a=1; velquor_session=abc"); empty when absent.
QString cookieWert(const QString &header, const QString &name);

// The password of an "Authorization: Basic ..." header (the user name is ignored).
std::optional<QString> basicPasswort(const QString &header);

// "/static/<name>" gives <name> when it is a plain file name (letters, digits, ".", "-", "_",
// not starting with "."); empty otherwise.
QString statischerName(const QString &pfad);

} // namespace velquor::web
