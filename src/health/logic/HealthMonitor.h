#pragma once
// Puts the health rules together for the running program: every received value passes the
// 85 °C rule and marks its device alive; a one-second check keeps the alarm state of every
// channel that has an instrument, and the alarm record follows it; the link's
// ups and downs drive the disconnected marking and the reconnect timing. Needs no display.

#include "AlarmLog.h"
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
    // Once a second: stale devices and the alarm state of every channel with an instrument.
    // Alarms follow the tables as the instruments show them, not each received line: a device's
    // main value and its first channel share a column, so within one burst that column holds
    // both in turn.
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
    KanalTab<bool> m_classKnown{};          // the column's last value came scaled by its class
};

} // namespace velquor
