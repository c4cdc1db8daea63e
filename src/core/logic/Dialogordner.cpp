/*
 * Chooses the folder for file dialogs from one remembered path that all callers share:
 * dialogOrdnerMerken() sets it, dialogOrdner() reads it and dialogVorschlag() adds a file name.
 */
#include "Dialogordner.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velquor {

namespace {
QString &zuletzt()
{
    static QString ordner;
    return ordner;
}
} // namespace

QString dialogOrdner(const QString &vorgabe)
{
    // Checked on each call, since the folder may have been removed or unmounted meanwhile.
    if (!zuletzt().isEmpty() && QFileInfo(zuletzt()).isDir())
        return zuletzt();
    if (!vorgabe.isEmpty() && QFileInfo(vorgabe).isDir())
        return QDir::cleanPath(vorgabe);
    const QString dokumente = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return dokumente.isEmpty() ? QDir::homePath() : dokumente;
}

void dialogOrdnerMerken(const QString &datei)
{
    if (datei.isEmpty())
        return;
    // Keeps the folder only: "/data/logs/a.csv" leaves "/data/logs".
    zuletzt() = QFileInfo(datei).absolutePath();
}

QString dialogVorschlag(const QString &dateiname, const QString &vorgabe)
{
    return QDir(dialogOrdner(vorgabe)).filePath(dateiname);
}

} // namespace velquor
