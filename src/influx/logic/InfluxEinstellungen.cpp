#include "influx/logic/InfluxEinstellungen.h"
#include "core/logic/IniDatei.h"
#include "core/logic/VisuSetup.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>
#include <optional>

namespace velquor {

namespace {

std::optional<qint64> datumMs(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() > 10) {
        const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (dt.isValid())
            return dt.toMSecsSinceEpoch();
        return std::nullopt;
    }
    const QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid())
        return d.startOfDay().toMSecsSinceEpoch();
    return std::nullopt;
}

bool istJetzt(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t.compare(QLatin1String("now"), Qt::CaseInsensitive) == 0;
}

} // namespace

InfluxEinstellungen InfluxEinstellungen::lese(const QString &pfad)
{
    return lese(IniDatei(pfad));
}

InfluxEinstellungen InfluxEinstellungen::lese(const IniDatei &ini)
{
    InfluxEinstellungen e;
    const QString s = sektion();
    e.Url = ini.leseText(s, QStringLiteral("Url"), e.Url).trimmed();
    e.Token = ini.leseText(s, QStringLiteral("Token"), e.Token).trimmed();
    e.User = ini.leseText(s, QStringLiteral("User"), e.User);
    e.Password = ini.leseText(s, QStringLiteral("Password"), e.Password);
    e.CAFile = ini.leseText(s, QStringLiteral("CAFile"), e.CAFile).trimmed();
    e.SendFrom = ini.leseText(s, QStringLiteral("SendFrom"), e.SendFrom).trimmed();
    if (e.SendFrom.isEmpty())
        e.SendFrom = QStringLiteral("now");
    if (qEnvironmentVariableIsSet(tokenVariable())) {
        e.Token = qEnvironmentVariable(tokenVariable()).trimmed();
        e.tokenAusUmgebung = true;
    }
    return e;
}

bool InfluxEinstellungen::speichere(const QString &pfad) const
{
    IniDatei ini(pfad);
    if (!ini.gelesen() && QFile::exists(pfad))
        return false; // an unreadable file is not replaced by one that holds only this section
    const QString s = sektion();
    ini.schreibeText(s, QStringLiteral("Url"), Url);
    if (!tokenAusUmgebung)
        ini.schreibeText(s, QStringLiteral("Token"), Token);
    ini.schreibeText(s, QStringLiteral("User"), User);
    ini.schreibeText(s, QStringLiteral("Password"), Password);
    ini.schreibeText(s, QStringLiteral("CAFile"), CAFile);
    ini.schreibeText(s, QStringLiteral("SendFrom"), SendFrom);
    return VisuSetup::speichern(ini); // owner only while it holds a secret
}

qint64 InfluxEinstellungen::sendeAb(qint64 jetzt) const
{
    if (istJetzt(SendFrom))
        return jetzt;
    return datumMs(SendFrom).value_or(jetzt);
}

bool InfluxEinstellungen::sendeAbGueltig() const
{
    return istJetzt(SendFrom) || datumMs(SendFrom).has_value();
}

} // namespace velquor
