#include "update/logic/UpdateEinstellungen.h"
#include "core/logic/IniDatei.h"
#include "core/logic/Logging.h"

#include <QFile>
#include <QtGlobal>

namespace velquor {

UpdateEinstellungen UpdateEinstellungen::lese(const QString &pfad)
{
    UpdateEinstellungen e;
    const IniDatei ini(pfad);
    const QString s = sektion();
    e.Host = ini.leseText(s, QStringLiteral("Host"), e.Host).trimmed();
    e.Port = ini.leseInt(s, QStringLiteral("Port"), e.Port);
    if (e.Port < 1 || e.Port > 65535)
        e.Port = 21;
    e.User = ini.leseText(s, QStringLiteral("User"), e.User);
    e.Password = ini.leseText(s, QStringLiteral("Password"), e.Password);
    e.Folder = ini.leseText(s, QStringLiteral("Folder"), e.Folder).trimmed();
    if (e.Folder.isEmpty())
        e.Folder = QStringLiteral("/update");
    e.PublicKey = ini.leseText(s, QStringLiteral("PublicKey"), e.PublicKey).trimmed();
    if (qEnvironmentVariableIsSet(passwortVariable()))
        e.Password = qEnvironmentVariable(passwortVariable());
    return e;
}

bool UpdateEinstellungen::schuetzeDatei(const QString &pfad)
{
    if (!QFile::exists(pfad))
        return true;
    const IniDatei ini(pfad);
    if (ini.leseText(sektion(), QStringLiteral("Password"), QString()).isEmpty())
        return true;
    const QFile::Permissions nurBesitzer = QFile::ReadOwner | QFile::WriteOwner;
    if ((QFile::permissions(pfad) & ~(nurBesitzer | QFile::ReadUser | QFile::WriteUser)) == 0)
        return true;
    if (QFile::setPermissions(pfad, nurBesitzer))
        return true;
    qCWarning(lcSettings) << "settings file with a password stays readable by others:" << pfad;
    return false;
}

} // namespace velquor
