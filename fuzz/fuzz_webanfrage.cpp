// What the web view reads of a request itself, on any text: the history's query, the page after
// the login, the cookie and Basic headers, the served file names and the Listen setting. Nothing
// may crash, and what they let through keeps its promises.

#include "web/logic/WebAnfrage.h"
#include "web/logic/WebEinstellungen.h"

#include <QUrlQuery>
#include <cstdint>
#include <cstdlib>

using namespace velquor::web;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    QMap<QString, QString> p;
    for (const auto &[k, v] : QUrlQuery(text).queryItems(QUrl::FullyDecoded))
        if (!p.contains(k))
            p.insert(k, v);
    const qint64 jetzt = 1798934400000;
    if (const std::optional<HistorieAnfrage> a = leseHistorieAnfrage(p, jetzt, nullptr)) {
        if (a->owd < 1 || a->owd > 30 || a->kanal < 0 || a->kanal > 8 || a->vonMs >= a->bisMs
            || a->bisMs - a->vonMs > LaengsteSpanneMs)
            std::abort();
    }

    const QString ziel = sicheresZiel(text);
    if (!ziel.startsWith(u'/') || ziel.startsWith(QLatin1String("//")) || ziel.contains(u'\\') || ziel.contains(u'\n')
        || ziel.contains(u'\r'))
        std::abort();

    const QString name = statischerName(text);
    if (name.contains(u'/') || name.startsWith(u'.'))
        std::abort();

    cookieWert(text, QStringLiteral("velquor_session"));
    basicPasswort(text);
    leseZeit(text);
    QString fehler;
    leseLauschadresse(text, &fehler);
    return 0;
}
