#include "HealthSettingsWindow.h"

#include "widgets/Einstellungsfelder.h"
#include "widgets/Fensterhilfen.h"
#include "widgets/Tastatur.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velquor {

namespace {
// The fields of [Health] keys, by the names the window has always given them.
const Feldnamen felder{
    {"StaleSeconds", "staleSeconds"},
    {"AlarmDelay", "alarmDelay"},
    {"AlarmHysteresis", "hysteresis"},
    {"Notify", "notify"},
};
} // namespace

HealthSettingsWindow::HealthSettingsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HealthSettingsWindow"));
    setWindowTitle(QStringLiteral("ALARM SETTINGS"));
    escapeSchliesst(this);

    staleSeconds = benannt(new QSpinBox, "staleSeconds");
    // The lower bounds come from the declaration of [Health].
    staleSeconds->setMaximum(9999999);
    staleSeconds->setSuffix(QStringLiteral(" s"));
    staleSeconds->setSpecialValueText(QStringLiteral("AUTOMATIC"));
    staleSeconds->setToolTip(QStringLiteral("Silence after which a device counts as stale; AUTOMATIC: three times its longest gap, at least 30 s"));
    alarmDelay = benannt(new QSpinBox, "alarmDelay");
    alarmDelay->setMaximum(9999999);
    alarmDelay->setSuffix(QStringLiteral(" s"));
    alarmDelay->setToolTip(QStringLiteral("How long a value must stay beyond (or back inside) a limit before the alarm is raised (or cleared)"));
    hysteresis = benannt(new QDoubleSpinBox, "hysteresis");
    hysteresis->setMaximum(1e6);
    hysteresis->setDecimals(2);
    hysteresis->setToolTip(QStringLiteral("How far a value must come back past a limit before its alarm clears"));
    notify = benannt(new QCheckBox(QStringLiteral("DESKTOP NOTIFICATIONS")), "notify");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("STALE AFTER:"), staleSeconds);
    form->addRow(QStringLiteral("ALARM DELAY:"), alarmDelay);
    form->addRow(QStringLiteral("HYSTERESIS:"), hysteresis);
    form->addRow(QString(), notify);

    auto *mute = new QGroupBox(QStringLiteral("MUTED CHANNELS (NO ALARMS)"));
    muteList = benannt(new QListWidget, "muteList");
    muteOwd = benannt(new QSpinBox, "muteOwd");
    muteOwd->setRange(1, 30);
    muteOwd->setPrefix(QStringLiteral("OWD "));
    muteChannel = benannt(new QSpinBox, "muteChannel");
    muteChannel->setRange(1, 8);
    muteChannel->setPrefix(QStringLiteral("CHANNEL "));
    muteButton = benannt(new QPushButton(QStringLiteral("MUTE")), "muteButton");
    unmuteButton = benannt(new QPushButton(QStringLiteral("UNMUTE")), "unmuteButton");
    auto *add = new QHBoxLayout;
    add->addWidget(muteOwd);
    add->addWidget(muteChannel);
    add->addWidget(muteButton);
    add->addWidget(unmuteButton);
    auto *mv = new QVBoxLayout(mute);
    mv->addWidget(muteList);
    mv->addLayout(add);

    closeButton = benannt(new QPushButton(QStringLiteral("CLOSE")), "closeButton");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(mute, 1);
    v->addLayout(buttons);
    resize(420, 380);

    connect(staleSeconds, &QSpinBox::valueChanged, this, &HealthSettingsWindow::fromControls);
    connect(alarmDelay, &QSpinBox::valueChanged, this, &HealthSettingsWindow::fromControls);
    connect(hysteresis, &QDoubleSpinBox::valueChanged, this, &HealthSettingsWindow::fromControls);
    connect(notify, &QCheckBox::toggled, this, &HealthSettingsWindow::fromControls);
    connect(muteButton, &QPushButton::clicked, this, [this] {
        m_settings.muted.insert({muteOwd->value(), muteChannel->value()});
        fillMuteList();
        fromControls();
    });
    connect(unmuteButton, &QPushButton::clicked, this, [this] {
        const QListWidgetItem *item = muteList->currentItem();
        if (!item)
            return;
        m_settings.muted.erase({item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toInt()});
        fillMuteList();
        fromControls();
    });
    connect(muteList, &QListWidget::currentRowChanged, this, [this](int row) { unmuteButton->setEnabled(row >= 0); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void HealthSettingsWindow::showSettings(const HealthSettings &s, int owd, int channel)
{
    m_settings = s;
    m_shown = s;
    m_filling = true;
    zeigeFelder(*this, HealthSettings::table(), s, felder);
    if (owd > 0 && channel > 0) {
        muteOwd->setValue(owd);
        muteChannel->setValue(channel);
    }
    m_filling = false;
    fillMuteList();
    zentriereAuf(this, parentWidget());
    show();
    raise();
    activateWindow();
}

void HealthSettingsWindow::fillMuteList()
{
    muteList->clear();
    for (const auto &[owd, channel] : m_settings.muted) {
        const QString name = m_names ? m_names(owd, channel) : QString();
        auto *item = new QListWidgetItem(name.isEmpty() ? QStringLiteral("OWD %1, CHANNEL %2").arg(owd).arg(channel) : name,
                                         muteList);
        item->setData(Qt::UserRole, owd);
        item->setData(Qt::UserRole + 1, channel);
    }
    unmuteButton->setEnabled(false);
}

void HealthSettingsWindow::fromControls()
{
    if (m_filling)
        return;
    leseFelder(*this, HealthSettings::table(), m_settings, felder);
    emit settingsChanged(m_settings);
}

void HealthSettingsWindow::closeEvent(QCloseEvent *e)
{
    // A number still being typed counts.
    staleSeconds->interpretText();
    alarmDelay->interpretText();
    hysteresis->interpretText();
    emit closed(m_settings, !(m_settings == m_shown));
    e->accept();
}

} // namespace velquor
