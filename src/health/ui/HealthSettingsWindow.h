#pragma once
// The health settings ([Health] of "VisuSetup.ini"): when a silent device counts as stale, the
// alarm delay and hysteresis, desktop notifications, and the channels whose alarms are muted.
// Every change is handed on at once (settingsChanged); closing hands on the result for saving.

#include "health/logic/HealthSettings.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace velquor {

class HealthSettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit HealthSettingsWindow(QWidget *parent = nullptr);

    // Shows s; owd and channel (when > 0) are offered for muting.
    void showSettings(const HealthSettings &s, int owd = 0, int channel = 0);
    // How the mute list names a channel; without it (or empty) "OWD n, CHANNEL k".
    void setChannelNames(std::function<QString(int owd, int channel)> names) { m_names = std::move(names); }
    // What the controls say (keys the window does not edit stay as they were shown).
    HealthSettings settings() const { return m_settings; }

    QSpinBox *staleSeconds = nullptr;
    QSpinBox *alarmDelay = nullptr;
    QDoubleSpinBox *hysteresis = nullptr;
    QCheckBox *notify = nullptr;
    QListWidget *muteList = nullptr;
    QSpinBox *muteOwd = nullptr;
    QSpinBox *muteChannel = nullptr;
    QPushButton *muteButton = nullptr;
    QPushButton *unmuteButton = nullptr;
    QPushButton *closeButton = nullptr;

signals:
    void settingsChanged(const HealthSettings &s);
    // The window closed; changed: anything differs from what it was shown with.
    void closed(const HealthSettings &s, bool changed);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void fromControls();
    void fillMuteList();

    HealthSettings m_settings;
    HealthSettings m_shown;
    std::function<QString(int, int)> m_names;
    bool m_filling = false;
};

} // namespace velquor
