#include "AlarmLog.h"

#include "core/logic/OwdTabellen.h"
#include "core/logic/Zahlen.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>
#include <optional>

namespace velquor {

QString alarmValueText(const AlarmEntry &e)
{
    if (!e.detail.isEmpty())
        return e.detail;
    QString v = formatRaute(e.value);
    if (v.isEmpty())
        v = QStringLiteral("0"); // the "#.##" format leaves 0 empty
    return e.unit.isEmpty() ? v : v + u' ' + e.unit;
}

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

int AlarmLog::activeCount() const
{
    int n = 0;
    for (const AlarmEntry &e : m_entries)
        n += e.clearedMs < 0;
    return n;
}

bool AlarmLog::active(int owd, int channel) const
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->owd == owd && it->channel == channel && it->clearedMs < 0)
            return true;
    return false;
}

namespace {

std::optional<qint64> moment(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d < double(AlarmLog::EarliestMs) || d > double(AlarmLog::LatestMs))
        return std::nullopt;
    return qint64(d);
}

std::optional<int> whole(const QJsonValue &v, int lo, int hi)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!(d >= lo && d <= hi) || d != std::floor(d))
        return std::nullopt;
    return int(d);
}

// A text that may be missing (older files); present, it must be text.
bool text(const QJsonObject &o, QLatin1String key, QString &out)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return true;
    if (!v.isString())
        return false;
    out = v.toString();
    return true;
}

std::optional<AlarmEntry> entry(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    const auto raised = moment(o.value(QLatin1String("raised")));
    const auto owd = whole(o.value(QLatin1String("owd")), 1, MaxOwd);
    const auto channel = whole(o.value(QLatin1String("channel")), 0, MaxKanal);
    const QJsonValue c = o.value(QLatin1String("cleared"));
    const auto cleared = c.isDouble() && c.toDouble() == -1 ? std::optional<qint64>(-1) : moment(c);
    const QJsonValue value = o.value(QLatin1String("value"));
    const QJsonValue ack = o.value(QLatin1String("acknowledged"));
    if (!raised || !owd || !channel || !cleared || !value.isDouble() || !std::isfinite(value.toDouble())
        || !ack.isBool())
        return std::nullopt;
    AlarmEntry e;
    e.raisedMs = *raised;
    e.clearedMs = *cleared;
    e.owd = *owd;
    e.channel = *channel == 0 ? 1 : *channel; // older records: the main value, shown in column 1
    e.value = value.toDouble();
    e.acknowledged = ack.toBool();
    if (!text(o, QLatin1String("name"), e.owdName) || !text(o, QLatin1String("caption"), e.caption)
        || !text(o, QLatin1String("unit"), e.unit) || !text(o, QLatin1String("detail"), e.detail))
        return std::nullopt;
    return e;
}

} // namespace

AlarmLog::LoadResult AlarmLog::load(const QString &path)
{
    m_entries.clear();
    LoadResult r;
    QFile f(path);
    if (!f.exists()) {
        r.status = LoadResult::Missing;
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = LoadResult::Unreadable;
        r.reason = f.errorString();
        return r;
    }
    // The parser refuses nesting deeper than it can handle with an error, not a crash.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        r.status = LoadResult::Damaged;
        r.reason = error.errorString();
        return r;
    }
    if (!doc.isArray()) {
        r.status = LoadResult::Damaged;
        r.reason = QStringLiteral("not a list of alarms");
        return r;
    }
    for (const QJsonValue &v : doc.array()) {
        if (const auto e = entry(v))
            raised(*e);
        else
            ++r.rejected;
    }
    if (r.rejected > 0)
        r.reason = r.rejected == 1 ? QStringLiteral("1 entry of the wrong type or out of range")
                                   : QStringLiteral("%1 entries of the wrong type or out of range").arg(r.rejected);
    return r;
}

bool AlarmLog::save(const QString &path) const
{
    QJsonArray a;
    for (const AlarmEntry &e : m_entries) {
        QJsonObject o{{QLatin1String("raised"), double(e.raisedMs)},
                      {QLatin1String("cleared"), double(e.clearedMs)},
                      {QLatin1String("owd"), e.owd},
                      {QLatin1String("channel"), e.channel},
                      {QLatin1String("name"), e.owdName},
                      {QLatin1String("caption"), e.caption},
                      {QLatin1String("value"), e.value},
                      {QLatin1String("acknowledged"), e.acknowledged}};
        if (!e.unit.isEmpty())
            o.insert(QLatin1String("unit"), e.unit);
        if (!e.detail.isEmpty())
            o.insert(QLatin1String("detail"), e.detail);
        a.append(o);
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Names of the house's devices and when they alarmed: the owner's business only. Set on the
    // new file before it replaces the old one, so it is never readable by others.
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const QByteArray data = QJsonDocument(a).toJson(QJsonDocument::Compact);
    if (f.write(data) != data.size() || !f.flush())
        return false;
    return f.commit();
}

} // namespace velquor
