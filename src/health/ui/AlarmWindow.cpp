#include "AlarmWindow.h"

#include "HealthSettingsWindow.h"
#include "health/logic/HealthMonitor.h"
#include "widgets/Fensterhilfen.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velquor {

namespace {
constexpr int AlertColumn = 6;
}

QString alarmTimeText(qint64 utcMs)
{
    if (utcMs < 0)
        return QStringLiteral("-");
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(utcMs).toLocalTime(), QLocale::ShortFormat);
}

AlarmWindow::AlarmWindow(HealthMonitor &monitor, QWidget *parent)
    : QWidget(parent, Qt::Window), m_monitor(&monitor)
{
    setObjectName(QStringLiteral("AlarmWindow"));
    setWindowTitle(QStringLiteral("ALARMS"));
    resize(920, 360);
    auto *v = new QVBoxLayout(this);
    table = benannt(new QTableWidget(0, 7, this), "table");
    table->setHorizontalHeaderLabels({QStringLiteral("RAISED"), QStringLiteral("CLEARED"),
                                      QStringLiteral("OWD"), QStringLiteral("CHANNEL"),
                                      QStringLiteral("VALUE"), QStringLiteral("ACKNOWLEDGED"),
                                      QStringLiteral("ALERT")});
    table->setColumnHidden(AlertColumn, true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(table, 1);
    auto *h = new QHBoxLayout;
    settingsButton = benannt(new QPushButton(QStringLiteral("SETTINGS"), this), "settingsButton");
    alertsButton = benannt(new QPushButton(QStringLiteral("ALERTS"), this), "alertsButton");
    alertsButton->setToolTip(QStringLiteral("Where alarm messages go: ntfy, a webhook, e-mail"));
    acknowledgeButton = benannt(new QPushButton(QStringLiteral("ACKNOWLEDGE"), this), "acknowledgeButton");
    closeButton = benannt(new QPushButton(QStringLiteral("CLOSE"), this), "closeButton");
    h->addWidget(settingsButton);
    h->addWidget(alertsButton);
    h->addStretch(1);
    h->addWidget(acknowledgeButton);
    h->addWidget(closeButton);
    settingsWindow = new HealthSettingsWindow(this);
    v->addLayout(h);
    connect(acknowledgeButton, &QPushButton::clicked, this, [this] { m_monitor->acknowledgeAll(); });
    connect(settingsButton, &QPushButton::clicked, this, &AlarmWindow::openSettings);
    connect(alertsButton, &QPushButton::clicked, this, &AlarmWindow::alertsAngefragt);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    setMonitor(monitor);
}

void AlarmWindow::setMonitor(HealthMonitor &monitor)
{
    disconnect(m_gehoert);
    m_monitor = &monitor;
    m_gehoert = connect(m_monitor, &HealthMonitor::alarmsChanged, this, [this] {
        if (isVisible())
            refresh();
    });
    if (isVisible())
        refresh();
}

void AlarmWindow::refresh()
{
    const auto &entries = m_monitor->alarmLog().entries();
    table->setRowCount(int(entries.size()));
    int row = 0;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it, ++row) {
        const auto &e = *it;
        const QString owd = e.owdName.isEmpty() ? QStringLiteral("OWD %1").arg(e.owd)
                                                : QStringLiteral("OWD %1 %2").arg(e.owd).arg(e.owdName);
        const QString channel = e.caption.isEmpty() ? QString::number(e.channel)
                                                    : QStringLiteral("%1 %2").arg(e.channel).arg(e.caption);
        const QStringList cells{alarmTimeText(e.raisedMs), alarmTimeText(e.clearedMs), owd, channel,
                                alarmValueText(e), e.acknowledged ? QStringLiteral("YES") : QStringLiteral("NO"),
                                m_alertQuelle ? m_alertQuelle(e) : QString()};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c == 0) {
                item->setData(Qt::UserRole, e.owd);
                item->setData(Qt::UserRole + 1, e.channel);
            }
            if (e.clearedMs < 0)
                item->setForeground(QColor(0xC0, 0, 0));
            table->setItem(row, c, item);
        }
    }
    table->resizeColumnsToContents();
    // Sizing to the contents takes the stretch from the last column until the header is asked again.
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setStretchLastSection(true);
    acknowledgeButton->setEnabled(m_monitor->unacknowledgedCount() > 0);
}

void AlarmWindow::setAlertQuelle(std::function<QString(const AlarmEntry &)> quelle)
{
    m_alertQuelle = std::move(quelle);
    table->setColumnHidden(AlertColumn, !m_alertQuelle);
    if (isVisible())
        refresh();
}

void AlarmWindow::openSettings()
{
    // The selected alarm's channel is the one the user most likely wants to mute.
    int owd = 0, channel = 0;
    if (const QTableWidgetItem *first = table->currentRow() >= 0 ? table->item(table->currentRow(), 0) : nullptr) {
        owd = first->data(Qt::UserRole).toInt();
        channel = first->data(Qt::UserRole + 1).toInt();
    }
    settingsWindow->showSettings(m_monitor->settings(), owd, channel);
}

void AlarmWindow::showEvent(QShowEvent *e)
{
    refresh();
    QWidget::showEvent(e);
}

void AlarmWindow::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace velquor
