#include "HealthMonitor.h"

#include "core/logic/KanalModell.h"
#include "core/logic/OwdTabellen.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHealth, "velquor.health", QtWarningMsg)

namespace velquor {

HealthMonitor::HealthMonitor(OwdTabellen &t, Clock clock, QObject *parent)
    : QObject(parent), m_t(t), m_clock(std::move(clock))
{
    applySettings(HealthSettings{});
}

void HealthMonitor::applySettings(const HealthSettings &s)
{
    m_settings = s;
    m_stale.setFixedLimitSeconds(s.staleSeconds);
    m_powerOn.setEnabled(s.powerOnFilter);
    m_powerOn.setJumpStep(s.jumpStep);
    m_alarms.setHysteresis(s.hysteresis);
    m_alarms.setMinimumDurationMs(qint64(s.alarmDelaySeconds) * 1000);
    if (!s.autoReconnect)
        m_backoff.stop();
}

void HealthMonitor::setAlarmFile(const QString &path)
{
    m_alarmFile = path;
    if (!path.isEmpty() && !m_log.load(path))
        qCWarning(lcHealth) << "alarm record unreadable, starting a new one:" << path;
    for (int owd = 1; owd <= MaxOwd; ++owd)
        for (int k = 0; k <= MaxKanal; ++k)
            m_hasActiveFromBefore[owd][k] = m_log.active(owd, k);
    emit alarmsChanged();
}

bool HealthMonitor::acceptValue(int owd, int channel, double value)
{
    m_stale.valueArrived(owd, m_clock());
    const bool temperature = m_temperature && m_temperature(owd, channel);
    const bool ok = m_powerOn.accept(owd, channel, value, temperature);
    if (!ok)
        qCInfo(lcHealth) << "held back the power-on value of OWD" << owd << "channel" << channel;
    return ok;
}

void HealthMonitor::wert(const Messwert &m)
{
    if (m.owd < 1 || m.owd > MaxOwd || m.spalte < 1 || m.spalte > MaxKanal)
        return;
    m_received[m.owd][m.spalte] = true;
    m_lastValue[m.owd][m.spalte] = m.wert;
}

void HealthMonitor::evaluate(int owd, int column, qint64 nowMs)
{
    if (owd < 1 || owd > MaxOwd || column < 1 || column > MaxKanal)
        return;
    AlarmInput in;
    in.kind = m_t.OWD_Kanal_vorhanden[owd][column] && m_received[owd][column] ? m_t.AutoOwdInstrumentTyp[owd][column] : 0;
    in.min = m_t.AutoOwdMin[owd][column];
    in.max = m_t.AutoOWDMax[owd][column];
    in.alarmMin = m_t.AutoOwdAlarmMin[owd][column];
    in.alarmMax = m_t.AutoOWDAlarmMax[owd][column];
    in.value = m_lastValue[owd][column];
    in.present = !m_stale.isStale(owd, nowMs);
    const AlarmState::Change c = m_alarms.update(owd, column, in, nowMs);
    if (c == AlarmState::Change::None) {
        // An alarm the record still holds as active from an earlier run that is over now.
        if (!m_alarms.inAlarm(owd, column) && m_hasActiveFromBefore[owd][column]) {
            m_hasActiveFromBefore[owd][column] = false;
            if (m_log.cleared(owd, column, nowMs)) {
                save();
                emit alarmsChanged();
            }
        }
        return;
    }
    if (c == AlarmState::Change::Raised && m_hasActiveFromBefore[owd][column]) {
        // Still the alarm of the earlier run: it goes on in its entry, no new one.
        m_hasActiveFromBefore[owd][column] = false;
        return;
    }
    AlarmEntry e;
    e.owd = owd;
    e.channel = column;
    // Named as everywhere else the channel leaves the program; the list adds "OWD n" itself.
    e.owdName = m_t.OWD_Name[owd].str().simplified();
    e.caption = KanalModell(m_t).beschriftung(owd, column);
    e.value = in.value;
    if (c == AlarmState::Change::Raised) {
        e.raisedMs = nowMs;
        m_log.raised(e);
        emit alarmRaised(e);
    } else {
        m_log.cleared(owd, column, nowMs);
        e.clearedMs = nowMs;
        emit alarmCleared(e);
    }
    save();
    emit alarmsChanged();
}

void HealthMonitor::check()
{
    const qint64 nowMs = m_clock();
    for (int owd = 1; owd <= MaxOwd; ++owd) {
        const bool stale = m_stale.isStale(owd, nowMs);
        if (stale && !m_wasStale[owd]) {
            // Silent long enough to count as gone: its next reading is a first one again.
            m_powerOn.deviceVanished(owd);
            qCInfo(lcHealth) << "OWD" << owd << "stale";
        }
        m_wasStale[owd] = stale;
        if (!m_connected)
            continue;
        for (int k = 1; k <= MaxKanal; ++k)
            evaluate(owd, k, nowMs);
    }
}

void HealthMonitor::linkChanged(bool connected, bool byUser)
{
    if (connected == m_connected)
        return;
    m_connected = connected;
    const qint64 nowMs = m_clock();
    if (connected) {
        m_stale.linkUp(nowMs);
        m_powerOn.forgetAll();
        m_backoff.stop();
        return;
    }
    m_stale.linkLost(nowMs);
    if (byUser) {
        m_backoff.stop();
        return;
    }
    qCWarning(lcHealth) << "controller link lost";
    if (m_settings.autoReconnect)
        m_backoff.linkLost(nowMs);
}

bool HealthMonitor::reconnectDue()
{
    return m_settings.autoReconnect && m_backoff.due(m_clock());
}

void HealthMonitor::acknowledgeAll()
{
    m_log.acknowledgeAll();
    save();
    emit alarmsChanged();
}

void HealthMonitor::save()
{
    if (m_alarmFile.isEmpty())
        return;
    if (m_log.save(m_alarmFile)) {
        m_saveFailed = false;
        return;
    }
    if (!m_saveFailed) {
        qCWarning(lcHealth) << "could not write the alarm record" << m_alarmFile;
        emit alarmFileFailed(m_alarmFile);
    }
    m_saveFailed = true;
}

} // namespace velquor
