// Ended by a signal (logging out, `kill`, a closed terminal): the program ends as if its window
// were closed, with exit status 0 and its settings written.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// Whether the process has its own handler for `signal` yet (the SigCgt mask in /proc).
static bool faengt(qint64 pid, int signal)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &zeile : f.readAll().split('\n'))
        if (zeile.startsWith("SigCgt:"))
            return (zeile.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

class TstSignalEnde : public QObject {
    Q_OBJECT
private slots:
    void endetGeordnet_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endetGeordnet()
    {
        QFETCH(int, signal);
        QTemporaryDir d;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELQUOR_PASSTHROUGH_PORT"), QStringLiteral("0"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELQUOR_PROGRAM_PATH), {"--data-dir", d.path()});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(faengt(p.processId(), signal), 20000);
        QVERIFY(::kill(pid_t(p.processId()), signal) == 0);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QFile ini(d.path() + "/ORLIX-Automation/InternDashboard/VisuSetup.ini");
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY2(ini.readAll().contains("[PrgFenster]"), "the window's state was not saved");
    }
};

QTEST_GUILESS_MAIN(TstSignalEnde)
#include "tst_signalende.moc"
