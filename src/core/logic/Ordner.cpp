#include "Ordner.h"

#include <QDir>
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

bool Ordner::anlegen() const
{
    if (PfadDateienIntern.isEmpty())
        return false;
    // The data folder stands for a documents folder that always exists; create it too.
    QDir().mkpath(PfadDateienIntern);
    return QDir(PfadDateienIntern).exists();
}

} // namespace velquor
