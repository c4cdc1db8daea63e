#include "HealthMonitor.h"

#include "core/logic/Aussentext.h"
#include "core/logic/KanalModell.h"
#include "core/logic/OwdTabellen.h"

#include <QDateTime>
#include <QFile>
#include <QLoggingCategory>
#include <cmath>

Q_LOGGING_CATEGORY(lcHealth, "velquor.health", QtWarningMsg)

namespace velquor {

HealthMonitor::HealthMonitor(OwdTabellen &t, Clock clock, QObject *parent)
    : QObject(parent), m_t(t), m_clock(std::move(clock)), m_ownModel(std::make_unique<KanalModell>(t)),
      m_model(m_ownModel.get())
{
    applySettings(HealthSettings{});
}

HealthMonitor::~HealthMonitor() = default;

void HealthMonitor::setChannelModel(const KanalModell *model)
{
    m_model = model ? model : m_ownModel.get();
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
    endMutedAlarms();
}

void HealthMonitor::setAlarmFile(const QString &path)
{
    m_alarmFile = path;
    m_alarms.reset();
    m_log.clear();
    if (!path.isEmpty()) {
        const AlarmLog::LoadResult r = m_log.load(path);
        if (r.keepFile())
            setAsideDamagedFile(r.status == AlarmLog::LoadResult::Unreadable
                                    ? QStringLiteral("unreadable: ") + r.reason : r.reason);
    }
    // Alarms that stood at the end of the last run go on in their entries.
    for (const AlarmEntry &e : m_log.entries())
        if (e.clearedMs < 0)
            m_alarms.restore(e.owd, e.channel);
    endMutedAlarms();
    emit alarmsChanged();
}

void HealthMonitor::setAsideDamagedFile(const QString &reason)
{
    const QString stamp = QDateTime::fromMSecsSinceEpoch(m_clock()).toLocalTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = m_alarmFile + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = m_alarmFile + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    const QString path = m_alarmFile;
    if (QFile::rename(path, aside)) {
        qCWarning(lcHealth).noquote() << "alarm record" << path << "damaged (" + reason + "): moved to" << aside;
        emit alarmFileDamaged(path, aside, reason);
        return;
    }
    // Never written over: what it holds may still be wanted.
    qCWarning(lcHealth).noquote() << "alarm record" << path << "damaged (" + reason
                                        + ") and cannot be moved aside: alarms are kept in memory only";
    m_alarmFile.clear();
    emit alarmFileDamaged(path, QString(), reason);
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
    if (m.owd < 1 || m.owd > MaxOwd || m.spalte < 1 || m.spalte > MaxKanal || !std::isfinite(m.wert))
        return;
    m_received[m.owd][m.spalte] = true;
    m_lastValue[m.owd][m.spalte] = m.wert;
}

void HealthMonitor::evaluate(int owd, int column, bool stale, qint64 nowMs)
{
    // Until the dashboard has loaded its tables since CONNECT, kinds and limits read as none:
    // that says nothing about the alarm. A channel without an instrument slot neither.
    if (!model().namenBekannt(owd) || !m_t.OWD_Kanal_vorhanden[owd][column] || m_settings.isMuted(owd, column)) {
        m_alarms.hold(owd, column);
        return;
    }
    AlarmInput in;
    in.kind = m_t.AutoOwdInstrumentTyp[owd][column];
    in.min = m_t.AutoOwdMin[owd][column];
    in.max = m_t.AutoOWDMax[owd][column];
    in.alarmMin = m_t.AutoOwdAlarmMin[owd][column];
    in.alarmMax = m_t.AutoOWDAlarmMax[owd][column];
    in.value = m_lastValue[owd][column];
    if (stale) {
        // A silent device's readings are old. Only the device-status instrument judges the
        // silence itself, when it is set to alarm on an absent device.
        const bool absentAlarms = alsInstrumentArt(in.kind) == InstrumentArt::Geraetestatus
            && (std::llround(in.alarmMin) & 1);
        if (!absentAlarms) {
            m_alarms.hold(owd, column);
            return;
        }
        in.present = false;
    } else if (!m_received[owd][column]) {
        m_alarms.hold(owd, column);
        return;
    }
    const AlarmState::Change c = m_alarms.update(owd, column, in, nowMs);
    if (c != AlarmState::Change::None)
        record(c, describe(owd, column, in, c == AlarmState::Change::Raised), nowMs);
}

AlarmEntry HealthMonitor::describe(int owd, int column, const AlarmInput &in, bool raised) const
{
    AlarmEntry e;
    e.owd = owd;
    e.channel = column;
    // Named as everywhere else the channel leaves the program; the list adds "OWD n" itself.
    e.owdName = aussenText(m_t.OWD_Name[owd].str());
    e.caption = model().beschriftung(owd, column);
    e.value = in.value;
    if (alsInstrumentArt(in.kind) == InstrumentArt::DigitalEingaenge) {
        // Raised: the inputs that raised it; over: how the watched inputs stand now.
        e.detail = digitalInputsText(in, raised, [&](int input) { return model().eingangName(owd, column, input); });
    } else {
        e.unit = model().beschreibung(owd, column).einheit;
        if (raised && alsInstrumentArt(in.kind) != InstrumentArt::Geraetestatus) {
            if (in.value > in.alarmMax)
                e.limit = in.alarmMax;
            else if (in.value < in.alarmMin)
                e.limit = in.alarmMin;
        }
    }
    return e;
}

void HealthMonitor::record(AlarmState::Change c, const AlarmEntry &entry, qint64 nowMs)
{
    AlarmEntry e = entry;
    if (c == AlarmState::Change::Raised) {
        e.raisedMs = nowMs;
        m_log.raised(e);
        emit alarmRaised(e);
    } else {
        m_log.cleared(e.owd, e.channel, nowMs);
        e.clearedMs = nowMs;
        emit alarmCleared(e);
    }
    save();
    emit alarmsChanged();
}

void HealthMonitor::endMutedAlarms()
{
    for (const auto &[owd, column] : m_settings.muted) {
        const bool standing = m_alarms.inAlarm(owd, column) || m_log.active(owd, column);
        if (!standing)
            continue;
        m_alarms.end(owd, column);
        AlarmInput in;
        in.kind = m_t.AutoOwdInstrumentTyp[owd][column];
        in.value = m_lastValue[owd][column];
        record(AlarmState::Change::Cleared, describe(owd, column, in, false), m_clock());
    }
}

void HealthMonitor::check()
{
    const qint64 nowMs = m_clock();
    for (int owd = 1; owd <= MaxOwd; ++owd) {
        const bool stale = m_stale.isStale(owd, nowMs);
        if (stale && !m_wasStale[owd]) {
            // Silent long enough to count as gone: its next reading is a first one again, and
            // what it said before is not judged any more.
            m_powerOn.deviceVanished(owd);
            m_received[owd] = {};
            qCInfo(lcHealth) << "OWD" << owd << "stale";
        }
        m_wasStale[owd] = stale;
        for (int k = 1; k <= MaxKanal; ++k) {
            if (m_connected)
                evaluate(owd, k, stale, nowMs);
            else
                m_alarms.hold(owd, k);
        }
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
    // The controller may come back restarted, with other devices: only what it says then is
    // judged.
    m_received = {};
    m_stale.linkLost(nowMs);
    if (byUser) {
        m_backoff.stop();
        return;
    }
    qCWarning(lcHealth) << "controller link lost";
    if (m_settings.autoReconnect)
        m_backoff.linkLost(nowMs);
}

void HealthMonitor::planReconnect()
{
    if (m_settings.autoReconnect && !m_connected && !m_backoff.waiting())
        m_backoff.linkLost(m_clock());
}

bool HealthMonitor::reconnectDue()
{
    return m_settings.autoReconnect && m_backoff.due(m_clock());
}

void HealthMonitor::event(const ControllerEvent &e)
{
    if (e.kind == ControllerEvent::Kind::LinkUp)
        linkChanged(true, false);
    else if (e.kind == ControllerEvent::Kind::LinkDown)
        linkChanged(false, e.byUser);
}

void HealthMonitor::acknowledgeAll()
{
    m_log.acknowledgeAll();
    save();
    emit alarmsAcknowledged();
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
