// The ALARMS list and the alarm settings window offscreen, found by their controls' names: what
// a digital-input alarm reads as, SETTINGS offering the selected channel for muting, and every
// control handing its change on at once.
#include "core/logic/OwdTabellen.h"
#include "health/logic/HealthMonitor.h"
#include "health/ui/AlarmWindow.h"
#include "health/ui/HealthSettingsWindow.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace velquor;

Q_DECLARE_METATYPE(velquor::HealthSettings)

class TstAlarmWindow : public QObject {
    Q_OBJECT

    template <typename W> static W *child(QWidget &w, const char *name)
    {
        W *c = w.findChild<W *>(QLatin1String(name));
        if (!c)
            qWarning() << "no" << name;
        return c;
    }

private slots:
    void listAndSettingsButton()
    {
        OwdTabellen t;
        qint64 now = 1'704'067'200'000;
        HealthMonitor m(t, [&] { return now; });
        // OWD 12: digital inputs on column 1, input 3 "Window" must be off; OWD 4 a bar.
        t.OWD_Name[12] = QStringLiteral("Inputs garage");
        t.ProductsCsvOwdTypNr[12] = 4010;
        t.BeschriftungGeladen[12] = true;
        t.OWD_Kanal_vorhanden[12][1] = true;
        t.AutoOwdInstrumentTyp[12][1] = 6;
        t.AutoOwdParametername[12][0] = QStringLiteral("Doors");
        t.AutoOwdParametername[12][3] = QStringLiteral("Window");
        t.AutoOWDAlarmMax[12][1] = 0b0100;
        t.ProductsCsvOwdTypNr[4] = 1050;
        t.BeschriftungGeladen[4] = true;
        t.OWD_Kanal_vorhanden[4][2] = true;
        t.AutoOwdInstrumentTyp[4][2] = 1;
        t.AutoOWDMax[4][2] = 100;
        t.AutoOWDAlarmMax[4][2] = 80;
        m.linkChanged(true, true);
        m.wert({12, 1, 1, 0b0100, now, true, true});
        m.wert({4, 2, 2, 0, now, true, true});
        m.check();

        AlarmWindow w(m);
        w.show();
        QTableWidget *table = child<QTableWidget>(w, "table");
        QCOMPARE(table->rowCount(), 2);
        int row = -1;
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 2)->text().startsWith(QLatin1String("OWD 12")))
                row = r;
        QVERIFY(row >= 0);
        QCOMPARE(table->item(row, 3)->text(), QStringLiteral("1 Doors"));
        QCOMPARE(table->item(row, 4)->text(), QStringLiteral("Window on"));
        QCOMPARE(table->item(1 - row, 4)->text(), QStringLiteral("0")); // a value of 0 still reads as 0

        table->setCurrentCell(row, 0);
        QTest::mouseClick(child<QPushButton>(w, "settingsButton"), Qt::LeftButton);
        HealthSettingsWindow *s = w.settingsWindow;
        QVERIFY(s->isVisible());
        QCOMPARE(child<QSpinBox>(*s, "muteOwd")->value(), 12);
        QCOMPARE(child<QSpinBox>(*s, "muteChannel")->value(), 1);

        QTest::mouseClick(child<QPushButton>(w, "acknowledgeButton"), Qt::LeftButton);
        QCOMPARE(m.unacknowledgedCount(), 0);
        QVERIFY(!child<QPushButton>(w, "acknowledgeButton")->isEnabled());
        QCOMPARE(table->item(row, 5)->text(), QStringLiteral("YES"));
    }

    // ALERT says what the program tells about each alarm, asked again on refresh; without a
    // source the column stays hidden. ALERTS asks for the alerts window.
    void alertColumnAndButton()
    {
        OwdTabellen t;
        qint64 now = 1'704'067'200'000;
        HealthMonitor m(t, [&] { return now; });
        for (int owd : {4, 5}) {
            t.ProductsCsvOwdTypNr[owd] = 1050;
            t.BeschriftungGeladen[owd] = true;
            t.OWD_Kanal_vorhanden[owd][2] = true;
            t.AutoOwdInstrumentTyp[owd][2] = 1;
            t.AutoOWDMax[owd][2] = 100;
            t.AutoOWDAlarmMax[owd][2] = 80;
        }
        m.linkChanged(true, true);
        m.wert({4, 2, 2, 95, now, true, true});
        m.wert({5, 2, 2, 95, now, true, true});
        m.check();

        AlarmWindow w(m);
        w.show();
        QTableWidget *table = child<QTableWidget>(w, "table");
        QCOMPARE(table->columnCount(), 7);
        QCOMPARE(table->horizontalHeaderItem(6)->text(), QStringLiteral("ALERT"));
        QVERIFY(table->isColumnHidden(6));
        QCOMPARE(table->item(0, 6)->text(), QString());

        QString ntfy = QStringLiteral("ntfy waiting (connection refused)");
        QList<qint64> asked;
        w.setAlertQuelle([&](const AlarmEntry &e) {
            asked.append(e.raisedMs);
            return e.owd == 4 ? ntfy : QString();
        });
        QVERIFY(!table->isColumnHidden(6));
        const auto alertOf = [&](int owd) {
            for (int r = 0; r < table->rowCount(); ++r)
                if (table->item(r, 2)->text() == QStringLiteral("OWD %1").arg(owd))
                    return table->item(r, 6)->text();
            return QStringLiteral("no row");
        };
        QCOMPARE(alertOf(4), ntfy);
        QCOMPARE(alertOf(5), QString());
        QCOMPARE(asked, QList<qint64>({now, now}));
        ntfy = QStringLiteral("ntfy 03:12, mail 03:12");
        QCOMPARE(alertOf(4), QStringLiteral("ntfy waiting (connection refused)")); // until told
        w.refresh();
        QCOMPARE(alertOf(4), ntfy);

        QSignalSpy alerts(&w, &AlarmWindow::alertsAngefragt);
        QTest::mouseClick(child<QPushButton>(w, "alertsButton"), Qt::LeftButton);
        QCOMPARE(alerts.count(), 1);
        w.setAlertQuelle({});
        QVERIFY(table->isColumnHidden(6));
    }

    // Each control hands the whole settings on at once; closing says whether anything changed.
    void settingsWindowControls()
    {
        HealthSettingsWindow w;
        HealthSettings shown;
        shown.staleSeconds = 60;
        shown.muted = {{3, 1}};
        shown.autoReconnect = true;
        shown.jumpStep = 4;
        QSignalSpy changed(&w, &HealthSettingsWindow::settingsChanged);
        QSignalSpy closed(&w, &HealthSettingsWindow::closed);
        w.setChannelNames([](int owd, int channel) { return owd == 3 ? QStringLiteral("Cellar %1").arg(channel) : QString(); });
        w.showSettings(shown);
        QCOMPARE(changed.count(), 0); // showing is no change
        QCOMPARE(child<QSpinBox>(w, "staleSeconds")->value(), 60);
        QListWidget *list = child<QListWidget>(w, "muteList");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Cellar 1"));

        child<QSpinBox>(w, "staleSeconds")->setValue(0);
        child<QSpinBox>(w, "alarmDelay")->setValue(5);
        child<QDoubleSpinBox>(w, "hysteresis")->setValue(1.5);
        child<QCheckBox>(w, "notify")->setChecked(true);
        child<QSpinBox>(w, "muteOwd")->setValue(12);
        child<QSpinBox>(w, "muteChannel")->setValue(8);
        QTest::mouseClick(child<QPushButton>(w, "muteButton"), Qt::LeftButton);
        QCOMPARE(changed.count(), 5);
        QCOMPARE(list->item(1)->text(), QStringLiteral("OWD 12, CHANNEL 8"));
        HealthSettings last = changed.last().at(0).value<HealthSettings>();
        QCOMPARE(last.staleSeconds, 0);
        QCOMPARE(child<QSpinBox>(w, "staleSeconds")->text(), QStringLiteral("AUTOMATIC"));
        QCOMPARE(last.alarmDelaySeconds, 5);
        QCOMPARE(last.hysteresis, 1.5);
        QVERIFY(last.notify);
        QCOMPARE(HealthSettings::muteListText(last.muted), QStringLiteral("3.1,12.8"));
        QVERIFY(last.autoReconnect); // not the window's: passed through
        QCOMPARE(last.jumpStep, 4.0);

        QPushButton *unmute = child<QPushButton>(w, "unmuteButton");
        QVERIFY(!unmute->isEnabled());
        list->setCurrentRow(0);
        QTest::mouseClick(unmute, Qt::LeftButton);
        QCOMPARE(HealthSettings::muteListText(changed.last().at(0).value<HealthSettings>().muted), QStringLiteral("12.8"));

        QTest::mouseClick(child<QPushButton>(w, "closeButton"), Qt::LeftButton);
        QCOMPARE(closed.count(), 1);
        QVERIFY(closed.at(0).at(1).toBool());
        QCOMPARE(closed.at(0).at(0).value<HealthSettings>(), changed.last().at(0).value<HealthSettings>());

        // Shown again and closed untouched: nothing to write.
        w.showSettings(closed.at(0).at(0).value<HealthSettings>());
        w.close();
        QVERIFY(!closed.last().at(1).toBool());
    }
};

QTEST_MAIN(TstAlarmWindow)
#include "tst_alarmwindow.moc"
