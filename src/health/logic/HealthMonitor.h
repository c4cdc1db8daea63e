#pragma once
// Puts the health rules together for the running program: every received value passes the
// 85 °C rule and marks its device alive; a one-second check keeps the alarm state of every
// channel that has an instrument, and the alarm record follows it; the link's
// ups and downs drive the disconnected marking and the reconnect timing. Needs no display.

#include "AlarmLog.h"
#include "core/logic/Messwert.h"
#include "AlarmState.h"
#include "HealthSettings.h"
#include "PowerOnFilter.h"
#include "ReconnectBackoff.h"
#include "StaleData.h"

#include <QObject>
#include <functional>

namespace velquor {

struct OwdTabellen;

class HealthMonitor : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // UTC milliseconds

    HealthMonitor(OwdTabellen &t, Clock clock, QObject *parent = nullptr);

    void applySettings(const HealthSettings &s);
    const HealthSettings &settings() const { return m_settings; }
    // Whether a channel measures a temperature (the 85 °C rule applies only there).
    void setTemperatureRule(std::function<bool(int owd, int channel)> rule) { m_temperature = std::move(rule); }
    // Where the alarm record is kept; loads it. Empty: kept in memory only.
    void setAlarmFile(const QString &path);

    // A value arrived (channel 0 = the main value): true when it may flow on to the tables,
    // instruments, chart and observers; false when the 85 °C rule holds it back.
    bool acceptValue(int owd, int channel, double value);
    // A received value that may leave the program (scaled by its class, a finite number): the
    // alarm judge takes it as the latest reading of the column it is shown in.
    void wert(const Messwert &m);
    // Once a second: stale devices and the alarm state of every channel with an instrument,
    // judged on the latest received reading of each column and the instrument's limits.
    void check();

    // The link opened or closed. byUser: the user's own CONNECT or disconnect; an automatic
    // reconnect is only planned after a loss.
    void linkChanged(bool connected, bool byUser);
    // True once when an automatic reconnect is due.
    bool reconnectDue();
    void cancelReconnect() { m_backoff.stop(); }
    bool reconnectWaiting() const { return m_backoff.waiting(); }
    qint64 reconnectDueMs() const { return m_backoff.dueMs(); }

    bool isStale(int owd) const { return m_stale.isStale(owd, m_clock()); }
    const StaleData &stale() const { return m_stale; }
    const AlarmLog &alarmLog() const { return m_log; }
    int alarmCount() const { return m_log.unacknowledged(); }
    void acknowledgeAll();
    qint64 now() const { return m_clock(); }

signals:
    void alarmRaised(const AlarmEntry &e);
    void alarmCleared(const AlarmEntry &e);
    void alarmsChanged();
    // The record could not be written (once per failure streak).
    void alarmFileFailed(const QString &path);

private:
    void evaluate(int owd, int column, qint64 nowMs);
    void save();

    OwdTabellen &m_t;
    Clock m_clock;
    HealthSettings m_settings;
    std::function<bool(int, int)> m_temperature;
    StaleData m_stale;
    PowerOnFilter m_powerOn;
    AlarmState m_alarms;
    AlarmLog m_log;
    ReconnectBackoff m_backoff;
    QString m_alarmFile;
    bool m_connected = false;
    bool m_saveFailed = false;
    OwdRow<bool> m_wasStale{};
    KanalTab<bool> m_hasActiveFromBefore{}; // active in the record when it was loaded
    KanalTab<bool> m_received{};            // a reading of the column arrived
    KanalTab<double> m_lastValue{};         // the column's latest reading
};

} // namespace velquor
