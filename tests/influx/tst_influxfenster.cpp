// The INFLUX window offscreen: the TEST button writes one point with what is in the fields and
// shows the answer; a token from the environment is neither shown nor written; closing saves and
// hands the settings to the sender; the MQTT window's INFLUX button opens it in the program.

#include "app/Anwendung.h"
#include "influx/logic/InfluxSender.h"
#include "influx/ui/InfluxFenster.h"
#include "mqtt/ui/MqttFenster.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "support/HttpTestServer.h"
#include "support/Programm.h"

using namespace velquor;

// Drives the window through its widgets, found by object name, and checks the effects outside it:
// the request a local HTTP server received, the settings file, and the sender's settings. Two
// tests build the window directly around a sender of their own, the last one reaches it through
// the whole program. The settings file in m_dir and the token's environment variable are shared
// between the tests.
class TstInfluxFenster : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Shared by the tests that build the window themselves. schliessenSpeichert expects to start
    // without an address, so a test that runs before it must not leave a Url in this file.
    QString datei() const { return m_dir.filePath("VisuSetup.ini"); }
    // Callers use the result at once without a check, so the warning is what names a widget that
    // was renamed or removed.
    template <typename W> static W *kind(QWidget &w, const char *name)
    {
        W *k = w.findChild<W *>(QLatin1String(name));
        if (!k)
            qWarning() << "no" << name;
        return k;
    }

private slots:
    // Runs after every test function and data row, also after a failed one, so the token set in
    // schliessenSpeichert cannot reach the settings read by the next test.
    void cleanup() { qunsetenv(InfluxEinstellungen::tokenVariable()); }

    void testKnopf_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("accepted") << 204 << "OK: 204";
        QTest::newRow("refused login") << 401 << "FAILED: 401: {}";
    }
    void testKnopf()
    {
        QFETCH(int, status);
        QFETCH(QString, erwartet);
        testhilfe::HttpTestServer server;
        QVERIFY(server.starte());
        server.setzeStatus(status);
        influx::InfluxSender sender;
        InfluxFenster f(sender, datei());
        f.setController(QStringLiteral("987654"));
        f.show();
        kind<QLineEdit>(f, "Url")->setText(server.url("/write?db=house"));
        kind<QLineEdit>(f, "Token")->setText(QStringLiteral("abc"));
        QTest::mouseClick(kind<QPushButton>(f, "Test"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(kind<QLabel>(f, "TestErgebnis")->text(), erwartet, 15000);
        QCOMPARE(server.anfragen().size(), 1);
        const auto &a = server.anfragen().first();
        // The typed address already has a query, so the precision is appended with an ampersand
        // and not a question mark.
        QCOMPARE(a.pfad, QByteArray("/write?db=house&precision=ms"));
        QCOMPARE(a.kopf.value("authorization"), QByteArray("Token abc"));
        // The comparison ends at the blank before the timestamp, which differs on each run.
        QVERIFY2(a.inhalt.startsWith("velquor_test,controller=987654 value=1 "), a.inhalt.constData());
        QVERIFY(kind<QPushButton>(f, "Test")->isEnabled());
        // Nothing set: nothing sent.
        kind<QLineEdit>(f, "Url")->clear();
        QTest::mouseClick(kind<QPushButton>(f, "Test"), Qt::LeftButton);
        // Compared without waiting: with no address the message has to be there when the click
        // returns, as no answer will come.
        QCOMPARE(kind<QLabel>(f, "TestErgebnis")->text(), QStringLiteral("NO ADDRESS SET"));
    }

    // A token from the environment is not shown and not written; closing saves the rest and the
    // sender takes it.
    void schliessenSpeichert()
    {
        // Must be set before lese() and before the window is built, as both are expected to take
        // the token from it.
        qputenv(InfluxEinstellungen::tokenVariable(), "geheim-aus-umgebung");
        influx::InfluxSender sender;
        sender.setzeEinstellungen(InfluxEinstellungen::lese(datei()));
        InfluxFenster f(sender, datei());
        f.show();
        QVERIFY(!kind<QLineEdit>(f, "Token")->isEnabled());
        QVERIFY(kind<QLineEdit>(f, "Token")->text().isEmpty());
        QCOMPARE(kind<QLabel>(f, "Zustand")->text(), QStringLiteral("OFF (NO ADDRESS SET)"));
        kind<QLineEdit>(f, "Url")->setText(QStringLiteral("http://127.0.0.1:8428/write"));
        kind<QLineEdit>(f, "SendFrom")->setText(QStringLiteral("2026-12-01"));
        f.close();
        QFile file(datei());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains("geheim-aus-umgebung"));
        QVERIFY(text.contains("Url=http://127.0.0.1:8428/write"));
        QVERIFY(text.contains("SendFrom=2026-12-01"));
        QCOMPARE(sender.einstellungen().Url, QStringLiteral("http://127.0.0.1:8428/write"));
        // The token field was empty when the window closed, yet the sender must keep the
        // environment's token and not take over the empty text.
        QCOMPARE(sender.einstellungen().Token, QStringLiteral("geheim-aus-umgebung"));
    }

    void ausDemMqttFenster()
    {
        QTemporaryDir daten;
        const auto programm = testhilfe::programmMitEinstellungen(
            daten.path(), "[SETTING]\nPORT=ETHERNET\n\n[Influx]\nUrl=http://127.0.0.1:9/write?db=house\n");
        QVERIFY(programm);
        Anwendung &a = *programm;
        a.starten();
        QCOMPARE(a.influx().einstellungen().Url, QStringLiteral("http://127.0.0.1:9/write?db=house"));
        a.mqttFenster()->show();
        QTest::mouseClick(a.mqttFenster()->findChild<QPushButton *>("Influx"), Qt::LeftButton);
        QTRY_VERIFY(a.influxFenster()->isVisible());
        QCOMPARE(a.influxFenster()->findChild<QLineEdit *>("Url")->text(), QStringLiteral("http://127.0.0.1:9/write?db=house"));
        // No controller yet: nothing to send from.
        QCOMPARE(a.influxFenster()->findChild<QLabel *>("Zustand")->text(), QStringLiteral("WAITING FOR THE CONTROLLER'S HISTORY"));
        // Closing saves the settings, so it is done while the program and its directory still
        // exist.
        a.influxFenster()->close();
        a.mqttFenster()->close();
    }
};

QTEST_MAIN(TstInfluxFenster)
#include "tst_influxfenster.moc"
