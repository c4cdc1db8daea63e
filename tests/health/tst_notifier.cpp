// Desktop notifications against a fake notification service on a private session bus that the
// test starts itself, and what happens when the bus has no such service.
#include "health/ui/DesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace velquor;

// Answers Notify as a desktop would and records what it was asked to show.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One entry per Notify call in order of arrival, as "app|summary|body", so a test can compare
    // a whole notification with one string.
    QStringList shown;
public slots:
    // The parameter types mirror the desktop notification interface's Notify. Qt matches an
    // incoming call by method name and argument types, so changing one here would keep the call
    // from reaching this slot.
    uint Notify(const QString &app, uint replaces, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replaces) Q_UNUSED(icon) Q_UNUSED(actions) Q_UNUSED(hints) Q_UNUSED(timeout)
        shown << app + QLatin1Char('|') + summary + QLatin1Char('|') + body;
        // Counts after the append, so the first id is 1; the notification interface does not allow
        // 0 as an id.
        return uint(shown.size());
    }
};

class TstNotifier : public QObject {
    Q_OBJECT
    QProcess m_bus;
    // Where the private bus listens. Each test opens its own named connections to it.
    QString m_address;

    static AlarmEntry alarm(int owd, int channel)
    {
        AlarmEntry e;
        e.owd = owd;
        e.channel = channel;
        e.owdName = QStringLiteral("Cellar");
        e.caption = QStringLiteral("Temperature");
        e.value = 31.5;
        return e;
    }

private slots:
    void initTestCase()
    {
        // A skip here skips all the tests of the class, since none can run without a bus.
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("dbus-daemon is not installed");
        // Without forking the daemon stays the direct child of m_bus, so terminate() reaches it.
        // Its address goes to descriptor 1, which QProcess captures.
        m_bus.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        QVERIFY(m_bus.waitForStarted());
        QByteArray out;
        // The macro evaluates this repeatedly and output may come in pieces, so each read is
        // appended; the line feed marks the address as complete.
        QTRY_VERIFY_WITH_TIMEOUT((out += m_bus.readAllStandardOutput()).contains('\n'), 10000);
        m_address = QString::fromUtf8(out.trimmed());
    }
    void cleanupTestCase()
    {
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    void notifiesThroughTheServiceAtMostOncePerMinute()
    {
        QDBusConnection desktop = QDBusConnection::connectToBus(m_address, QStringLiteral("desktop"));
        QVERIFY(desktop.isConnected());
        FakeNotifications fake;
        QVERIFY(desktop.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                       QDBusConnection::ExportAllSlots));
        // The name is claimed after the object is registered, so whoever finds the service also
        // finds its object.
        QVERIFY(desktop.registerService(QStringLiteral("org.freedesktop.Notifications")));

        DesktopNotifier n(QDBusConnection::connectToBus(m_address, QStringLiteral("program")));
        n.alarmRaised(alarm(3, 1), 0);
        // The ignored call must not start the minute for OWD 3, channel 1 either: the same alarm
        // at time 0 is shown once enabled.
        QCOMPARE(n.sent(), 0); // off until switched on
        n.setEnabled(true);
        n.alarmRaised(alarm(3, 1), 0);
        n.alarmCleared(alarm(3, 1), 30000);  // same channel within the minute
        n.alarmRaised(alarm(4, 2), 30000);   // another channel
        // Exactly 60000 ms after the first one counts as a new minute. Of the five calls since
        // switching on, only the one at 30000 for this channel is held back, which leaves four.
        n.alarmCleared(alarm(3, 1), 60000);
        AlarmEntry inputs = alarm(12, 1);
        inputs.caption = QStringLiteral("Doors");
        inputs.value = 4;
        inputs.detail = QStringLiteral("Window on");
        n.alarmRaised(inputs, 60000);
        // The fake lives in this thread and gets its calls while the event loop runs, so the count
        // has to be waited for.
        QTRY_COMPARE(fake.shown.size(), 4);
        QCOMPARE(fake.shown[0], QStringLiteral("Velquor|ALARM|OWD 3 Cellar, channel 1 Temperature: 31.5"));
        QVERIFY(fake.shown[1].contains(QLatin1String("OWD 4")));
        QVERIFY(fake.shown[2].startsWith(QLatin1String("Velquor|ALARM CLEARED|")));
        // Digital inputs say which input and how it stands, not the raw input byte.
        QCOMPARE(fake.shown[3], QStringLiteral("Velquor|ALARM|OWD 12 Cellar, channel 1 Doors: Window on"));

        // Frees the name, so that the next test finds no notification service on the same bus.
        desktop.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }

    void withoutAServiceItCarriesOn()
    {
        DesktopNotifier n(QDBusConnection::connectToBus(m_address, QStringLiteral("lonely")));
        n.setEnabled(true);
        QSignalSpy missing(&n, &DesktopNotifier::serviceMissing);
        n.alarmRaised(alarm(1, 1), 0);
        QTRY_COMPARE(missing.count(), 1);
        n.alarmRaised(alarm(2, 1), 0); // straight to the fallback, no second warning
        QCOMPARE(missing.count(), 1);
        // Both alarms count as sent although no service took them. They differ in OWD, so the
        // limit per minute holds neither back.
        QCOMPARE(n.sent(), 2);
    }
};

QTEST_MAIN(TstNotifier)
#include "tst_notifier.moc"
