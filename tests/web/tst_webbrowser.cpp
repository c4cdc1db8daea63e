// The web view in a real browser: headless Chromium loads the pages of the service fed by the
// simulator, at phone and desktop sizes, logs in, sees values change without a reload, opens a
// channel's history and the alarm list (tests/web/browser_check.py drives it). Slow, so it runs
// once, outside the sanitizer pass.
#include "support/Ports.h"
#include "support/ServiceProzess.h"
#include "support/Simulator.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace testhilfe;

class TstWebBrowser : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

private slots:
    void seitenImBrowser()
    {
        if (qEnvironmentVariableIsSet("VELQUOR_SANITIZE"))
            QSKIP("the browser test runs in the plain pass");
        const QString python = QStringLiteral("/usr/bin/python3");
        QProcess probe;
        probe.start(python, {"-c", "import selenium"});
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/chromedriver")) || !probe.waitForFinished(20000) || probe.exitCode() != 0)
            QSKIP("no chromium-driver or python3-selenium");

        // A boiler above its limit from the start, so there is an alarm to acknowledge, and its
        // value moves, so the page's updates in place can be seen.
        const QString szenario = m_tmp.filePath(QStringLiteral("szenario.ini"));
        {
            QFile f(szenario);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[controller]\ncontno = 1\nserial = 98.76.54\n\n[OWD 1]\nname = Boiler\nclass = 1050\n"
                    "ch1 = sine 45 1 60\n");
        }
        QProcess sim;
        QByteArray aus;
        // Bursts further apart than the 2 s after which the instruments, and with them the alarms, load.
        QVERIFY2(starteSimulatorMit(sim, {"--port", "0", "--bind", "127.0.0.2", "--interval", "2.2", "--seed", "3",
                                          "--scenario", szenario},
                                    &aus),
                 aus.constData());
        const QByteArray port = aus.mid(10).trimmed();
        const quint16 web = freierPort();
        ServiceProzess dienst(m_tmp.filePath(QStringLiteral("dienst")));
        QVERIFY(dienst.schreibeEinstellungen("[SETTING]\r\nPORT=ETHERNET\r\nEthernetIPAddress=127.0.0.2\r\nEthernetPort=" + port
                                             + "\r\nProtokoll=TCP\r\n[Web]\r\nListen=127.0.0.1:" + QByteArray::number(web)
                                             + "\r\nPassword=geheim\r\n"));
        QVERIFY(dienst.starte(freierPort()));
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("web view on"), 10000);
        // Some history first, so the channel page has points to draw.
        QTRY_VERIFY_WITH_TIMEOUT(dienst.log().contains("controller link up"), 15000);
        QTest::qWait(3000);

        QProcess pruefung;
        pruefung.setProcessChannelMode(QProcess::MergedChannels);
        QStringList argumente{QStringLiteral(VELQUOR_FIXTURES "/../web/browser_check.py"), "--url",
                              QStringLiteral("http://127.0.0.1:%1").arg(web), "--password", "geheim",
                              "--expect-owd", "1", "--expect-channel", "1", "--acknowledge"};
        const QByteArray bilder = qgetenv("VELQUOR_WEB_SCREENSHOTS");
        if (!bilder.isEmpty())
            argumente << "--screenshots" << QString::fromLocal8Bit(bilder);
        pruefung.start(python, argumente);
        QVERIFY(pruefung.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return pruefung.state() == QProcess::NotRunning; }, 180000));
        const QByteArray bericht = pruefung.readAll();
        qInfo().noquote() << bericht;
        QVERIFY2(pruefung.exitStatus() == QProcess::NormalExit && pruefung.exitCode() == 0, bericht.constData());

        QVERIFY(dienst.signal(SIGTERM));
        QCOMPARE(dienst.ende(), 0);
        sim.kill();
        sim.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TstWebBrowser)
#include "tst_webbrowser.moc"
