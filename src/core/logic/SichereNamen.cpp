#include "SichereNamen.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>

#include <algorithm>

namespace velquor {

namespace {

bool unsicheresZeichen(QChar c)
{
    return c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate();
}

constexpr qsizetype MaxKeyBytes = 200;

} // namespace

QString sichererSchluessel(const QString &key)
{
    const bool unsicher = std::any_of(key.cbegin(), key.cend(), unsicheresZeichen);
    if (!unsicher && key.toUtf8().size() <= MaxKeyBytes)
        return key;
    QString sicher;
    qsizetype bytes = 0;
    for (QChar c : key) {
        if (unsicheresZeichen(c))
            c = u'_';
        const qsizetype n = c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3; // surrogates are gone
        if (bytes + n > MaxKeyBytes - 9)
            break;
        sicher += c;
        bytes += n;
    }
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    return sicher + u'~' + QString::fromLatin1(hash);
}

QString imOrdner(const QString &ordner, const QString &name)
{
    if (name.isEmpty())
        return {};
    QString o = ordner;
    if (!o.isEmpty() && !o.endsWith(u'/'))
        o += u'/';
    return o + name;
}

QString legeDateiBeiseite(const QString &pfad)
{
    const QString stempel = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString ziel = pfad + QStringLiteral(".damaged-") + stempel;
    for (int i = 2; QFile::exists(ziel); ++i)
        ziel = pfad + QStringLiteral(".damaged-") + stempel + u'-' + QString::number(i);
    return QFile::rename(pfad, ziel) ? ziel : QString();
}

} // namespace velquor
