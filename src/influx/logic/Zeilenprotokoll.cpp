#include "influx/logic/Zeilenprotokoll.h"

#include <QUrl>
#include <QUrlQuery>
#include <charconv>

namespace velquor::influx {

namespace {

// Escapes the characters in besonders with a backslash. A backslash before one of them, or at
// the end, is doubled as well, so it cannot take over the character after it.
QByteArray escape(const QString &s, const char *besonders)
{
    const QByteArray u = s.toUtf8();
    QByteArray a;
    a.reserve(u.size() + 8);
    for (qsizetype i = 0; i < u.size(); ++i) {
        char c = u.at(i);
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
        if (c == '\\') {
            const char n = i + 1 < u.size() ? u.at(i + 1) : '\0';
            if (n == '\0' || n == '\\' || std::strchr(besonders, n) || n == ' ')
                a.append('\\');
        } else if (std::strchr(besonders, c)) {
            a.append('\\');
        }
        a.append(c);
    }
    return a;
}

} // namespace

QByteArray messungText(const QString &s)
{
    return escape(s, ", ");
}

QByteArray tagText(const QString &s)
{
    // A tag value ending in a backslash is refused by some servers however it is escaped, and
    // would cost every batch that holds it: such backslashes are written as "/".
    QString t = s;
    for (qsizetype i = t.size() - 1; i >= 0 && t.at(i) == u'\\'; --i)
        t[i] = u'/';
    return escape(t, ",= ");
}

QByteArray zahlText(double v)
{
    char puffer[32];
    const auto r = std::to_chars(puffer, puffer + sizeof puffer, v);
    return QByteArray(puffer, int(r.ptr - puffer));
}

QByteArray kopf(const Punkt &p)
{
    QByteArray z = messungText(p.messung.isEmpty() ? QStringLiteral("value") : p.messung);
    for (const auto &[k, w] : p.tags) {
        if (k.isEmpty() || w.isEmpty())
            continue;
        z += ',' + tagText(k) + '=' + tagText(w);
    }
    return z;
}

QByteArray zeile(const QByteArray &kopf, double wert, qint64 ms)
{
    return kopf + " value=" + zahlText(wert) + ' ' + QByteArray::number(ms);
}

QByteArray zeile(const Punkt &p)
{
    return zeile(kopf(p), p.wert, p.ms);
}

QByteArray testZeile(const QString &controller, qint64 ms)
{
    return zeile(Punkt{QStringLiteral("velquor_test"), {{QStringLiteral("controller"), controller}}, 1, ms}) + '\n';
}

QString messungFuer(const QString &deviceClass)
{
    const QString d = deviceClass.trimmed();
    return d.isEmpty() ? QStringLiteral("value") : d;
}

QByteArray schreibUrl(const QString &url)
{
    QUrl u(url.trimmed());
    QUrlQuery q(u);
    if (!q.hasQueryItem(QStringLiteral("precision"))) {
        q.addQueryItem(QStringLiteral("precision"), QStringLiteral("ms"));
        u.setQuery(q);
    }
    return u.toEncoded();
}

} // namespace velquor::influx
