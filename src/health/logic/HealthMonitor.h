#pragma once
// Puts the health rules together for the running program: every received value passes the
// 85 °C rule and marks its device alive; a one-second check keeps the alarm state of every
// channel that has an instrument, and the alarm record follows it; the link's ups and downs
// drive the disconnected marking and the reconnect timing. Needs no display.
//
// The judge pauses, and so keeps every alarm as it stands, while the link is down, while the
// dashboard's tables of a device are not loaded (CONNECT empties them until the dashboard
// reloads them), while a device is stale, and for a channel without a reading since the link
// came back or the device reappeared. An alarm clears only on such a reading inside the limits.

#include "AlarmLog.h"
#include "core/logic/ControllerEvents.h"
#include "core/logic/Messwert.h"
#include "AlarmState.h"
#include "HealthSettings.h"
#include "PowerOnFilter.h"
#include "ReconnectBackoff.h"
#include "StaleData.h"

#include <QObject>
#include <functional>
#include <memory>

namespace velquor {

struct OwdTabellen;
class KanalModell;

class HealthMonitor : public QObject, public Sink {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // UTC milliseconds

    HealthMonitor(OwdTabellen &t, Clock clock, QObject *parent = nullptr);
    ~HealthMonitor() override;

    // Takes effect at once; a channel muted now ends its standing alarm.
    void applySettings(const HealthSettings &s);
    const HealthSettings &settings() const { return m_settings; }
    // Whether a channel measures a temperature (the 85 °C rule applies only there).
    void setTemperatureRule(std::function<bool(int owd, int channel)> rule) { m_temperature = std::move(rule); }
    // Names, input names and units of the channels; without one (tests) the tables' own
    // names and no units.
    void setChannelModel(const KanalModell *model);
    // Where the alarm record is kept; loads it. Empty: kept in memory only. A damaged or
    // unreadable record is moved aside (alarmFileDamaged) and a new one started.
    void setAlarmFile(const QString &path);
    const QString &alarmFile() const { return m_alarmFile; }

    // A value arrived (channel 0 = the main value): true when it may flow on to the tables,
    // instruments, chart and observers; false when the 85 °C rule holds it back.
    bool acceptValue(int owd, int channel, double value);
    // A received value that may leave the program (scaled by its class, a finite number): the
    // alarm judge takes it as the latest reading of the column it is shown in.
    void wert(const Messwert &m);
    // From the road: the values as wert() takes them, and the link opening and closing.
    void value(const ValueEvent &e) override { wert(e.value); }
    void event(const ControllerEvent &e) override;
    // Once a second: stale devices and the alarm state of every channel with an instrument,
    // judged on the latest received reading of each column and the instrument's limits.
    void check();

    // The link opened or closed. byUser: the user's own CONNECT or disconnect; an automatic
    // reconnect is only planned after a loss.
    void linkChanged(bool connected, bool byUser);
    // True once when an automatic reconnect is due.
    bool reconnectDue();
    void cancelReconnect() { m_backoff.stop(); }
    // The link is down and should come back although it was never lost (a first try that
    // failed): plans a try like a loss does, unless one is planned already.
    void planReconnect();
    bool reconnectWaiting() const { return m_backoff.waiting(); }
    qint64 reconnectDueMs() const { return m_backoff.dueMs(); }

    bool isStale(int owd) const { return m_stale.isStale(owd, m_clock()); }
    const StaleData &stale() const { return m_stale; }
    const AlarmLog &alarmLog() const { return m_log; }
    // Alarms that stand now.
    int activeAlarmCount() const { return m_log.activeCount(); }
    // Entries the user has not acknowledged yet, active or over.
    int unacknowledgedCount() const { return m_log.unacknowledged(); }
    void acknowledgeAll();
    qint64 now() const { return m_clock(); }

signals:
    void alarmRaised(const AlarmEntry &e);
    void alarmCleared(const AlarmEntry &e);
    void alarmsChanged();
    // acknowledgeAll() marked the record.
    void alarmsAcknowledged();
    // The record could not be written (once per failure streak).
    void alarmFileFailed(const QString &path);
    // The record could not be used as it was: moved to movedTo (empty when that failed too; the
    // record is then kept in memory only, and the file is left as it is).
    void alarmFileDamaged(const QString &path, const QString &movedTo, const QString &reason);

private:
    void evaluate(int owd, int column, bool stale, qint64 nowMs);
    AlarmEntry describe(int owd, int column, const AlarmInput &in, bool raised) const;
    void record(AlarmState::Change c, const AlarmEntry &e, qint64 nowMs);
    void endMutedAlarms();
    void setAsideDamagedFile(const QString &reason);
    void save();
    const KanalModell &model() const { return *m_model; }

    OwdTabellen &m_t;
    Clock m_clock;
    HealthSettings m_settings;
    std::function<bool(int, int)> m_temperature;
    std::unique_ptr<KanalModell> m_ownModel;
    const KanalModell *m_model = nullptr;
    StaleData m_stale;
    PowerOnFilter m_powerOn;
    AlarmState m_alarms;
    AlarmLog m_log;
    ReconnectBackoff m_backoff;
    QString m_alarmFile;
    bool m_connected = false;
    bool m_saveFailed = false;
    OwdRow<bool> m_wasStale{};
    KanalTab<bool> m_received{};    // a reading of the column arrived since the link was last lost and the device (re)appeared
    KanalTab<double> m_lastValue{}; // the column's latest reading
};

} // namespace velquor
