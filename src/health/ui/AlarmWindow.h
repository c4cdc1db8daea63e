#pragma once
// The ALARMS list: every recorded alarm, newest first, with the times it was raised and
// cleared, the OWD and channel with their names, the value and whether it was acknowledged.
// ACKNOWLEDGE acknowledges them all, which clears the count in the main window.

#include <QWidget>

class QTableWidget;
class QPushButton;

namespace velquor {

class HealthMonitor;

class AlarmWindow : public QWidget {
    Q_OBJECT
public:
    explicit AlarmWindow(HealthMonitor &monitor, QWidget *parent = nullptr);

    QTableWidget *table = nullptr;
    QPushButton *acknowledgeButton = nullptr;
    QPushButton *closeButton = nullptr;

    void refresh();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    HealthMonitor &m_monitor;
};

// Local date and time of a UTC millisecond count, in the user's short format; "-" for none.
QString alarmTimeText(qint64 utcMs);

} // namespace velquor
