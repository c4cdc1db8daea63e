// The MQTT bridge's rules without a broker: settings, topic names and IDs, value texts, the
// class table, and the discovery configs parsed back as JSON.

#include "core/logic/IniDatei.h"
#include "core/logic/TextDatei.h"
#include "core/logic/KanalModell.h"
#include "core/logic/KlassenTabelle.h"
#include "mqtt/logic/Discovery.h"
#include "mqtt/logic/MqttEinstellungen.h"
#include "mqtt/logic/MqttThemen.h"
#include "support/Dateien.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace velquor;
using testhilfe::schreibe;
using testhilfe::lies;

namespace {

// Reads the class table from the source tree through a path set at compile time, so an edit to the
// shipped CSV is tested without installing it.
KlassenTabelle ausgelieferteKlassen()
{
    return KlassenTabelle::lese(QStringLiteral(VELQUOR_DATA_SOURCE "/MQTT Class.csv"));
}

// One OWD as the product list and the interpreter leave it.
void owdAnlegen(OwdTabellen &t, int owd, int klasse, const QString &name, std::initializer_list<int> kanaele,
                int stil = 1, const QString &parameter = QStringLiteral("Temperature"))
{
    // Only the listed channels are marked present; the rest of the row keeps the defaults of the
    // tables. All listed channels share one style and one parameter name.
    t.ProductsCsvOwdTypNr[owd] = klasse;
    t.ProductsCsvOwdBezeichnung[owd] = QStringLiteral("Product %1").arg(klasse);
    t.OWD_Name[owd] = name;
    for (int k : kanaele) {
        t.OWD_Kanal_vorhanden[owd][k] = true;
        t.ProductsCsvOwdStil[owd][k] = stil;
        t.ProductsCsvOwdParametername[owd][k] = parameter;
        // Loaded by the dashboard; a measured value with limits, inputs and status without alarms.
        t.AutoOwdInstrumentTyp[owd][k] = stil;
        // Styles 1 to 5 get the limits 5 and 30, so they have an alarm component unless a test
        // clears them. Styles 6 and 7 keep their defaults, because there the same two fields hold
        // bits and not limits.
        if (stil >= 1 && stil <= 5) {
            t.AutoOwdAlarmMin[owd][k] = 5;
            t.AutoOWDAlarmMax[owd][k] = 30;
        }
    }
}

// What every alarm and presence entity is available with: Velquor runs and has its link.
const char *const ProgrammDa = R"("availability_mode":"all","availability":[
    {"topic":"velquor/987654/status","payload_available":"online","payload_not_available":"offline"},
    {"topic":"velquor/987654/link","payload_available":"ON","payload_not_available":"OFF"}])";

// Broken JSON is logged and gives an empty object, so the caller's comparison fails with the text
// in the log. Expected values go through here too, which makes key order and white space
// irrelevant.
QJsonObject config(const QByteArray &json)
{
    QJsonParseError fehler;
    const QJsonDocument d = QJsonDocument::fromJson(json, &fehler);
    if (fehler.error != QJsonParseError::NoError)
        qWarning() << "not JSON:" << fehler.errorString() << json;
    return d.object();
}

} // namespace

// Most discovery tests fill an OwdTabellen by hand, run it through konfig() or cmps() and look at
// the parsed JSON. The tables are built anew in each test; shared are only the directory and the
// class table.
class TstMqttLogik : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Loaded once with the test object and lent by pointer to each KanalModell, so it has to
    // outlive them.
    KlassenTabelle m_klassen = ausgelieferteKlassen();

    // Default settings with a fixed key, time and version. The 300 comes back as expire_after and
    // off_delay, the "1.2.3" as the software version of the origin.
    DiscoveryRahmen rahmen(const QString &key = QStringLiteral("987654"))
    {
        return DiscoveryRahmen{MqttThemen(MqttEinstellungen{}, key), 300, QStringLiteral("1.2.3")};
    }
    // The config of one OWD as the bridge builds it, with the shipped class table.
    OwdKonfig konfig(const OwdTabellen &t, int owd, quint16 gesehen, const QMap<QString, QString> &verschwunden = {},
                     const QString &key = QStringLiteral("987654"))
    {
        // The channel model is a temporary that lasts until the call returns. Bit k of gesehen
        // says that channel k has sent a value, and bit 0 stands for the main value.
        return owdDiscovery(t, KanalModell(t, &m_klassen), owd, gesehen, rahmen(key), verschwunden);
    }
    // Shortcut to the components, an object keyed by unique ID. Without a config it is empty, so a
    // lookup in it gives an empty object.
    QJsonObject cmps(const OwdTabellen &t, int owd, quint16 gesehen)
    {
        return config(konfig(t, owd, gesehen).json)["cmps"].toObject();
    }

private slots:
    void cleanup()
    {
        qunsetenv(MqttEinstellungen::passwortVariable());
        // wertText() switches the default locale to German; without the reset the following rows
        // and tests would run with it.
        QLocale::setDefault(QLocale::c());
    }

    void einstellungenLesen_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("umgebung");
        QTest::addColumn<QStringList>("erwartet"); // Host Port TLS User Password ClientId Base Prefix Discovery fromEnv
        // Without a section every field takes its default. The empty host is what leaves the
        // bridge off.
        QTest::newRow("no section: off, defaults") << QByteArray("[SETTING]\nPORT=ETHERNET\n") << QByteArray()
            << QStringList{"", "1883", "0", "", "", "", "velquor", "homeassistant", "1", "0"};
        // Blanks around the host are cut, and each other key differs from its default, so a key
        // that is not read shows up.
        QTest::newRow("every key") << QByteArray("[MQTT]\nHost= broker.lan \nPort=8883\nTLS=1\nUsername=house\n"
                                                 "Password=s3cret\nClientId=desk\nBaseTopic=home/velquor\n"
                                                 "DiscoveryPrefix=ha\nDiscovery=0\n")
            << QByteArray() << QStringList{"broker.lan", "8883", "1", "house", "s3cret", "desk", "home/velquor", "ha", "0", "0"};
        // 70000 is above the highest TCP port, 65535, so the default is used rather than a clipped
        // or wrapped number.
        QTest::newRow("port out of range gives 1883") << QByteArray("[MQTT]\nHost=h\nPort=70000\n") << QByteArray()
            << QStringList{"h", "1883", "0", "", "", "", "velquor", "homeassistant", "1", "0"};
        // "/a/+/b#/" loses its wildcards and becomes "/a//b/", then its outer slashes and becomes
        // "a//b"; the empty level inside stays. The prefix "#" has nothing left and falls back to
        // the default.
        QTest::newRow("wildcards and outer slashes leave the prefixes")
            << QByteArray("[MQTT]\nHost=h\nBaseTopic=/a/+/b#/\nDiscoveryPrefix=#\n") << QByteArray()
            << QStringList{"h", "1883", "0", "", "", "", "a//b", "homeassistant", "1", "0"};
        // The last field turns to 1 here: the settings remember that the password came from the
        // environment, which saving depends on.
        QTest::newRow("the environment's password wins") << QByteArray("[MQTT]\nHost=h\nPassword=fromfile\n")
            << QByteArray("fromenv") << QStringList{"h", "1883", "0", "", "fromenv", "", "velquor", "homeassistant", "1", "1"};
    }
    void einstellungenLesen()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, umgebung);
        QFETCH(QStringList, erwartet);
        const QString pfad = m_dir.filePath("VisuSetup.ini");
        schreibe(pfad, ini);
        // An empty column leaves the variable unset, which is not the same as setting it to an
        // empty value.
        if (!umgebung.isEmpty())
            qputenv(MqttEinstellungen::passwortVariable(), umgebung);
        const MqttEinstellungen e = MqttEinstellungen::lese(pfad);
        // All fields become text in the order of the column's comment, so that one comparison
        // covers them and a failure shows the index.
        const QStringList ist{e.Host, QString::number(e.Port), QString::number(e.TLS), e.Username, e.Password,
                              e.ClientId, e.BaseTopic, e.DiscoveryPrefix, QString::number(e.Discovery),
                              QString::number(e.passwortAusUmgebung)};
        QCOMPARE(ist, erwartet);
        // The host alone decides: neither a port nor a user name makes the settings active.
        QCOMPARE(e.aktiv(), !erwartet[0].isEmpty());
    }

    // Saving keeps the other sections; a password from the environment never lands in the file,
    // one typed in is kept with the file readable by its owner only.
    void einstellungenSpeichern()
    {
        const QString pfad = m_dir.filePath("speichern.ini");
        schreibe(pfad, "[SETTING]\nPORT=COM3\n\n[MQTT]\nPassword=old\n");
        // Set before reading, so that e carries the environment's password while the file holds
        // another one.
        qputenv(MqttEinstellungen::passwortVariable(), "envsecret");
        MqttEinstellungen e = MqttEinstellungen::lese(pfad);
        e.Host = QStringLiteral("127.0.0.1");
        QVERIFY(e.speichere(pfad));
        QByteArray text = lies(pfad);
        QVERIFY(!text.contains("envsecret"));
        QVERIFY(text.contains("PORT=COM3"));
        QVERIFY(text.contains("Host=127.0.0.1"));
        QVERIFY(text.contains("Password=old")); // untouched, not replaced by the environment's

        // Reading again without the variable gives settings whose password belongs to the file, so
        // a typed one may be written.
        qunsetenv(MqttEinstellungen::passwortVariable());
        e = MqttEinstellungen::lese(pfad);
        e.Password = QStringLiteral("typed");
        QVERIFY(e.speichere(pfad));
        QVERIFY(lies(pfad).contains("Password=typed"));
        // Masks out the read bits of group and others; both must be off, while the owner's bits do
        // not matter here.
        QCOMPARE(QFile::permissions(pfad) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // The host from the first save must survive the second, which started from a fresh read.
        QCOMPARE(MqttEinstellungen::lese(pfad).Host, QStringLiteral("127.0.0.1"));
        // Other windows rewrite the file as a whole when they close: it stays the owner's.
        IniDatei andere(pfad);
        andere.schreibeText("SETTING", "PORT", "ETHERNET");
        QVERIFY(andere.speichern());
        QCOMPARE(QFile::permissions(pfad) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void ids_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::newRow("plain key stays") << "987654" << "987654";
        // Each character outside the set becomes one underscore, so "12,34 56" gives "12_34_56"
        // and keeps its length.
        QTest::newRow("comma and blank") << "12,34 56" << "12_34_56";
        // Slash, plus and hash have a meaning in MQTT topics; left in the key they would add a
        // level or act as wildcards.
        QTest::newRow("topic characters") << "a/b+c#d" << "a_b_c_d";
        // The umlaut is two bytes in UTF-8 but one QChar, so it gives one underscore. Hyphen and
        // underscore are kept.
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("Zähler-1_x") << "Z_hler-1_x";
        // The null character is appended as a QChar because it would end a plain string literal.
        // It and the tab give one underscore each.
        QTest::newRow("control character") << QString("ab") + QChar(0) + "\t" << "ab__";
    }
    void ids()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QCOMPARE(mqttId(text), id);
        // Topics and IDs built from the key: one level for the key, nothing outside the ID set.
        const MqttThemen th(MqttEinstellungen{}, text);
        QCOMPARE(th.status(), "velquor/" + id + "/status");
        // The device number comes first and the channel second, so wert(3, 2) is channel 2 of
        // device 3.
        QCOMPARE(th.wert(3, 2), "velquor/" + id + "/owd3/2");
        // Device IDs join their parts with underscores because they also form a single level in
        // the discovery topic below.
        QCOMPARE(th.owdGeraet(3), "velquor_" + id + "_owd3");
        QCOMPARE(th.discoveryOwd(3), "homeassistant/device/velquor_" + id + "_owd3/config");
        // With no ClientId in the settings the client ID is made from the key, joined by a hyphen.
        QCOMPARE(th.clientId(), "velquor-" + id);
    }

    void themenMitEinstellungen()
    {
        MqttEinstellungen e;
        e.BaseTopic = QStringLiteral("house/ground");
        e.DiscoveryPrefix = QStringLiteral("ha");
        e.ClientId = QStringLiteral("desk-1");
        const MqttThemen th(e, QStringLiteral("1234,56"));
        // A slash inside the base topic stays a level of its own, while the comma in the key
        // becomes an underscore. Channel 0 is the topic of the main value.
        QCOMPARE(th.wert(12, 0), QStringLiteral("house/ground/1234_56/owd12/0"));
        // Arguments are device, channel and input, so this is input 8 on channel 1 of device 12.
        QCOMPARE(th.eingang(12, 1, 8), QStringLiteral("house/ground/1234_56/owd12/1/in8"));
        QCOMPARE(th.alarm(12, 3), QStringLiteral("house/ground/1234_56/owd12/3/alarm"));
        QCOMPARE(th.link(), QStringLiteral("house/ground/1234_56/link"));
        // This topic hangs directly under the discovery prefix and has no key, so it is the same
        // for every controller.
        QCOMPARE(th.haStatus(), QStringLiteral("ha/status"));
        QCOMPARE(th.discoveryController(), QStringLiteral("ha/device/velquor_1234_56/config"));
        // A client ID from the settings is used as it is and gets no key, unlike the default.
        QCOMPARE(th.clientId(), QStringLiteral("desk-1"));
        // A further controller's bridge: its own ID beside the first's; the default has the key.
        QCOMPARE(MqttThemen(e, QStringLiteral("1234,56"), true).clientId(), QStringLiteral("desk-1-1234_56"));
        // The default already has the key in it, so the key is not added a second time.
        QCOMPARE(MqttThemen(MqttEinstellungen{}, QStringLiteral("77"), true).clientId(), QStringLiteral("velquor-77"));
    }

    void wertText_data()
    {
        QTest::addColumn<double>("wert");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("one decimal") << 23.5 << QByteArray("23.5");
        // Plain digits are needed even for large numbers; a general number format could switch to
        // an exponent here.
        QTest::newRow("integer") << 1000000.0 << QByteArray("1000000");
        QTest::newRow("zero") << 0.0 << QByteArray("0");
        // Rounding to two decimals gives negative zero, which must go out as "0" without a sign.
        QTest::newRow("tiny negative is zero") << -0.001 << QByteArray("0");
        QTest::newRow("negative") << -12.25 << QByteArray("-12.25");
        // 21.375 is exact in binary and lies right between 21.37 and 21.38; the result ends in the
        // even digit.
        QTest::newRow("tie to even") << 21.375 << QByteArray("21.38");
        // Widened to double, the float is slightly off 21.37. Rounding to two decimals removes
        // that tail.
        QTest::newRow("single-precision value") << double(21.37f) << QByteArray("21.37");
        // An empty text stands for "no value", as a number that is not finite has no usable text
        // form.
        QTest::newRow("not a number") << qQNaN() << QByteArray();
        QTest::newRow("infinite") << qInf() << QByteArray();
    }
    void wertText()
    {
        QFETCH(double, wert);
        QFETCH(QByteArray, text);
        QCOMPARE(mqttWertText(wert), text);
        // German writes a decimal comma, so a conversion that used the default locale would now
        // give "23,5".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(mqttWertText(wert), text); // the point stays whatever the locale
    }

    void klassenTabelle_data()
    {
        QTest::addColumn<int>("klasse");
        QTest::addColumn<int>("kanal");
        QTest::addColumn<QString>("deviceClass"); // "-" no entry
        QTest::addColumn<int>("stellen");
        QTest::newRow("range, any channel") << 1500 << 3 << "temperature" << 1;
        // The upper end of a range belongs to it: 1999 still matches 1000-1999.
        QTest::newRow("range edge") << 1999 << 0 << "temperature" << 1;
        // Both 2100 lines fit channel 2. The specific one has to win, or its humidity fields would
        // be lost.
        QTest::newRow("specific line before wildcard") << 2100 << 2 << "humidity" << 0;
        // The line "2100;*" has no further fields, so there is an entry, but with an empty device
        // class and precision -1.
        QTest::newRow("wildcard after specific") << 2100 << 5 << "" << -1;
        // The only line for 2200 names channel 9, so channel 1 finds nothing.
        QTest::newRow("channel not listed") << 2200 << 1 << "-" << -1;
        QTest::newRow("outside every range") << 999 << 1 << "-" << -1;
    }
    void klassenTabelle()
    {
        QFETCH(int, klasse);
        QFETCH(int, kanal);
        QFETCH(QString, deviceClass);
        QFETCH(int, stellen);
        // A small table of its own keeps these rules apart from the shipped data. The comment, the
        // header and the broken range must be skipped without disturbing the lines around them.
        const KlassenTabelle t = KlassenTabelle::ausText(QString::fromUtf8(
            "# comment;1;x\n"
            "Class;Channel;DeviceClass;Unit;StateClass;Precision\n"
            "1000-1999;*;temperature;°C;measurement;1\n"
            "2100;2;humidity;%;measurement;0\n"
            "2100;*\n"
            "2200;9;bad channel\n"
            "x-y;*;broken range\n"));
        const std::optional<KlassenEintrag> e = t.suche(klasse, kanal);
        // "-" means no entry at all, while an empty text means an entry without a device class;
        // the two must not be confused.
        QCOMPARE(e.has_value(), deviceClass != "-");
        if (e) {
            QCOMPARE(e->deviceClass, deviceClass);
            QCOMPARE(e->nachkommastellen, stellen);
        }
    }

    // Every class of the shipped catalogue has a line in the shipped class table.
    void ausgelieferteTabelleDecktKatalog()
    {
        // An empty table would mean the file was not found, which is clearer to report here than
        // class by class below.
        QVERIFY(!m_klassen.eintraege().isEmpty());
        const QStringList zeilen = teileZeilen(dekodiereText(lies(QStringLiteral(VELQUOR_DATA_SOURCE "/OWD Class.csv"))));
        int klassen = 0;
        for (const QString &z : zeilen) {
            bool ok = false;
            const int klasse = z.section(u';', 0, 0).toInt(&ok);
            // Lines that do not start with a number, such as a header, are no classes and are
            // passed over.
            if (!ok)
                continue;
            ++klassen;
            bool gefunden = false;
            // One matching channel from 0 to 8 is enough. A wildcard line already matches at 0, a
            // line for one channel only at its own number.
            for (int k = 0; k <= 8 && !gefunden; ++k)
                gefunden = m_klassen.suche(klasse, k).has_value();
            // Puts the class number into the failure message, so the missing line can be added to
            // the table.
            QVERIFY2(gefunden, qPrintable(QString::number(klasse)));
        }
        // Guards against passing with nothing checked: an unreadable catalogue would leave the
        // loop without a single class.
        QVERIFY(klassen >= 10);
    }

    // One sensor component per present channel, with the class table's fields.
    void sensorKomponente_data()
    {
        QTest::addColumn<int>("klasse");
        QTest::addColumn<int>("kanal");
        QTest::addColumn<QString>("deviceClass");
        QTest::addColumn<QString>("einheit");
        QTest::addColumn<QString>("stateClass");
        QTest::addColumn<int>("stellen"); // -1: absent
        QTest::newRow("temperature") << 1050 << 1 << "temperature" << QString::fromUtf8("°C") << "measurement" << 1;
        QTest::newRow("humidity channel") << 2100 << 2 << "humidity" << "%" << "measurement" << 0;
        // The same class as the row above with another channel: the fields follow the pair of
        // class and channel, not the class alone.
        QTest::newRow("dew point channel") << 2100 << 3 << "temperature" << QString::fromUtf8("°C") << "measurement" << 1;
        // Neither device class nor unit is known, yet the state class and the precision still have
        // to come through.
        QTest::newRow("counter without device class") << 3010 << 1 << "" << "" << "total_increasing" << 0;
        QTest::newRow("energy") << 3120 << 2 << "energy" << "kWh" << "total_increasing" << 1;
        QTest::newRow("pressure") << 3150 << 1 << "atmospheric_pressure" << "hPa" << "measurement" << 1;
        // The heating circuit shows its valve (channel 3 on the bus) as channel 1.
        QTest::newRow("heating circuit valve") << 6131 << 1 << "" << "%" << "measurement" << 0;
        // A class the table does not know still gets its sensor, only without the four fields
        // taken from the table.
        QTest::newRow("class without entry") << 8888 << 1 << "" << "" << "" << -1;
    }
    void sensorKomponente()
    {
        QFETCH(int, klasse);
        QFETCH(int, kanal);
        QFETCH(QString, deviceClass);
        QFETCH(QString, einheit);
        QFETCH(QString, stateClass);
        QFETCH(int, stellen);
        auto t = std::make_unique<OwdTabellen>();
        owdAnlegen(*t, 7, klasse, "Cellar", {kanal});
        const QString id = QStringLiteral("velquor_987654_owd7_%1").arg(kanal);
        // Sets just the bit of the tested channel, for channel 2 the value 0x4.
        const QJsonObject k = cmps(*t, 7, quint16(1u << kanal))[id].toObject();
        QCOMPARE(k["p"].toString(), QStringLiteral("sensor"));
        QCOMPARE(k["unique_id"].toString(), id);
        QCOMPARE(k["state_topic"].toString(), QStringLiteral("velquor/987654/owd7/%1").arg(kanal));
        QCOMPARE(k["name"].toString(), QStringLiteral("Temperature"));
        QCOMPARE(k["device_class"].toString(), deviceClass);
        // A missing key also reads as an empty string, so the line above cannot tell the two
        // apart. The field has to be left out, not sent empty.
        QCOMPARE(k.contains("device_class"), !deviceClass.isEmpty());
        QCOMPARE(k["unit_of_measurement"].toString(), einheit);
        QCOMPARE(k.contains("unit_of_measurement"), !einheit.isEmpty());
        QCOMPARE(k["state_class"].toString(), stateClass);
        // The fallback -1 is what the rows use for "absent"; 0 is a real precision and must stay
        // distinct from it.
        QCOMPARE(k["suggested_display_precision"].toInt(-1), stellen);
        QCOMPARE(k["expire_after"].toInt(), 300);
        // An ordinary measured value is no diagnostic entity; the supply voltage of a
        // device-status channel is.
        QVERIFY(!k.contains("entity_category"));
    }

    // The components of each kind of channel, whole: every field and nothing else.
    void komponenten_data()
    {
        QTest::addColumn<int>("klasse");
        QTest::addColumn<int>("stil");
        QTest::addColumn<quint16>("gesehen");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("erwartet");
        // The unique ID of channel 1 of device 4; the rows add the ending of the component they
        // look at.
        const QString w = QStringLiteral("velquor_987654_owd4_1");
        // The alarm has no expire_after. Instead it depends on the status and link topics, so it
        // stays valid as long as both report that they are up.
        QTest::newRow("alarm of a sensor channel") << 1050 << 1 << quint16(0x2) << w + "_alarm"
            << QByteArray(R"({"p":"binary_sensor","unique_id":"velquor_987654_owd4_1_alarm","name":"Probe alarm",
                "device_class":"problem","state_topic":"velquor/987654/owd4/1/alarm",)") + ProgrammDa + '}';
        // The value sensor has no availability of its own, but it expires after 300 seconds
        // without a new value.
        QTest::newRow("supply voltage of a device-status channel") << 5150 << 7 << quint16(0x2) << w
            << QByteArray(R"({"p":"sensor","unique_id":"velquor_987654_owd4_1","name":"Probe","device_class":"voltage",
                "unit_of_measurement":"V","state_class":"measurement","suggested_display_precision":2,
                "entity_category":"diagnostic","expire_after":300,"state_topic":"velquor/987654/owd4/1"})");
        // Presence and inputs stay under the channel's column when only main values came.
        QTest::newRow("presence") << 5150 << 7 << quint16(0x1) << w + "_present"
            << QByteArray(R"({"p":"binary_sensor","unique_id":"velquor_987654_owd4_1_present","name":"Present",
                "device_class":"connectivity","entity_category":"diagnostic","off_delay":300,
                "state_topic":"velquor/987654/owd4/1/present",)") + ProgrammDa + '}';
        // An input expires like a measured value, while presence above uses off_delay, which turns
        // it off after 300 seconds without a new message.
        QTest::newRow("digital input") << 4010 << 6 << quint16(0x1) << w + "_in3"
            << QByteArray(R"({"p":"binary_sensor","unique_id":"velquor_987654_owd4_1_in3","name":"Input 3",
                "expire_after":300,"state_topic":"velquor/987654/owd4/1/in3"})");
    }
    void komponenten()
    {
        QFETCH(int, klasse);
        QFETCH(int, stil);
        QFETCH(quint16, gesehen);
        QFETCH(QString, id);
        QFETCH(QByteArray, erwartet);
        auto t = std::make_unique<OwdTabellen>();
        owdAnlegen(*t, 4, klasse, "Boiler", {1}, stil, "Probe");
        // Whole objects are compared, so an extra field fails just as a missing or a wrong one
        // does.
        QCOMPARE(cmps(*t, 4, gesehen)[id].toObject(), config(erwartet));
    }

    // Which components each kind of channel gets: an alarm only where the channel's settings
    // can raise one (limits, an input's mask bit, a status alarm bit), else it would stay unknown.
    void komponentenJeArt_data()
    {
        QTest::addColumn<int>("stil");
        QTest::addColumn<double>("alarmMin"); // -1: as owdAnlegen leaves it
        QTest::addColumn<double>("alarmMax");
        QTest::addColumn<QStringList>("ids"); // after "velquor_987654_owd4_1"
        const QStringList eingaenge{"_in1", "_in2", "_in3", "_in4", "_in5", "_in6", "_in7", "_in8"};
        QTest::newRow("bar") << 1 << -1.0 << -1.0 << QStringList{"", "_alarm"};
        QTest::newRow("LCD") << 4 << -1.0 << -1.0 << QStringList{"", "_alarm"};
        // Two zeros mean that no limits are set, so there is nothing that could raise an alarm.
        QTest::newRow("bar without limits") << 1 << 0.0 << 0.0 << QStringList{""};
        // One limit other than zero is enough for the alarm component.
        QTest::newRow("only an upper limit") << 5 << 0.0 << 90.0 << QStringList{"", "_alarm"};
        // A channel of digital inputs has no value sensor of its own, only one component for each
        // of its eight inputs.
        QTest::newRow("digital inputs") << 6 << -1.0 << -1.0 << eingaenge;
        // For inputs the two numbers are bit masks: 4 has one bit set. The alarm stands first
        // because the keys come out sorted, and "_alarm" sorts before "_in1".
        QTest::newRow("digital inputs with an on mask") << 6 << 0.0 << 4.0 << QStringList{"_alarm"} + eingaenge;
        QTest::newRow("digital inputs with an off mask") << 6 << 2.0 << 0.0 << QStringList{"_alarm"} + eingaenge;
        QTest::newRow("device status") << 7 << -1.0 << -1.0 << QStringList{"", "_present"};
        // For a device status the first number holds alarm bits: 1 is the absence alarm, and 2 in
        // the next row the voltage alarm. Either one adds the same single alarm component.
        QTest::newRow("device status, absent alarm") << 7 << 1.0 << 0.0 << QStringList{"", "_alarm", "_present"};
        QTest::newRow("device status, voltage alarm") << 7 << 2.0 << 0.0 << QStringList{"", "_alarm", "_present"};
    }
    void komponentenJeArt()
    {
        QFETCH(int, stil);
        QFETCH(double, alarmMin);
        QFETCH(double, alarmMax);
        QFETCH(QStringList, ids);
        auto t = std::make_unique<OwdTabellen>();
        owdAnlegen(*t, 4, 1050, "Boiler", {1}, stil, "Probe");
        // -1 keeps what owdAnlegen() set: 5 and 30 for styles 1 to 5, the defaults of the tables
        // for 6 and 7.
        if (alarmMin >= 0) {
            t->AutoOwdAlarmMin[4][1] = alarmMin;
            t->AutoOWDAlarmMax[4][1] = alarmMax;
        }
        const OwdKonfig k = konfig(*t, 4, 0x2);
        QStringList erwartet;
        for (const QString &e : std::as_const(ids))
            erwartet << QStringLiteral("velquor_987654_owd4_1") + e;
        // The component list and the JSON are checked against the same IDs, since the list must
        // describe exactly what the config announces.
        QCOMPARE(k.komponenten.keys(), erwartet);
        QCOMPARE(config(k.json)["cmps"].toObject().keys(), erwartet);
        // Only the value sensor ends in "_1". An input such as "..._1_in1" ends in "n1", so it is
        // rightly expected to be a binary sensor.
        for (auto it = k.komponenten.cbegin(); it != k.komponenten.cend(); ++it)
            QCOMPARE(it.value(), it.key().endsWith("_1") ? QStringLiteral("sensor") : QStringLiteral("binary_sensor"));
    }

    void geraetUndHerkunft()
    {
        auto t = std::make_unique<OwdTabellen>();
        owdAnlegen(*t, 3, 2100, "Cellar  humidity  ", {1, 2});
        t->ProductsCsvOwdBezeichnung[3] = QStringLiteral("Humidity sensor");
        // 0x6 has bits 1 and 2 set for the two channels. The key holds a comma and a blank, so the
        // IDs below also show that it was cleaned.
        const QJsonObject c = config(konfig(*t, 3, 0x6, {}, "12,34 56").json);
        const QJsonObject dev = c["dev"].toObject();
        QCOMPARE(dev["identifiers"].toArray(), QJsonArray{"velquor_12_34_56_owd3"});
        QCOMPARE(dev["name"].toString(), QStringLiteral("Cellar humidity")); // no padding
        QCOMPARE(dev["model"].toString(), QStringLiteral("Humidity sensor"));
        QCOMPARE(dev["model_id"].toString(), QStringLiteral("2100"));
        // Has to equal the identifier in the controller's own config, or the device would not be
        // linked to its controller.
        QCOMPARE(dev["via_device"].toString(), QStringLiteral("velquor_12_34_56"));
        // Identifiers, name, model, model ID and via_device, and nothing else.
        QCOMPARE(dev.size(), 5);
        QCOMPARE(c["o"].toObject()["name"].toString(), QStringLiteral("Velquor"));
        QCOMPARE(c["o"].toObject()["sw"].toString(), QStringLiteral("1.2.3"));
        // Available while Velquor runs, has the link and the device sends.
        QCOMPARE(c["availability_mode"].toString(), QStringLiteral("all"));
        QStringList themen;
        for (const QJsonValue &v : c["availability"].toArray())
            themen << v["topic"].toString() + u' ' + v["payload_available"].toString() + u' '
                    + v["payload_not_available"].toString();
        // With the mode "all" each of the three must report available: the program, its link, and
        // this one device on a topic of its own.
        QCOMPARE(themen, (QStringList{"velquor/12_34_56/status online offline", "velquor/12_34_56/link ON OFF",
                                      "velquor/12_34_56/owd3/available online offline"}));
        QCOMPARE(c["cmps"].toObject().keys(),
                 (QStringList{"velquor_12_34_56_owd3_1", "velquor_12_34_56_owd3_1_alarm", "velquor_12_34_56_owd3_2",
                              "velquor_12_34_56_owd3_2_alarm"}));
        // Nothing present: no config at all.
        QVERIFY(konfig(OwdTabellen{}, 3, 0x1).json.isEmpty());
        // The list must be empty as well, so that nothing counts as announced when no config
        // exists.
        QVERIFY(konfig(OwdTabellen{}, 3, 0x1).komponenten.isEmpty());
    }

    // Names: the caption the user gave; the caption the dashboard made up (with the device name
    // as it was then, padded) gives way to the parameter name; a channel without either is
    // "Channel k".
    void namen()
    {
        auto t = std::make_unique<OwdTabellen>();
        owdAnlegen(*t, 2, 2100, "Cellar", {1, 2, 3});
        // Channel 3 has neither a caption nor a parameter name, which leaves only the fallback
        // with its number.
        t->ProductsCsvOwdParametername[2][3] = QString();
        t->AutoOwdParametername[2][1] = QStringLiteral("Wine shelf");
        // A made-up caption consists of device, channel, parameter and device name, followed by
        // padding. It has to be recognised as such and not shown as a name.
        t->AutoOwdParametername[2][2] = QStringLiteral("OWD2_2:Temperature-Cellar              ");
        // Builds the config anew on each call and captures the tables by reference, so later
        // changes to them are seen. 0xE marks channels 1 to 3 as having sent.
        const auto name = [&](int k) {
            return cmps(*t, 2, 0xE)[QStringLiteral("velquor_987654_owd2_%1").arg(k)].toObject()["name"].toString();
        };
        QCOMPARE(name(1), QStringLiteral("Wine shelf"));
        QCOMPARE(name(2), QStringLiteral("Temperature"));
        QCOMPARE(name(3), QStringLiteral("Channel 3"));
        QCOMPARE(cmps(*t, 2, 0xE)["velquor_987654_owd2_1_alarm"].toObject()["name"].toString(),
                 QStringLiteral("Wine shelf alarm"));
        // A changed caption changes the config, so it is sent again; a changed device name
        // changes only the device.
        const QByteArray vorher = konfig(*t, 2, 0xE).json;
        // The made-up caption still ends in the old name "Cellar". It must be recognised all the
        // same, so comparing it with the current device name would not be enough.
        t->OWD_Name[2] = QStringLiteral("Cellar 2");
        QCOMPARE(name(2), QStringLiteral("Temperature"));
        t->AutoOwdParametername[2][1] = QStringLiteral("Beer shelf");
        QVERIFY(konfig(*t, 2, 0xE).json != vorher);
        QCOMPARE(name(1), QStringLiteral("Beer shelf"));
    }

    // A device that sent only main values is read from topic 0 for channel 1.
    void hauptwertStattKanalEins()
    {
        auto t = std::make_unique<OwdTabellen>();
        owdAnlegen(*t, 1, 1050, "Living room", {1});
        auto thema = [&](quint16 gesehen) {
            return cmps(*t, 1, gesehen)["velquor_987654_owd1_1"].toObject()["state_topic"].toString();
        };
        // With 0x1 only the main value has come, so channel 1 reads topic 0. As soon as bit 1 is
        // set, as in 0x3 and 0x2, its own topic is used. The unique ID stays the same throughout.
        QCOMPARE(thema(0x1), QStringLiteral("velquor/987654/owd1/0"));
        QCOMPARE(thema(0x3), QStringLiteral("velquor/987654/owd1/1"));
        QCOMPARE(thema(0x2), QStringLiteral("velquor/987654/owd1/1"));
    }

    void eingangNamen()
    {
        auto t = std::make_unique<OwdTabellen>();
        owdAnlegen(*t, 12, 4010, "Garage", {1}, 6, "Inputs");
        // Loaded by the dashboard as digital inputs: its caption row holds the input names.
        t->AutoOwdInstrumentTyp[12][1] = 6;
        // Index 0 does not belong to an input; the names of inputs 1 to 8 follow at their own
        // numbers.
        t->AutoOwdParametername[12][0] = QStringLiteral("Garage inputs");
        // A bare number equal to the input's own counts as no name, so "5" at input 5 is announced
        // as "Input 5".
        for (int e = 1; e <= 8; ++e)
            t->AutoOwdParametername[12][e] = QString::number(e);
        // Replaces the number of input 2 after the loop, so one real name stands among seven that
        // are not.
        t->AutoOwdParametername[12][2] = QStringLiteral("Door");
        const QJsonObject c = cmps(*t, 12, 0x2);
        for (int e = 1; e <= 8; ++e)
            QCOMPARE(c[QStringLiteral("velquor_987654_owd12_1_in%1").arg(e)].toObject()["name"].toString(),
                     e == 2 ? QStringLiteral("Door") : QStringLiteral("Input %1").arg(e));
    }

    // Components of an earlier config that are gone go in once with only their platform.
    void verschwundeneKomponenten()
    {
        auto t = std::make_unique<OwdTabellen>();
        // Only channel 2 exists now. The IDs of channel 1 passed in below come from an earlier
        // config.
        owdAnlegen(*t, 6, 1050, "Hall", {2});
        const QJsonObject c = config(konfig(*t, 6, 0x4, {{"velquor_987654_owd6_1", "sensor"},
                                                         {"velquor_987654_owd6_1_alarm", "binary_sensor"}}).json)["cmps"]
                                  .toObject();
        QCOMPARE(c.keys(), (QStringList{"velquor_987654_owd6_1", "velquor_987654_owd6_1_alarm", "velquor_987654_owd6_2",
                                        "velquor_987654_owd6_2_alarm"}));
        // An entry with nothing but its platform tells Home Assistant to remove that component;
        // any further field would describe it again.
        QCOMPARE(c["velquor_987654_owd6_1"].toObject(), QJsonObject({{"p", "sensor"}}));
        QCOMPARE(c["velquor_987654_owd6_1_alarm"].toObject(), QJsonObject({{"p", "binary_sensor"}}));
        // What the config describes leaves them out.
        QCOMPARE(konfig(*t, 6, 0x4, {{"velquor_987654_owd6_1", "sensor"}}).komponenten.keys(),
                 (QStringList{"velquor_987654_owd6_2", "velquor_987654_owd6_2_alarm"}));
    }

    void controllerGeraet()
    {
        // The padding after the hardware version has to go. The dashes in the last field stand for
        // an answer that has not come yet.
        const ControllerIdentitaet id{"HW 2.1  ", "FW 1.07", "98.76.54", "---"};
        const QJsonObject c = config(controllerDiscovery(id, rahmen()));
        const QJsonObject dev = c["dev"].toObject();
        QCOMPARE(dev["identifiers"].toArray(), QJsonArray{"velquor_987654"});
        QCOMPARE(dev["hw_version"].toString(), QStringLiteral("HW 2.1"));
        QCOMPARE(dev["sw_version"].toString(), QStringLiteral("FW 1.07"));
        // The serial number keeps its dots, while the identifier above uses the key without them.
        QCOMPARE(dev["serial_number"].toString(), QStringLiteral("98.76.54"));
        QVERIFY(!dev.contains("model_id")); // still waiting for the answer
        // Control characters from the controller stay out of what the broker gets.
        const ControllerIdentitaet roh{QString("HW") + QChar(0) + "2.1", "FW\x1b[0m 1.07", QString("98.76.54") + QChar(0), "-"};
        const QByteArray text = controllerDiscovery(roh, rahmen());
        QVERIFY2(!text.contains("\\u00") && !text.contains('\0') && !text.contains('\x1b'), text.constData());
        // The null character between "HW" and "2.1" becomes a blank, so the two parts do not run
        // together.
        QCOMPARE(config(text)["dev"].toObject()["hw_version"].toString(), QStringLiteral("HW 2.1"));
        // Back to the config of the first identity; the one with control characters was only
        // needed for the checks above.
        const QJsonObject k = c["cmps"].toObject();
        QCOMPARE(k.keys(), (QStringList{"velquor_987654_link", "velquor_987654_online"}));
        // Has no availability entry, because its state is the status topic itself: made
        // unavailable by "offline", it could never show that it is off.
        QCOMPARE(k["velquor_987654_online"].toObject(), config(R"({"p":"binary_sensor","unique_id":"velquor_987654_online",
            "name":"Velquor online","device_class":"connectivity","entity_category":"diagnostic",
            "state_topic":"velquor/987654/status","payload_on":"online","payload_off":"offline"})"));
        // The controller link: unavailable, not stale, while Velquor does not run.
        QCOMPARE(k["velquor_987654_link"].toObject(), config(R"({"p":"binary_sensor","unique_id":"velquor_987654_link",
            "name":"Controller link","device_class":"connectivity","state_topic":"velquor/987654/link",
            "availability_topic":"velquor/987654/status"})"));
    }
};

// Nothing here needs a widget, so a core application without a GUI is enough and the tests run
// without a display.
QTEST_GUILESS_MAIN(TstMqttLogik)
#include "tst_mqttlogik.moc"
