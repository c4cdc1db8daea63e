/*
 * Fills a table from file name to content and content type out of the resources under ":/web" when
 * the object is made; later lookups only search that table.
 */
#include "web/logic/WebDateien.h"

#include <QDirIterator>
#include <QFile>

// The resource file of a static library is registered by hand.
static void webSeitenLaden()
{
    // The macro declares an outside function and may not be used inside a namespace, so this
    // function stands at global scope.
    Q_INIT_RESOURCE(webseiten);
}

namespace velquor::web {

namespace {

std::string typVon(const QString &name)
{
    if (name.endsWith(QLatin1String(".html")))
        return "text/html; charset=utf-8";
    if (name.endsWith(QLatin1String(".css")))
        return "text/css; charset=utf-8";
    if (name.endsWith(QLatin1String(".js")))
        return "text/javascript; charset=utf-8";
    if (name.endsWith(QLatin1String(".svg")))
        return "image/svg+xml";
    if (name.endsWith(QLatin1String(".png")))
        return "image/png";
    if (name.endsWith(QLatin1String(".txt")))
        return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

} // namespace

WebDateien::WebDateien()
{
    // Must come first: until the resources are registered, ":/web" lists nothing and the table
    // would stay empty.
    webSeitenLaden();
    QDirIterator it(QStringLiteral(":/web"), QDir::Files);
    while (it.hasNext()) {
        const QString pfad = it.next();
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray inhalt = f.readAll();
        const QString name = it.fileName();
        m_dateien[name.toStdString()] = WebDatei{inhalt.toStdString(), typVon(name)};
    }
}

// The pointer stays valid as long as this object lives, since the table does not change after the
// constructor.
const WebDatei *WebDateien::finde(const std::string &name) const
{
    const auto it = m_dateien.find(name);
    return it == m_dateien.end() ? nullptr : &it->second;
}

} // namespace velquor::web
