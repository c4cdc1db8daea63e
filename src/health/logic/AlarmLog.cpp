#include "AlarmLog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace velquor {

void AlarmLog::raised(const AlarmEntry &e)
{
    m_entries.push_back(e);
    while (m_entries.size() > size_t(Capacity))
        m_entries.pop_front();
}

bool AlarmLog::cleared(int owd, int channel, qint64 nowMs)
{
    bool any = false;
    for (AlarmEntry &e : m_entries) {
        if (e.owd == owd && e.channel == channel && e.clearedMs < 0) {
            e.clearedMs = nowMs;
            any = true;
        }
    }
    return any;
}

void AlarmLog::acknowledgeAll()
{
    for (AlarmEntry &e : m_entries)
        e.acknowledged = true;
}

int AlarmLog::unacknowledged() const
{
    int n = 0;
    for (const AlarmEntry &e : m_entries)
        n += !e.acknowledged;
    return n;
}

bool AlarmLog::active(int owd, int channel) const
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->owd == owd && it->channel == channel && it->clearedMs < 0)
            return true;
    return false;
}

bool AlarmLog::load(const QString &path)
{
    m_entries.clear();
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isArray())
        return false;
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        AlarmEntry e;
        e.raisedMs = qint64(o.value(QLatin1String("raised")).toDouble());
        e.clearedMs = qint64(o.value(QLatin1String("cleared")).toDouble(-1));
        e.owd = o.value(QLatin1String("owd")).toInt();
        e.channel = o.value(QLatin1String("channel")).toInt();
        e.owdName = o.value(QLatin1String("name")).toString();
        e.caption = o.value(QLatin1String("caption")).toString();
        e.value = o.value(QLatin1String("value")).toDouble();
        e.acknowledged = o.value(QLatin1String("acknowledged")).toBool();
        raised(e);
    }
    return true;
}

bool AlarmLog::save(const QString &path) const
{
    QJsonArray a;
    for (const AlarmEntry &e : m_entries) {
        a.append(QJsonObject{{QLatin1String("raised"), double(e.raisedMs)},
                             {QLatin1String("cleared"), double(e.clearedMs)},
                             {QLatin1String("owd"), e.owd},
                             {QLatin1String("channel"), e.channel},
                             {QLatin1String("name"), e.owdName},
                             {QLatin1String("caption"), e.caption},
                             {QLatin1String("value"), e.value},
                             {QLatin1String("acknowledged"), e.acknowledged}});
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = QJsonDocument(a).toJson(QJsonDocument::Compact);
    if (f.write(data) != data.size() || !f.flush())
        return false;
    return f.commit();
}

} // namespace velquor
