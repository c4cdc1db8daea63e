#pragma once
// The ALARMS list: every recorded alarm, newest first, with the times it was raised and
// cleared, the OWD and channel with their names, the value (for digital inputs the inputs and
// their states) and whether it was acknowledged. ACKNOWLEDGE acknowledges them all; SETTINGS
// opens the alarm settings, offering the selected alarm's channel for muting.

#include <QWidget>

class QTableWidget;
class QPushButton;

namespace velquor {

class HealthMonitor;
class HealthSettingsWindow;

class AlarmWindow : public QWidget {
    Q_OBJECT
public:
    explicit AlarmWindow(HealthMonitor &monitor, QWidget *parent = nullptr);

    QTableWidget *table = nullptr;
    QPushButton *acknowledgeButton = nullptr;
    QPushButton *settingsButton = nullptr;
    QPushButton *closeButton = nullptr;
    HealthSettingsWindow *settingsWindow = nullptr;

    void refresh();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void openSettings();

    HealthMonitor &m_monitor;
};

// Local date and time of a UTC millisecond count, in the user's short format; "-" for none.
QString alarmTimeText(qint64 utcMs);

} // namespace velquor
