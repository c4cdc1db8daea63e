// The MQTT settings window offscreen (TEST button, saving on close, a password from the
// environment), and the whole program publishing a simulated controller to a real broker.

#include "app/Anwendung.h"
#include "core/logic/KanalModell.h"
#include "link/ui/TForm6.h"
#include "mqtt/logic/MqttBruecke.h"
#include "mqtt/logic/MqttAnbindung.h"
#include "mqtt/ui/MqttFenster.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "support/MqttBroker.h"
#include "support/Programm.h"
#include "support/Simulator.h"

using namespace velquor;

// The tests share one broker and one settings file. Each test builds tables, channel model,
// connection and window in that order, since each is handed the ones before it, and they are
// destroyed in reverse.
class TstMqttFenster : public QObject {
    Q_OBJECT
    MqttBroker m_broker;
    QTemporaryDir m_dir;

    QString datei() const { return m_dir.filePath("VisuSetup.ini"); }
    // Looks a child widget up by its object name and template type. A miss logs the name before
    // null is returned, because the callers use the pointer at once.
    template <typename W> static W *kind(QWidget &w, const char *name)
    {
        W *k = w.findChild<W *>(QLatin1String(name));
        if (!k)
            qWarning() << "no" << name;
        return k;
    }

private slots:
    void initTestCase()
    {
        // If the broker does not start, Qt Test runs none of the test functions.
        QVERIFY(m_broker.starte());
    }
    void cleanup()
    {
        // Runs after every test and every data row, passed or failed, so neither the password
        // variable nor a saved file reaches the next window.
        qunsetenv(MqttEinstellungen::passwortVariable());
        QFile::remove(datei());
    }

    // TEST connects once with what the fields hold and reports; the bridge is not touched.
    void testKnopf_data()
    {
        QTest::addColumn<bool>("brokerPort");
        QTest::addColumn<QString>("anfang");
        QTest::newRow("broker listening") << true << "OK";
        // Only the start of the text is compared, so the reason after the prefix may vary with the
        // platform.
        QTest::newRow("nobody listening") << false << "FAILED: ";
    }
    void testKnopf()
    {
        QFETCH(bool, brokerPort);
        QFETCH(QString, anfang);
        OwdTabellen t;
        const KanalModell m(t);
        MqttAnbindung mqtt(t, m);
        MqttBruecke &b = mqtt.bruecke();
        MqttFenster f(mqtt, datei());
        f.show();
        kind<QLineEdit>(f, "Host")->setText("127.0.0.1");
        kind<QSpinBox>(f, "Port")->setValue(brokerPort ? m_broker.port() : testhilfe::freierPort());
        QTest::mouseClick(kind<QPushButton>(f, "Test"), Qt::LeftButton);
        QLabel *ergebnis = kind<QLabel>(f, "TestErgebnis");
        // Polls while the event loop runs, because the outcome shows up in the label some time
        // after the click.
        QTRY_VERIFY_WITH_TIMEOUT(ergebnis->text().startsWith(anfang), 15000);
        QVERIFY(kind<QPushButton>(f, "Test")->isEnabled());
        // The window is still open, so its fields have not been handed over and the bridge must
        // not have left its idle state.
        QCOMPARE(b.zustand(), MqttBruecke::Zustand::Aus);
    }

    // Closing saves [MQTT] and hands the settings to the bridge, which connects and shows it.
    void schliessenSpeichertUndVerbindet()
    {
        OwdTabellen t;
        // The serial number becomes the key level of the topics, here house/4711/status.
        t.ControllerSerienNr = QStringLiteral("4711");
        const KanalModell m(t);
        MqttAnbindung mqtt(t, m);
        MqttBruecke &b = mqtt.bruecke();
        MqttFenster f(mqtt, datei());
        f.show();
        QCOMPARE(kind<QLabel>(f, "Zustand")->text(), QStringLiteral("OFF"));
        // The blanks around the address must be gone in the saved file, which is read back below.
        kind<QLineEdit>(f, "Host")->setText(" 127.0.0.1 ");
        kind<QSpinBox>(f, "Port")->setValue(m_broker.port());
        // Dropping the wildcard leaves "house//", and cutting the outer slashes then gives
        // "house". Cutting the slashes first would leave one at the end.
        kind<QLineEdit>(f, "BaseTopic")->setText("house/#/");
        kind<QCheckBox>(f, "Discovery")->setChecked(false);
        f.close();
        // The window lives on the stack, so closing only hides it and its label still follows the
        // state of the bridge.
        QTRY_COMPARE(kind<QLabel>(f, "Zustand")->text(), QStringLiteral("CONNECTED"));
        QCOMPARE(b.themen().status(), QStringLiteral("house/4711/status"));
        const MqttEinstellungen e = MqttEinstellungen::lese(datei());
        QCOMPARE(e.Host, QStringLiteral("127.0.0.1"));
        QCOMPARE(e.Port, int(m_broker.port()));
        QCOMPARE(e.BaseTopic, QStringLiteral("house"));
        QCOMPARE(e.Discovery, false);
    }

    // A password from the environment is neither shown nor written, and still used.
    void passwortAusUmgebung()
    {
        const QString geheim = QStringLiteral("env-Geheim-42");
        QFile ini(datei());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The file holds a user name but no password, so the password found later can only come
        // from the environment.
        ini.write("[MQTT]\nHost=127.0.0.1\nPort=" + QByteArray::number(m_broker.port()) + "\nUsername=house\n");
        ini.close();
        // Must be set before the settings are read, because the variable is looked up during
        // reading.
        qputenv(MqttEinstellungen::passwortVariable(), geheim.toUtf8());
        OwdTabellen t;
        const KanalModell m(t);
        MqttAnbindung mqtt(t, m);
        mqtt.einstellungenLesen(IniDatei(datei()));
        MqttFenster f(mqtt, datei());
        f.show();
        QLineEdit *pw = kind<QLineEdit>(f, "Password");
        QVERIFY(!pw->isEnabled());
        // Every line edit is searched, not just the password field, and the placeholder too, since
        // a hint text could also reveal it.
        for (QLineEdit *e : f.findChildren<QLineEdit *>())
            QVERIFY(!e->text().contains(geheim) && !e->placeholderText().contains(geheim));
        QCOMPARE(f.einstellungen().Password, geheim);
        // An edit that has to turn up in the file: it proves the file was rewritten, so the
        // missing password below is not just the old content.
        kind<QLineEdit>(f, "ClientId")->setText("desk");
        f.close();
        QFile gespeichert(datei());
        QVERIFY(gespeichert.open(QIODevice::ReadOnly));
        const QByteArray text = gespeichert.readAll();
        QVERIFY(text.contains("ClientId=desk"));
        QVERIFY(!text.contains(geheim.toUtf8()));
    }

    // Paused beside a service, the window still edits the settings from the file: the broker
    // is kept when another field changes, and the edit is in force once the pause ends.
    void bearbeitenWaehrendPause()
    {
        QFile ini(datei());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Port 1 only has to differ from the broker's port, so that the edit can be told from the
        // value in the file.
        ini.write("[MQTT]\nHost=127.0.0.1\nPort=1\n");
        ini.close();
        OwdTabellen t;
        t.ControllerSerienNr = QStringLiteral("4711");
        const KanalModell m(t);
        MqttAnbindung mqtt(t, m);
        mqtt.einstellungenLesen(IniDatei(datei()));
        // Paused after reading and before the window is built, so the window must get its fields
        // from somewhere other than a running bridge.
        mqtt.setPausiert(true);
        QCOMPARE(mqtt.bruecke().zustand(), MqttBruecke::Zustand::Aus);
        MqttFenster f(mqtt, datei());
        f.show();
        QCOMPARE(kind<QLineEdit>(f, "Host")->text(), QStringLiteral("127.0.0.1"));
        kind<QSpinBox>(f, "Port")->setValue(m_broker.port());
        f.close();
        QCOMPARE(MqttEinstellungen::lese(datei()).Host, QStringLiteral("127.0.0.1"));
        // Closing has written the file, but a paused bridge must stay off until the pause is
        // lifted.
        QCOMPARE(mqtt.bruecke().zustand(), MqttBruecke::Zustand::Aus);
        mqtt.setPausiert(false);
        QCOMPARE(mqtt.bruecke().einstellungen().Port, int(m_broker.port()));
        QTRY_COMPARE(mqtt.bruecke().zustand(), MqttBruecke::Zustand::Verbunden);
    }

    // The whole program: the controller window's MQTT button opens the window, and a
    // simulated controller's identity, discovery and values reach the broker. Discovery follows
    // once the dashboard has loaded the captions, after the first pause between bursts.
    void programmMitSimulator()
    {
        SimulatorProzess sim;
        QVERIFY(sim.starte("2.5", "1"));
        QTemporaryDir daten;
        MqttMitleser sub;
        // The subscriber listens before the program starts, so it cannot miss what is published
        // first.
        QVERIFY(sub.starte(m_broker.port()));

        testhilfe::passthroughAuf();
        const auto programm = testhilfe::programmMitEinstellungen(
            daten.path(), "[SETTING]\nPORT=ETHERNET\nEthernetIPAddress=127.0.0.2\nEthernetPort=" + QByteArray::number(sim.port())
                              + "\n\n[MQTT]\nHost=127.0.0.1\nPort=" + QByteArray::number(m_broker.port()) + "\n");
        QVERIFY(programm);
        Anwendung &a = *programm;
        a.starten();
        // A broker is configured but no controller is known yet, so the bridge waits instead of
        // connecting.
        QCOMPARE(a.mqtt()->bruecke().zustand(), MqttBruecke::Zustand::Wartet);
        a.form6()->show();
        QTest::mouseClick(a.form6()->findChild<QPushButton *>("ButtonMqtt"), Qt::LeftButton);
        QTRY_VERIFY(a.mqttFenster()->isVisible());
        a.mqttFenster()->close();

        // From here the controller link comes up, and only then can the bridge leave its waiting
        // state.
        a.Text4Click();
        QTRY_COMPARE_WITH_TIMEOUT(a.mqtt()->bruecke().zustand(), MqttBruecke::Zustand::Verbunden, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(sub.letzte("velquor/987654/status"), QByteArray("online"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!sub.letzte("velquor/987654/owd2/2").isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!sub.letzte("homeassistant/device/velquor_987654_owd2/config").isEmpty(), 15000);
        const QJsonObject cfg =
            QJsonDocument::fromJson(sub.letzte("homeassistant/device/velquor_987654_owd2/config")).object();
        QCOMPARE(cfg["dev"].toObject()["name"].toString(), QStringLiteral("Cellar humidity"));
        // The config is fetched and parsed again on each poll, because the version may come only
        // with a later config than the first one.
        QTRY_VERIFY_WITH_TIMEOUT(
            QJsonDocument::fromJson(sub.letzte("homeassistant/device/velquor_987654/config")).object()["dev"].toObject()
                .contains("sw_version"), 10000);
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TstMqttFenster)
#include "tst_mqttfenster.moc"
