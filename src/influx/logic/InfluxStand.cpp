#include "influx/logic/InfluxStand.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace velquor::influx {

namespace {

QJsonObject alsJson(const historie::Lesestand &s)
{
    QJsonObject serien;
    for (const auto &[k, t] : s.serien)
        serien.insert(QString::number(k), QString::number(t));
    return {{QStringLiteral("from"), QString::number(s.ab)}, {QStringLiteral("series"), serien}};
}

bool ausJson(const QJsonObject &o, historie::Lesestand *s)
{
    bool ok = false;
    s->ab = o.value(QStringLiteral("from")).toString().toLongLong(&ok);
    if (!ok)
        return false;
    const QJsonObject serien = o.value(QStringLiteral("series")).toObject();
    for (auto it = serien.begin(); it != serien.end(); ++it) {
        bool a = false, b = false;
        const int k = it.key().toInt(&a);
        const qint64 t = it.value().toString().toLongLong(&b);
        if (!a || !b)
            return false;
        s->serien[k] = t;
    }
    return true;
}

} // namespace

QString InfluxStand::datei(const QString &ordner, const QString &url, const QString &key)
{
    const QByteArray h = QCryptographicHash::hash((url.trimmed() + QLatin1Char('\n') + key).toUtf8(),
                                                  QCryptographicHash::Sha256).toHex().left(16);
    return QDir(ordner).filePath(QStringLiteral("Influx-") + QString::fromLatin1(h) + QStringLiteral(".json"));
}

std::optional<InfluxStand> InfluxStand::lese(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument d = QJsonDocument::fromJson(f.read(1 << 22));
    if (!d.isObject())
        return std::nullopt;
    const QJsonObject o = d.object();
    InfluxStand s;
    if (!ausJson(o, &s.luecke))
        return std::nullopt;
    if (o.contains(QStringLiteral("split"))) {
        bool ok = false;
        s.split = o.value(QStringLiteral("split")).toString().toLongLong(&ok);
        if (!ok || !ausJson(o.value(QStringLiteral("live")).toObject(), &s.live))
            return std::nullopt;
    }
    return s;
}

bool InfluxStand::schreibe(const QString &pfad) const
{
    QJsonObject o = alsJson(luecke);
    if (split) {
        o.insert(QStringLiteral("split"), QString::number(*split));
        o.insert(QStringLiteral("live"), alsJson(live));
    }
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return f.commit();
}

} // namespace velquor::influx
