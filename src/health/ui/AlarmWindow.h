#pragma once
// The ALARMS list: every recorded alarm, newest first, with the times it was raised and
// cleared, the OWD and channel with their names, the value (for digital inputs the inputs and
// their states) and whether it was acknowledged. ACKNOWLEDGE acknowledges them all; SETTINGS
// opens the alarm settings, offering the selected alarm's channel for muting. ALERTS asks for the
// window of the messages that reach a phone; the column ALERT says where an alarm's messages went
// and when, as the program tells it.

#include <QWidget>
#include <functional>

class QTableWidget;
class QPushButton;

namespace velquor {

class HealthMonitor;
class HealthSettingsWindow;
struct AlarmEntry;

class AlarmWindow : public QWidget {
    Q_OBJECT
public:
    explicit AlarmWindow(HealthMonitor &monitor, QWidget *parent = nullptr);

    QTableWidget *table = nullptr;
    QPushButton *acknowledgeButton = nullptr;
    QPushButton *settingsButton = nullptr;
    QPushButton *alertsButton = nullptr;
    QPushButton *closeButton = nullptr;
    HealthSettingsWindow *settingsWindow = nullptr;

    void refresh();
    // The controller whose alarms the list shows and acknowledges from now on.
    void setMonitor(HealthMonitor &monitor);
    // Where an alarm's messages went ("ntfy 03:12, mail 03:12"); without one the column ALERT is
    // hidden. The list asks again on refresh().
    void setAlertQuelle(std::function<QString(const AlarmEntry &)> quelle);

signals:
    void alertsAngefragt();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void openSettings();

    HealthMonitor *m_monitor;
    QMetaObject::Connection m_gehoert;
    std::function<QString(const AlarmEntry &)> m_alertQuelle;
};

// Local date and time of a UTC millisecond count, in the user's short format; "-" for none.
QString alarmTimeText(qint64 utcMs);

} // namespace velquor
