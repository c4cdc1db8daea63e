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
    InfluxEinstellungen e = tabelle().lese(ini);
    if (qEnvironmentVariableIsSet(tokenVariable())) {
        e.Token = qEnvironmentVariable(tokenVariable()).trimmed();
        e.tokenAusUmgebung = true;
    }
    return e;
}

bool InfluxEinstellungen::speichere(const QString &pfad) const
{
    // A file that then holds a secret is its owner's alone.
    return VisuSetup::speichernMit(pfad, [this](IniDatei &ini) { tabelle().schreibe(ini, *this); });
}

namespace {
QString getrimmt(const QString &t) { return t.trimmed(); }
QString sendeAbText(const QString &t)
{
    const QString s = t.trimmed();
    return s.isEmpty() ? QStringLiteral("now") : s;
}
bool tokenVonAussen(const InfluxEinstellungen &e) { return e.tokenAusUmgebung; }
} // namespace

const Einstellungstabelle<InfluxEinstellungen> &InfluxEinstellungen::tabelle()
{
    using T = Einstellungstabelle<InfluxEinstellungen>;
    using E = InfluxEinstellungen;
    static const T t(QStringLiteral("Influx"), {
        {QStringLiteral("Url"), T::Text{&E::Url, QString(), getrimmt}},
        {QStringLiteral("Token"), T::Text{&E::Token, QString(), getrimmt}, T::Schreiben::Immer, tokenVonAussen},
        {QStringLiteral("User"), T::Text{&E::User, QString()}},
        {QStringLiteral("Password"), T::Text{&E::Password, QString()}},
        {QStringLiteral("CAFile"), T::Text{&E::CAFile, QString(), getrimmt}},
        {QStringLiteral("SendFrom"), T::Text{&E::SendFrom, QStringLiteral("now"), sendeAbText}},
    });
    return t;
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
