// The web view in a real browser: headless Chromium loads the pages of the service fed by the
// simulator, at phone and desktop sizes, logs in, sees values change without a reload, opens a
// channel's history and the alarm list (tests/web/browser_check.py drives it); and a server of
// the test's with two controllers, one section each. Slow, so it runs once, outside the
// sanitizer pass.
#include "support/Ports.h"
#include "support/ServiceProzess.h"
#include "support/Simulator.h"
#include "web/logic/WebServer.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using namespace testhilfe;

namespace {

// Whether the browser can be driven here; empty when it can, else why not.
QString ohneBrowser()
{
    if (qEnvironmentVariableIsSet("VELQUOR_SANITIZE"))
        return QStringLiteral("the browser test runs in the plain pass");
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {"-c", "import selenium"});
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/chromedriver")) || !probe.waitForFinished(20000) || probe.exitCode() != 0)
        return QStringLiteral("no chromium-driver or python3-selenium");
    return {};
}

// browser_check.py with these arguments; its report when it fails.
QByteArray pruefe(QStringList argumente, bool *ok)
{
    QProcess pruefung;
    pruefung.setProcessChannelMode(QProcess::MergedChannels);
    argumente.prepend(QStringLiteral(VELQUOR_FIXTURES "/../web/browser_check.py"));
    const QByteArray bilder = qgetenv("VELQUOR_WEB_SCREENSHOTS");
    if (!bilder.isEmpty())
        argumente << "--screenshots" << QString::fromLocal8Bit(bilder);
    pruefung.start(QStringLiteral("/usr/bin/python3"), argumente);
    *ok = pruefung.waitForStarted()
        && QTest::qWaitFor([&] { return pruefung.state() == QProcess::NotRunning; }, 180000)
        && pruefung.exitStatus() == QProcess::NormalExit && pruefung.exitCode() == 0;
    return pruefung.readAll();
}

} // namespace

class TstWebBrowser : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

private slots:
    // Two controllers with the same OWD numbers, the second without a link.
    void mehrereController()
    {
        if (const QString warum = ohneBrowser(); !warum.isEmpty())
            QSKIP(qPrintable(warum));
        using namespace velquor::web;
        auto lage = std::make_shared<WebLage>();
        lage->zeitMs = QDateTime::currentMSecsSinceEpoch();
        const auto fuelle = [&](WebController &c, const char *key, const char *name, double wert) {
            c.controller = QString::fromLatin1(key);
            c.name = QString::fromLatin1(name);
            c.linkOffen = wert > 20;
            c.letzterWertMs = lage->zeitMs - 2000;
            c.historieDatei = QStringLiteral("/nowhere/History%1.sqlite").arg(c.controller);
            WebGeraet g{1, QStringLiteral("Boiler"), QStringLiteral("Temperature sensor"), false, {}, {}};
            for (const int k : {0, 2}) {
                WebKanal ch;
                ch.kanal = k;
                ch.spalte = k == 0 ? 1 : k;
                ch.beschriftung = k == 0 ? QStringLiteral("Temperature") : QStringLiteral("Return");
                ch.art = QStringLiteral("bar");
                ch.wert = wert + k;
                ch.text = QString::number(wert + k);
                ch.einheit = QStringLiteral("°C");
                g.kanaele.append(ch);
            }
            c.geraete = {g};
        };
        fuelle(*lage, "987654", "Main house", 45.5);
        lage->weitere.append(WebController{});
        fuelle(lage->weitere.first(), "123456", "", 12.25);

        WebServer::Quellen q;
        q.reihe = [](const HistorieAnfrage &a, const WebController &c) {
            WebReihe r;
            r.owd = a.owd;
            r.kanal = a.kanal;
            r.vonMs = a.vonMs;
            r.bisMs = a.bisMs;
            r.geraet = c.controller;
            r.aufloesung = QStringLiteral("minute");
            r.punkte = {{a.bisMs - 120000, 12.0, {}, {}}, {a.bisMs - 60000, 12.5, {}, {}}};
            r.csv = "time_utc,value\r\n";
            return r;
        };
        WebEinstellungen e;
        e.listen = QStringLiteral("127.0.0.1:0");
        WebServer s(e, q);
        s.setzeLage(lage);
        QVERIFY2(s.starten(Lauschadresse{QStringLiteral("127.0.0.1"), 0, true}), qPrintable(s.fehler()));

        bool ok = false;
        const QByteArray bericht = pruefe({"--url", QStringLiteral("http://127.0.0.1:%1").arg(s.port()), "--controllers",
                                           "987654,123456"},
                                          &ok);
        qInfo().noquote() << bericht;
        QVERIFY2(ok, bericht.constData());
    }

    void seitenImBrowser()
    {
        if (const QString warum = ohneBrowser(); !warum.isEmpty())
            QSKIP(qPrintable(warum));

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

        bool ok = false;
        const QByteArray bericht = pruefe({"--url", QStringLiteral("http://127.0.0.1:%1").arg(web), "--password", "geheim",
                                           "--expect-owd", "1", "--expect-channel", "1", "--acknowledge"},
                                          &ok);
        qInfo().noquote() << bericht;
        QVERIFY2(ok, bericht.constData());

        QVERIFY(dienst.signal(SIGTERM));
        QCOMPARE(dienst.ende(), 0);
        sim.kill();
        sim.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TstWebBrowser)
#include "tst_webbrowser.moc"
