// The bridge against a real mosquitto broker on loopback: values and discovery of a scripted
// controller burst, discovery waiting for final names, removing what vanished, values expiring
// on the broker, retained availability and the last will after SIGKILL, reconnecting after the
// broker was stopped, name and password, TLS with a certificate made here.

#include "core/logic/KanalModell.h"
#include "mqtt/logic/MqttBruecke.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include "support/MqttBroker.h"

using namespace velquor;

namespace {

const char *KindVariable = "VELQUOR_MQTT_TEST_KIND";

// A controller with a temperature and a humidity sensor (both with limits), digital inputs and a
// supply monitor (neither set to alarm), as the product list, interpreter and loader leave them.
std::unique_ptr<OwdTabellen> controllerTabellen(const QString &serie = QStringLiteral("98.76.54"))
{
    auto t = std::make_unique<OwdTabellen>();
    t->ControllerSerienNr = QString(serie).remove(u'.');
    const auto owd = [&t](int n, int klasse, const char *name, std::initializer_list<int> kanaele, int stil) {
        t->ProductsCsvOwdTypNr[n] = klasse;
        t->OWD_Name[n] = QString::fromLatin1(name);
        t->BeschriftungGeladen[n] = true;
        for (int k : kanaele) {
            t->OWD_Kanal_vorhanden[n][k] = true;
            t->ProductsCsvOwdStil[n][k] = stil;
            t->AutoOwdInstrumentTyp[n][k] = stil;
            if (stil <= 5) {
                t->AutoOwdAlarmMin[n][k] = 5;
                t->AutoOWDAlarmMax[n][k] = 30;
            }
        }
    };
    owd(1, 1050, "Living room", {1}, 1);
    owd(2, 2100, "Cellar", {1, 2, 3}, 2);
    owd(12, 4010, "Garage inputs", {1}, 6);
    owd(5, 5150, "Supply", {1}, 7);
    return t;
}

const KlassenTabelle &klassen()
{
    static const KlassenTabelle k = KlassenTabelle::lese(QStringLiteral(VELQUOR_DATA_SOURCE "/MQTT Class.csv"));
    return k;
}

QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

MqttEinstellungen einstellungen(quint16 port)
{
    MqttEinstellungen e;
    e.Host = QStringLiteral("127.0.0.1");
    e.Port = port;
    return e;
}

// Certificate and key for 127.0.0.1, signed by themselves, made with openssl.
bool zertifikat(const QString &ordner, const QString &name)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                        "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", ordner + "/" + name + ".key", "-out", ordner + "/" + name + ".crt"});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

bool passwortDatei(const QString &pfad, const QString &benutzer, const QString &passwort)
{
    QProcess p;
    p.start("mosquitto_passwd", {"-b", "-c", pfad, benutzer, passwort});
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// Every message of the test process, to look for a password in it.
QStringList g_meldungen;
void sammle(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_meldungen << text;
}

} // namespace

class TstMqttBruecke : public QObject {
    Q_OBJECT
    MqttBroker m_broker;
    MqttMitleser m_sub;

    void burst(MqttBruecke &b)
    {
        b.wert(1, 0, 21.5);
        b.wert(1, 1, 21.5);
        b.wert(2, 1, 14.25);
        b.wert(2, 2, 62);
        b.wert(2, 3, 7.5);
        b.wert(12, 0, 5); // inputs 1 and 3 on
        b.wert(12, 1, 5);
        b.wert(5, 0, 5.0);
        b.wert(5, 1, 5.0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_broker.starte(), "mosquitto did not start");
    }
    void init()
    {
        QVERIFY(m_sub.starte(m_broker.port()));
    }
    void cleanup()
    {
        m_sub.stoppe();
        qunsetenv(MqttEinstellungen::passwortVariable());
    }

    // Values of a scripted burst under their topics, retained; discovery for every OWD with the
    // present channels; availability "online" retained.
    void burstMitDiscovery()
    {
        auto t = controllerTabellen();
        const KanalModell m(*t, &klassen());
        MqttBruecke b(*t, m);
        b.setzeIdentitaet({"HW2", "FW 1.07", "98.76.54", "4711"});
        b.setzeEinstellungen(einstellungen(m_broker.port()));
        b.controllerBekannt();
        QTRY_COMPARE(b.zustand(), MqttBruecke::Zustand::Verbunden);
        burst(b);
        const QString w = QStringLiteral("velquor/987654/");
        QTRY_COMPARE(m_sub.anzahl(w + "owd5/1/present"), 2);
        QCOMPARE(m_sub.letzte(w + "owd5/1/present"), QByteArray("ON"));
        QCOMPARE(m_sub.letzte(w + "status"), QByteArray("online"));
        QCOMPARE(m_sub.letzte(w + "owd1/0"), QByteArray("21.5"));
        QCOMPARE(m_sub.letzte(w + "owd2/1"), QByteArray("14.25"));
        QCOMPARE(m_sub.letzte(w + "owd2/2"), QByteArray("62"));
        QCOMPARE(m_sub.letzte(w + "owd12/1"), QByteArray("5"));
        const QList<QByteArray> eingaenge{"ON", "OFF", "ON", "OFF", "OFF", "OFF", "OFF", "OFF"};
        for (int e = 1; e <= 8; ++e)
            QCOMPARE(m_sub.letzte(w + QStringLiteral("owd12/1/in%1").arg(e)), eingaenge[e - 1]);
        QCOMPARE(m_sub.letzte(w + "owd5/1"), QByteArray("5"));
        // Inputs and presence only under the channel's column, where discovery reads them.
        QCOMPARE(m_sub.letzte(w + "owd12/0"), QByteArray("5"));
        QCOMPARE(m_sub.anzahl(w + "owd12/1/in1"), 2);
        QCOMPARE(m_sub.anzahlMitAnfang(w + "owd12/0/"), 0);
        QCOMPARE(m_sub.anzahlMitAnfang(w + "owd5/0/"), 0);

        // Discovery follows within a second of the first values.
        const QString d = QStringLiteral("homeassistant/device/velquor_987654");
        // The configs are sent one after another: wait for each one read below.
        for (const char *owd : {"_owd1", "_owd2", "_owd5", "_owd12", ""})
            QTRY_VERIFY(m_sub.anzahl(d + owd + "/config") == 1);
        const QJsonObject keller = QJsonDocument::fromJson(m_sub.letzte(d + "_owd2/config")).object();
        QCOMPARE(keller["cmps"].toObject().keys(),
                 (QStringList{"velquor_987654_owd2_1", "velquor_987654_owd2_1_alarm", "velquor_987654_owd2_2",
                              "velquor_987654_owd2_2_alarm", "velquor_987654_owd2_3", "velquor_987654_owd2_3_alarm"}));
        QCOMPARE(keller["cmps"].toObject()["velquor_987654_owd2_2"].toObject()["device_class"].toString(),
                 QStringLiteral("humidity"));
        QCOMPARE(QJsonDocument::fromJson(m_sub.letzte(d + "_owd12/config")).object()["cmps"].toObject().size(), 8);
        QCOMPARE(keller["dev"].toObject()["model_id"].toString(), QStringLiteral("2100"));
        QCOMPARE(QJsonDocument::fromJson(m_sub.letzte(d + "/config")).object()["dev"].toObject()["model_id"].toString(),
                 QStringLiteral("4711"));
        QCOMPARE(m_sub.anzahl(d + "_owd1/config"), 1);

        // A changed caption sends that OWD's config again, and only that one.
        t->AutoOwdParametername[1][1] = QStringLiteral("Sofa");
        QTRY_COMPARE(m_sub.anzahl(d + "_owd1/config"), 2);
        QCOMPARE(m_sub.anzahl(d + "_owd2/config"), 1);

        // The home-automation system announcing itself gets every config again.
        QProcess pub;
        pub.start("mosquitto_pub", {"-h", "127.0.0.1", "-p", QString::number(m_broker.port()), "-t",
                                    "homeassistant/status", "-m", "online"});
        QVERIFY(pub.waitForFinished(10000));
        QTRY_COMPARE(m_sub.anzahl(d + "_owd2/config"), 2);
        QTRY_COMPARE(m_sub.anzahl(d + "/config"), 2);

        // Alarms and the controller link.
        b.alarm(2, 2, true);
        b.alarm(2, 3, false);
        b.linkZustand(true);
        QTRY_COMPARE(m_sub.letzte(w + "link"), QByteArray("ON"));
        QTRY_COMPARE(m_sub.letzte(w + "owd2/2/alarm"), QByteArray("ON"));
        QCOMPARE(m_sub.letzte(w + "owd2/3/alarm"), QByteArray("OFF"));

        // What a newcomer gets: retained availability, values and states.
        MqttMitleser spaeter;
        QVERIFY(spaeter.starte(m_broker.port()));
        for (const char *thema : {"status", "owd2/2", "owd2/2/alarm", "link"}) {
            QTRY_VERIFY2(!spaeter.zu(w + thema).isEmpty(), thema);
            QVERIFY(spaeter.zu(w + thema).last().retained);
        }
        QCOMPARE(spaeter.letzte(w + "status"), QByteArray("online"));
        QCOMPARE(spaeter.letzte(w + "link"), QByteArray("ON"));
    }

    // Every alarm entity announced has a retained state at once, and only channels that can
    // raise an alarm get one; an alarm standing before discovery keeps its ON. A device's
    // entities are available while Velquor runs, has the link and the device sends.
    void alarmeUndVerfuegbarkeit()
    {
        auto t = controllerTabellen("4.4");
        t->AutoOWDAlarmMax[12][1] = 4; // input 3 on raises the alarm
        const KanalModell m(*t, &klassen());
        MqttBruecke b(*t, m);
        b.setzeEinstellungen(einstellungen(m_broker.port()));
        b.controllerBekannt();
        QTRY_COMPARE(b.zustand(), MqttBruecke::Zustand::Verbunden);
        b.alarm(2, 2, true); // standing from the last run
        b.linkZustand(true), b.geraetFrisch(1, true), b.geraetFrisch(2, false), burst(b);
        const QString d = QStringLiteral("homeassistant/device/velquor_44");
        const QString w = QStringLiteral("velquor/44/");
        for (const char *owd : {"_owd1", "_owd2", "_owd5", "_owd12"})
            QTRY_COMPARE(m_sub.anzahl(d + owd + "/config"), 1);
        QSet<QString> angekuendigt;
        for (int owd : {1, 2, 5, 12}) {
            const QJsonObject c = json(m_sub.letzte(d + QStringLiteral("_owd%1/config").arg(owd)));
            QCOMPARE(c["availability"].toArray().last()["topic"].toString(), w + QStringLiteral("owd%1/available").arg(owd));
            for (const QJsonValue &k : c["cmps"].toObject())
                if (k["unique_id"].toString().endsWith("_alarm"))
                    angekuendigt << k["state_topic"].toString();
        }
        QCOMPARE(angekuendigt, (QSet<QString>{w + "owd1/1/alarm", w + "owd2/1/alarm", w + "owd2/2/alarm",
                                              w + "owd2/3/alarm", w + "owd12/1/alarm"}));
        // What a newcomer gets: retained states.
        MqttMitleser spaeter;
        QVERIFY(spaeter.starte(m_broker.port()));
        for (const QString &thema : std::as_const(angekuendigt)) {
            QTRY_VERIFY2(!spaeter.zu(thema).isEmpty(), qPrintable(thema));
            QVERIFY(spaeter.zu(thema).last().retained);
            QCOMPARE(spaeter.letzte(thema), thema.endsWith("owd2/2/alarm") ? QByteArray("ON") : QByteArray("OFF"));
        }
        QCOMPARE(spaeter.anzahlMitAnfang(w + "owd5/1/alarm"), 0);
        QTRY_COMPARE(spaeter.letzte(w + "owd1/available"), QByteArray("online"));
        QTRY_COMPARE(spaeter.letzte(w + "owd2/available"), QByteArray("offline"));
        QVERIFY(spaeter.zu(w + "owd2/available").last().retained);
        b.geraetFrisch(2, false); // sent on a change only
        b.geraetFrisch(2, true);
        QTRY_COMPARE(m_sub.letzte(w + "owd2/available"), QByteArray("online"));
        QCOMPARE(m_sub.anzahl(w + "owd2/available"), 2);
    }

    // Discovery of an OWD waits until its names are final (the dashboard has loaded its
    // captions); its values go out meanwhile. The first config already has the final names.
    void discoveryWartetAufNamen()
    {
        auto t = controllerTabellen("1.1");
        t->BeschriftungGeladen[1] = false;
        t->OWD_Name[1] = QStringLiteral("Living  room    ");
        t->ProductsCsvOwdParametername[1][1] = QStringLiteral("Air");
        t->AutoOwdParametername[1][1] = QStringLiteral("OWD1_1:Air-Living  room    "); // the dashboard's own
        const KanalModell m(*t, &klassen());
        MqttBruecke b(*t, m);
        b.setzeEinstellungen(einstellungen(m_broker.port()));
        b.controllerBekannt();
        QTRY_COMPARE(b.zustand(), MqttBruecke::Zustand::Verbunden);
        const QString thema = QStringLiteral("homeassistant/device/velquor_11_owd1/config");
        b.wert(1, 1, 20);
        b.discoveryPruefen();
        b.wert(1, 1, 21); // after whatever the check sent
        QTRY_COMPARE(m_sub.letzte("velquor/11/owd1/1"), QByteArray("21"));
        QCOMPARE(m_sub.anzahl(thema), 0);

        t->BeschriftungGeladen[1] = true;
        QTRY_COMPARE(m_sub.anzahl(thema), 1);
        const QJsonObject c = json(m_sub.letzte(thema));
        QCOMPARE(c["dev"].toObject()["name"].toString(), QStringLiteral("Living room"));
        QCOMPARE(c["cmps"].toObject()["velquor_11_owd1_1"].toObject()["name"].toString(), QStringLiteral("Air"));
        QCOMPARE(c["cmps"].toObject()["velquor_11_owd1_1"].toObject()["unit_of_measurement"].toString(),
                 QString::fromUtf8("°C"));
    }

    // What vanished leaves Home Assistant: a component no longer described goes once with only
    // its platform, then not at all; an OWD without present channels, and the OWDs of the
    // previous controller, get an empty retained config.
    void entfernen()
    {
        auto t = controllerTabellen("2.2");
        const KanalModell m(*t, &klassen());
        MqttBruecke b(*t, m);
        b.setzeEinstellungen(einstellungen(m_broker.port()));
        b.controllerBekannt();
        QTRY_COMPARE(b.zustand(), MqttBruecke::Zustand::Verbunden);
        burst(b);
        const QString d = QStringLiteral("homeassistant/device/velquor_22");
        QTRY_COMPARE(m_sub.anzahl(d + "_owd2/config"), 1);
        QTRY_COMPARE(m_sub.anzahl(d + "_owd1/config"), 1);
        const auto cmps = [&](int owd) {
            return json(m_sub.letzte(d + QStringLiteral("_owd%1/config").arg(owd)))["cmps"].toObject();
        };
        const auto nurPlattform = [](const char *p) { return QJsonObject{{"p", p}}; };

        // The user shows OWD 1's channel as digital inputs, with no alarm mask.
        t->AutoOwdInstrumentTyp[1][1] = 6;
        t->AutoOwdAlarmMin[1][1] = 0;
        t->AutoOWDAlarmMax[1][1] = 0;
        QTRY_COMPARE(m_sub.anzahl(d + "_owd1/config"), 2);
        QCOMPARE(cmps(1).size(), 10);
        QCOMPARE(cmps(1)["velquor_22_owd1_1"].toObject(), nurPlattform("sensor"));
        QCOMPARE(cmps(1)["velquor_22_owd1_1_alarm"].toObject(), nurPlattform("binary_sensor"));
        QCOMPARE(cmps(1)["velquor_22_owd1_1_in1"].toObject()["p"].toString(), QStringLiteral("binary_sensor"));
        // The next config leaves them out.
        t->AutoOwdParametername[1][4] = QStringLiteral("Window");
        QTRY_COMPARE(m_sub.anzahl(d + "_owd1/config"), 3);
        QCOMPARE(cmps(1).size(), 8);
        QCOMPARE(cmps(1)["velquor_22_owd1_1_in4"].toObject()["name"].toString(), QStringLiteral("Window"));

        // Channel 3 of OWD 2 is no longer present.
        t->OWD_Kanal_vorhanden[2][3] = false;
        QTRY_COMPARE(m_sub.anzahl(d + "_owd2/config"), 2);
        QCOMPARE(cmps(2).keys(), (QStringList{"velquor_22_owd2_1", "velquor_22_owd2_1_alarm",
                                              "velquor_22_owd2_2", "velquor_22_owd2_2_alarm",
                                              "velquor_22_owd2_3", "velquor_22_owd2_3_alarm"}));
        QCOMPARE(cmps(2)["velquor_22_owd2_3"].toObject(), nurPlattform("sensor"));

        // OWD 2 left: after a new device list none of its channels is present.
        for (bool &v : t->OWD_Kanal_vorhanden[2])
            v = false;
        QTRY_COMPARE(m_sub.anzahl(d + "_owd2/config"), 3);
        QCOMPARE(m_sub.letzte(d + "_owd2/config"), QByteArray());
        MqttMitleser spaeter;
        QVERIFY(spaeter.starte(m_broker.port()));
        QTRY_VERIFY(spaeter.anzahl(d + "_owd1/config") == 1);
        QCOMPARE(spaeter.anzahl(d + "_owd2/config"), 0);

        // Another controller: the previous one's OWDs leave.
        t->ControllerSerienNr = QStringLiteral("111");
        b.controllerBekannt();
        QTRY_COMPARE(m_sub.anzahl(d + "_owd1/config"), 4);
        QCOMPARE(m_sub.letzte(d + "_owd1/config"), QByteArray());
        for (int owd : {5, 12}) {
            QTRY_COMPARE(m_sub.anzahl(d + QStringLiteral("_owd%1/config").arg(owd)), 2);
            QCOMPARE(m_sub.letzte(d + QStringLiteral("_owd%1/config").arg(owd)), QByteArray());
        }
        QCOMPARE(m_sub.anzahl(d + "_owd2/config"), 3); // gone already
    }

    // A value on the broker expires after ExpireAfter seconds: a newcomer after that gets
    // availability, states and configs, but no stale value.
    void werteLaufenAb()
    {
        auto t = controllerTabellen("3.3");
        const KanalModell m(*t, &klassen());
        MqttBruecke b(*t, m);
        MqttEinstellungen e = einstellungen(m_broker.port());
        e.ExpireAfter = 3;
        b.setzeEinstellungen(e);
        b.controllerBekannt();
        QTRY_COMPARE(b.zustand(), MqttBruecke::Zustand::Verbunden);
        b.wert(12, 1, 1);
        b.alarm(2, 1, true);
        b.linkZustand(false);
        const QString w = QStringLiteral("velquor/33/");
        const QString config = QStringLiteral("homeassistant/device/velquor_33_owd12/config");
        const QStringList bleiben{w + "status", w + "link", w + "owd2/1/alarm", config};
        const QStringList gehen{w + "owd12/1", w + "owd12/1/in1"};
        MqttMitleser gleich;
        QVERIFY(gleich.starte(m_broker.port()));
        for (const QString &thema : bleiben + gehen)
            QTRY_VERIFY2(gleich.anzahl(thema) == 1, qPrintable(thema));

        QTest::qWait(4500);
        MqttMitleser spaeter;
        QVERIFY(spaeter.starte(m_broker.port()));
        for (const QString &thema : bleiben)
            QTRY_VERIFY2(spaeter.anzahl(thema) == 1, qPrintable(thema));
        for (const QString &thema : gehen)
            QVERIFY2(spaeter.anzahl(thema) == 0, qPrintable(thema));
    }

    // A clean close leaves "offline" retained. The serial key has characters that would be
    // topic levels and wildcards; the broker takes the cleaned topics.
    void sauberesEnde()
    {
        auto t = controllerTabellen("1/2+3#4 .22");
        {
            const KanalModell m(*t);
            MqttBruecke b(*t, m);
            b.setzeEinstellungen(einstellungen(m_broker.port()));
            b.controllerBekannt();
            QTRY_COMPARE(b.zustand(), MqttBruecke::Zustand::Verbunden);
            QTRY_COMPARE(m_sub.letzte("velquor/1_2_3_4_22/status"), QByteArray("online"));
        }
        QTRY_COMPARE(m_sub.letzte("velquor/1_2_3_4_22/status"), QByteArray("offline"));
        MqttMitleser spaeter;
        QVERIFY(spaeter.starte(m_broker.port()));
        QTRY_COMPARE(spaeter.letzte("velquor/1_2_3_4_22/status"), QByteArray("offline"));
        QVERIFY(spaeter.zu("velquor/1_2_3_4_22/status").last().retained);
    }

    // The broker stopped and started again: backoff 1 s, 2 s, ...; meanwhile only the latest value
    // per topic is kept; after the reconnect availability, discovery and those values arrive,
    // each value once.
    void wiederverbinden()
    {
        auto t = controllerTabellen();
        const KanalModell m(*t);
        MqttBruecke b(*t, m);
        b.setzeEinstellungen(einstellungen(m_broker.port()));
        b.controllerBekannt();
        QTRY_COMPARE(b.zustand(), MqttBruecke::Zustand::Verbunden);
        b.wert(1, 1, 20);
        QTRY_COMPARE(m_sub.letzte("velquor/987654/owd1/1"), QByteArray("20"));
        QTRY_VERIFY(m_sub.anzahl("homeassistant/device/velquor_987654_owd1/config") == 1);

        QSignalSpy plan(&b, &MqttBruecke::wiederholungGeplant);
        m_sub.stoppe();
        m_broker.stoppe();
        QTRY_COMPARE(b.zustand(), MqttBruecke::Zustand::Fehler);
        for (double v : {21.0, 22.0, 23.0})
            b.wert(1, 1, v);
        b.wert(2, 2, 61);
        QCOMPARE(b.offeneWerte(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(plan.size(), 2, 10000);
        QCOMPARE(plan.at(0).at(0).toInt(), 1000);
        QCOMPARE(plan.at(1).at(0).toInt(), 2000);

        QVERIFY(m_broker.starte());
        QVERIFY(m_sub.starte(m_broker.port()));
        QTRY_COMPARE_WITH_TIMEOUT(b.zustand(), MqttBruecke::Zustand::Verbunden, 15000);
        QTRY_COMPARE(m_sub.letzte("velquor/987654/owd2/2"), QByteArray("61"));
        QTRY_COMPARE(m_sub.letzte("velquor/987654/status"), QByteArray("online"));
        QTRY_COMPARE(m_sub.anzahl("homeassistant/device/velquor_987654_owd1/config"), 1);
        QTRY_COMPARE(m_sub.letzte("velquor/987654/owd1/1"), QByteArray("23"));
        QCOMPARE(m_sub.anzahl("velquor/987654/owd1/1"), 1);
        QCOMPARE(b.offeneWerte(), 0);
        // Values that did not change while the broker was away are not sent again.
        QCOMPARE(m_sub.anzahl("velquor/987654/owd2/1"), 0);
    }

    // A program killed with SIGKILL: the broker publishes its last will. The program logs
    // everything it may (debug on) and its password, taken from the environment, appears nowhere.
    void letzterWilleNachSigkill()
    {
        MqttBroker broker;
        const QString passwort = QStringLiteral("kill-me-Pa55");
        QVERIFY(passwortDatei(broker.pfad("passwd"), "velquor", passwort));
        QVERIFY(broker.starte("password_file " + broker.pfad("passwd").toUtf8() + "\n", false));
        MqttMitleser sub;
        QVERIFY(sub.starte(broker.port(), {"-u", "velquor", "-P", passwort}));

        QTemporaryDir dir;
        QFile ini(dir.filePath("VisuSetup.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[MQTT]\nHost=127.0.0.1\nPort=" + QByteArray::number(broker.port()) + "\nUsername=velquor\n");
        ini.close();
        QProcess kind;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(KindVariable, ini.fileName());
        env.insert(MqttEinstellungen::passwortVariable(), passwort);
        env.insert("QT_LOGGING_RULES", "velquor.mqtt.debug=true");
        kind.setProcessEnvironment(env);
        kind.setProcessChannelMode(QProcess::MergedChannels);
        kind.start(QCoreApplication::applicationFilePath(), {});
        QByteArray ausgabe;
        QTRY_VERIFY_WITH_TIMEOUT((ausgabe += kind.readAll()).contains("CONNECTED"), 15000);
        QTRY_COMPARE(sub.letzte("velquor/KIND1/owd1/1"), QByteArray("19.5"));
        QTRY_COMPARE(sub.letzte("velquor/KIND1/status"), QByteArray("online"));

        kind.kill(); // SIGKILL: no clean close
        QVERIFY(kind.waitForFinished(5000));
        ausgabe += kind.readAll();
        QTRY_COMPARE_WITH_TIMEOUT(sub.letzte("velquor/KIND1/status"), QByteArray("offline"), 60000);
        QVERIFY(ausgabe.contains("CONNECT")); // the library's log did reach the output
        QVERIFY2(!ausgabe.contains(passwort.toUtf8()), ausgabe.constData());
    }

    // Name and password: the right pair connects, a wrong password fails with the broker's
    // reason and is not tried again. No password reaches any log line.
    void passwort_data()
    {
        QTest::addColumn<QString>("passwort");
        QTest::addColumn<bool>("ausUmgebung");
        QTest::addColumn<bool>("verbunden");
        QTest::newRow("right, from the file") << "Right-0ne" << false << true;
        QTest::newRow("right, from the environment") << "Right-0ne" << true << true;
        QTest::newRow("wrong") << "Wrong-0ne" << false << false;
    }
    void passwort()
    {
        QFETCH(QString, passwort);
        QFETCH(bool, ausUmgebung);
        QFETCH(bool, verbunden);
        MqttBroker broker;
        QVERIFY(passwortDatei(broker.pfad("passwd"), "house", "Right-0ne"));
        QVERIFY(broker.starte("password_file " + broker.pfad("passwd").toUtf8() + "\n", false));

        QTemporaryDir dir;
        QFile ini(dir.filePath("VisuSetup.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[MQTT]\nHost=127.0.0.1\nPort=" + QByteArray::number(broker.port()) + "\nUsername=house\n");
        if (!ausUmgebung)
            ini.write("Password=" + passwort.toUtf8() + "\n");
        ini.close();
        if (ausUmgebung)
            qputenv(MqttEinstellungen::passwortVariable(), passwort.toUtf8());

        g_meldungen.clear();
        QLoggingCategory::setFilterRules("velquor.mqtt.debug=true");
        const QtMessageHandler vorher = qInstallMessageHandler(sammle);
        auto t = controllerTabellen();
        const KanalModell m(*t);
        MqttBruecke b(*t, m);
        QSignalSpy plan(&b, &MqttBruecke::wiederholungGeplant);
        b.setzeEinstellungen(MqttEinstellungen::lese(ini.fileName()));
        b.controllerBekannt();
        const bool fertig = QTest::qWaitFor([&] {
            return b.zustand() == MqttBruecke::Zustand::Verbunden || b.zustand() == MqttBruecke::Zustand::Fehler;
        }, 10000);
        qInstallMessageHandler(vorher);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(fertig);
        if (verbunden) {
            QCOMPARE(b.zustand(), MqttBruecke::Zustand::Verbunden);
        } else {
            QCOMPARE(b.zustand(), MqttBruecke::Zustand::Fehler);
            QVERIFY2(b.grund().contains("not authorised") || b.grund().contains("user name or password"),
                     qPrintable(b.grund()));
            QCOMPARE(plan.size(), 0); // no retry with the same password
        }
        QVERIFY(!g_meldungen.isEmpty());
        for (const QString &m : std::as_const(g_meldungen))
            QVERIFY2(!m.contains(passwort), qPrintable(m));
    }

    // TLS with a certificate made here: the right CA connects, another one fails with the TLS
    // reason and is retried with backoff.
    void tls()
    {
        MqttBroker broker;
        QVERIFY(zertifikat(broker.pfad(""), "server"));
        QVERIFY(zertifikat(broker.pfad(""), "fremd"));
        QVERIFY(broker.starte("certfile " + broker.pfad("server.crt").toUtf8() + "\nkeyfile "
                              + broker.pfad("server.key").toUtf8() + "\n"));
        auto t = controllerTabellen();
        MqttEinstellungen e = einstellungen(broker.port());
        e.TLS = true;
        e.CAFile = broker.pfad("server.crt");
        {
            const KanalModell m(*t);
            MqttBruecke b(*t, m);
            b.setzeEinstellungen(e);
            b.controllerBekannt();
            QTRY_COMPARE(b.zustand(), MqttBruecke::Zustand::Verbunden);
        }
        e.CAFile = broker.pfad("fremd.crt");
        const KanalModell m(*t);
        MqttBruecke b(*t, m);
        QSignalSpy plan(&b, &MqttBruecke::wiederholungGeplant);
        b.setzeEinstellungen(e);
        b.controllerBekannt();
        QTRY_COMPARE(b.zustand(), MqttBruecke::Zustand::Fehler);
        QVERIFY2(b.grund().contains("certificate verify failed"), qPrintable(b.grund()));
        QTRY_COMPARE(plan.size(), 1);
        QCOMPARE(plan.at(0).at(0).toInt(), 1000);
    }
};

// The test program started again as a child: a bridge that connects, reports it and sends one
// value, until it is killed.
static int kindProgramm(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto t = controllerTabellen("KIND1");
    const KanalModell m(*t);
    MqttBruecke b(*t, m);
    QObject::connect(&b, &MqttBruecke::zustandGeaendert, &app, [&b] {
        if (b.zustand() != MqttBruecke::Zustand::Verbunden)
            return;
        b.wert(1, 1, 19.5);
        std::fputs("CONNECTED\n", stdout);
        std::fflush(stdout);
    });
    b.setzeEinstellungen(MqttEinstellungen::lese(qEnvironmentVariable(KindVariable)));
    b.controllerBekannt();
    return app.exec();
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(KindVariable))
        return kindProgramm(argc, argv);
    QCoreApplication app(argc, argv);
    TstMqttBruecke t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_mqttbruecke.moc"
