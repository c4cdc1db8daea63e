#include "update/logic/InfoTexte.h"
#include "core/logic/TextDatei.h"

#include <QFile>

namespace velquor {

QString versionsText(const QString &version)
{
    const QString v = version.trimmed();
    if (v.isEmpty())
        return QString();
    QStringList teile = v.split(QLatin1Char('.'));
    while (teile.size() < 4)
        teile.append(QStringLiteral("0"));
    for (QString &t : teile) {
        if (t.isEmpty())
            t = QStringLiteral("0");
    }
    return QLatin1Char('V') + teile[0] + QLatin1Char('.') + teile[1] + QStringLiteral(" R") + teile[2]
         + QLatin1Char('.') + teile[3];
}

QString mailLink(const QString &adresse, const QString &ueberschrift)
{
    return QStringLiteral("mailto:") + adresse + QStringLiteral("?subject=") + ueberschrift
         + QStringLiteral("-Anfrage ") + QStringLiteral("&Body=") + QStringLiteral("Ihre Nachricht");
}

bool leseTerms(const QString &pfad, QStringList &zeilen)
{
    QFile f(pfad);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    zeilen = teileZeilen(dekodiereText(f.readAll()));
    return true;
}

QString termsFehlzeile(const QString &pfadExe)
{
    return QStringLiteral("The File \"terms.txt\" does not exist in the directory \"") + pfadExe
         + QStringLiteral("Dateien\"");
}

} // namespace velquor
