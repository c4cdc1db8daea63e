#include "Ordner.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velquor {

static QString mitTrenner(QString p)
{
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

Ordner Ordner::bestimme(const QString &programmOrdner, const QString &datenOrdner)
{
    Ordner o;
    o.PfadEXE = mitTrenner(programmOrdner);
    if (!datenOrdner.isEmpty()) {
        o.PfadDateien = mitTrenner(datenOrdner) + QStringLiteral("ORLIX-Automation/");
        o.PfadDateienIntern = o.PfadDateien + QStringLiteral("InternDashboard/");
    }
    return o;
}

QString Ordner::datenOrdner(const QString &ausKommandozeile)
{
    if (!ausKommandozeile.isEmpty())
        return QDir(ausKommandozeile).absolutePath();
    const QString env = qEnvironmentVariable("VELQUOR_DATA_DIR");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Why `ziel` could not be made: the nearest part of the path that exists is a file,
// or a folder the user may not write into.
static QString grundFuer(const QString &ziel)
{
    QString p = QDir::cleanPath(ziel);
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        const QString oben = QFileInfo(p).path();
        if (oben == p)
            break;
        p = oben;
    }
    const QFileInfo teil(p);
    if (teil.exists() && !teil.isDir())
        return QStringLiteral("%1 is a file, not a folder").arg(QDir::toNativeSeparators(p));
    if (teil.isDir() && !teil.isWritable())
        return QStringLiteral("no permission to write in %1").arg(QDir::toNativeSeparators(p));
    return QStringLiteral("the system refused to create it");
}

bool Ordner::anlegen(QString *fehler) const
{
    if (PfadDateienIntern.isEmpty()) {
        if (fehler)
            *fehler = QStringLiteral("No data folder is known: set --data-dir DIR or VELQUOR_DATA_DIR.");
        return false;
    }
    // The data folder stands for a documents folder that always exists; create it too.
    QDir().mkpath(PfadDateienIntern);
    if (QFileInfo(PfadDateienIntern).isDir())
        return true;
    if (fehler)
        *fehler = QStringLiteral("Cannot create the data folder\n%1\n(%2).\n"
                                 "Choose another folder with --data-dir DIR or VELQUOR_DATA_DIR.")
                      .arg(QDir::toNativeSeparators(PfadDateienIntern), grundFuer(PfadDateienIntern));
    return false;
}

} // namespace velquor
