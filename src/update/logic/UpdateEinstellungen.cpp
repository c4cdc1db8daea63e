#include "update/logic/UpdateEinstellungen.h"
#include "core/logic/IniDatei.h"
#include "core/logic/Logging.h"

#include <QFile>
#include <QtGlobal>

namespace velquor {

const Einstellungstabelle<UpdateEinstellungen> &UpdateEinstellungen::tabelle()
{
    using T = Einstellungstabelle<UpdateEinstellungen>;
    using E = UpdateEinstellungen;
    const auto getrimmt = [](const QString &t) { return t.trimmed(); };
    const auto ordner = [](const QString &t) {
        const QString o = t.trimmed();
        return o.isEmpty() ? QStringLiteral("/update") : o;
    };
    constexpr auto nie = T::Schreiben::Nie;
    static const T t(QStringLiteral("Update"), {
        {QStringLiteral("Host"), T::Text{&E::Host, QString(), getrimmt}, nie},
        {QStringLiteral("Port"), T::Zahl{&E::Port, 21, 1, 65535}, nie},
        {QStringLiteral("User"), T::Text{&E::User, QString()}, nie},
        {QStringLiteral("Password"), T::Text{&E::Password, QString()}, nie},
        {QStringLiteral("Folder"), T::Text{&E::Folder, QStringLiteral("/update"), ordner}, nie},
        {QStringLiteral("PublicKey"), T::Text{&E::PublicKey, QString(), getrimmt}, nie},
    });
    return t;
}

UpdateEinstellungen UpdateEinstellungen::lese(const QString &pfad)
{
    UpdateEinstellungen e = tabelle().lese(IniDatei(pfad));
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
