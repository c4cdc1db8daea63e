// Alert events: the names, the title and message of every kind, the webhook's document, and the
// queue file's form of an event, which must survive a round trip and refuse garbage.
#include "alerts/logic/AlertEreignis.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTest>

using namespace velquor::alerts;

// Lets QTest::addColumn and QFETCH carry an AlertEreignis by value. The macro has to stand at
// global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(AlertEreignis)

namespace {

// 2024-05-01 01:12:00 UTC, 03:12:00 in the test's zone.
const qint64 zeit = QDateTime(QDate(2024, 5, 1), QTime(1, 12), QTimeZone::utc()).toMSecsSinceEpoch();
// A fixed offset without daylight saving, so the expected local times do not depend on the
// machine's own zone.
const QTimeZone zone(2 * 3600);

// The smallest event, enough for the link and history kinds. What is not set here keeps its
// default, and the expected JSON shows that those members are then left out.
AlertEreignis basis(EreignisArt art)
{
    AlertEreignis e;
    e.art = art;
    e.controller = QStringLiteral("0123ABCD");
    e.zeitMs = zeit;
    return e;
}

// A full channel event with the value 85.5 above the limit 80. The rows below change or reset
// single fields of it.
AlertEreignis kanal(EreignisArt art)
{
    AlertEreignis e = basis(art);
    e.owd = 3;
    e.kanal = 1;
    e.geraet = QStringLiteral("Boiler");
    e.name = QStringLiteral("Temperature");
    e.wert = 85.5;
    e.wertText = QStringLiteral("85.5 °C");
    e.einheit = QStringLiteral("°C");
    e.grenze = 80;
    // Five seconds before zeitMs on purpose: the expected texts say 03:12:00, so a text built from
    // alarmMs would show 03:11:55 and fail.
    e.alarmMs = zeit - 5000;
    return e;
}

// A device event: OWD and device name, but no channel, name, value or limit.
AlertEreignis geraet(EreignisArt art)
{
    AlertEreignis e = basis(art);
    e.owd = 3;
    e.geraet = QStringLiteral("Boiler");
    return e;
}

// A typing mistake in a literal gives an empty object instead of an error; nachricht() checks for
// that before it compares anything.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, initTestCase first. A slot
// ending in _data fills the table for the slot of the same name, which then runs once for each
// row.
class TestAlertEreignis : public QObject {
    Q_OBJECT

private slots:
    // The limit in the message text is formatted with the default locale, so it is pinned here; on
    // a German machine the decimal point would otherwise become a comma.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void namen()
    {
        // The list is written out by hand, so a new kind is covered only once it is added here.
        for (EreignisArt a : {EreignisArt::AlarmRaised, EreignisArt::AlarmCleared, EreignisArt::LinkLost,
                              EreignisArt::LinkBack, EreignisArt::Stale, EreignisArt::Fresh,
                              EreignisArt::HistoryFailing, EreignisArt::HistoryOk}) {
            QVERIFY(!artName(a).isEmpty());
            QCOMPARE(artAusName(artName(a)), std::optional<EreignisArt>(a));
        }
        // The round trip above would pass with any consistent spelling. This pins the one that
        // goes into stored and sent documents.
        QCOMPARE(artName(EreignisArt::HistoryFailing), QStringLiteral("history_failing"));
        // Names are matched by exact case, and an unknown or empty name gives no kind rather than
        // a default one.
        QCOMPARE(artAusName(QStringLiteral("ALARM_RAISED")), std::nullopt);
        QCOMPARE(artAusName(QString()), std::nullopt);
        QCOMPARE(zielName(Ziel::Webhook), QStringLiteral("webhook"));
    }

    void nachricht_data()
    {
        QTest::addColumn<AlertEreignis>("e");
        // True for the kinds that report trouble (raised, lost, stale, failing), false for those
        // that report its end and for the test message.
        QTest::addColumn<bool>("hoch");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QJsonObject>("json"); // without "text", "title", "message" and "priority"

        QTest::newRow("alarm raised with value and limit")
            << kanal(EreignisArt::AlarmRaised) << true << "ALARM Boiler Temperature"
            << "Alarm: Temperature of OWD 3 Boiler on controller 0123ABCD is 85.5 °C (limit 80 °C) since 2024-05-01 03:12:00."
            << obj(R"({"event":"alarm_raised","controller":"0123ABCD","owd":3,"device":"Boiler","channel":1,
                      "name":"Temperature","value":85.5,"unit":"°C","limit":80,"time":"2024-05-01T01:12:00Z"})");

        // This variable is reused by the later rows. Each of them assigns a whole new event before
        // changing fields, so nothing carries over from the row before.
        AlertEreignis e = kanal(EreignisArt::AlarmRaised);
        // A repeat keeps the event name alarm_raised and is told apart only by "repeat":true. The
        // other rows have no such member, so it is written only when the flag is set.
        e.wiederholung = true;
        QTest::newRow("repeat of a standing alarm")
            << e << true << "STILL ALARM Boiler Temperature"
            << "Still in alarm: Temperature of OWD 3 Boiler on controller 0123ABCD is 85.5 °C (limit 80 °C) since 2024-05-01 03:12:00."
            << obj(R"({"event":"alarm_raised","controller":"0123ABCD","owd":3,"device":"Boiler","channel":1,"repeat":true,
                      "name":"Temperature","value":85.5,"unit":"°C","limit":80,"time":"2024-05-01T01:12:00Z"})");

        e = kanal(EreignisArt::AlarmCleared);
        // Number and text are changed together because they go different ways: the JSON takes
        // wert, the message takes wertText.
        e.wert = 75;
        e.wertText = QStringLiteral("75 °C");
        // The count adds the closing bracket to the text and "count":3 to the JSON. With the
        // default count both are absent, as the other rows show.
        e.anzahl = 3;
        QTest::newRow("cleared, folded three times")
            << e << false << "ALARM CLEARED Boiler Temperature"
            << "Alarm cleared: Temperature of OWD 3 Boiler on controller 0123ABCD at 2024-05-01 03:12:00 (value 75 °C, limit 80 °C) (3 times in the last minute)."
            << obj(R"({"event":"alarm_cleared","controller":"0123ABCD","owd":3,"device":"Boiler","channel":1,"count":3,
                      "name":"Temperature","value":75,"unit":"°C","limit":80,"time":"2024-05-01T01:12:00Z"})");

        e = kanal(EreignisArt::AlarmRaised);
        e.kanal = 2;
        e.geraet = QStringLiteral("Door contact");
        e.name = QStringLiteral("Window");
        // Without value, limit and unit the JSON loses those three members and the text its limit
        // bracket, while wertText still supplies the word "open".
        e.wert.reset();
        e.grenze.reset();
        e.einheit.clear();
        e.wertText = QStringLiteral("open");
        QTest::newRow("digital alarm: no number, unit or limit")
            << e << true << "ALARM Door contact Window"
            << "Alarm: Window of OWD 3 Door contact on controller 0123ABCD is open since 2024-05-01 03:12:00."
            << obj(R"({"event":"alarm_raised","controller":"0123ABCD","owd":3,"device":"Door contact","channel":2,
                      "name":"Window","time":"2024-05-01T01:12:00Z"})");

        // The kind is not set, yet alarm_raised is expected, so this row also pins the default
        // kind. With no names the title falls back to the numbers, and with no wertText the text
        // builds "0 V" from wert and einheit. A value of 0 must not be taken for a missing one.
        e = AlertEreignis{};
        e.owd = 7;
        e.kanal = 2;
        e.wert = 0;
        e.einheit = QStringLiteral("V");
        e.zeitMs = zeit;
        QTest::newRow("nameless channel, value zero, no controller")
            << e << true << "ALARM OWD 7 channel 2"
            << "Alarm: channel 2 of OWD 7 on the controller is 0 V since 2024-05-01 03:12:00."
            << obj(R"({"event":"alarm_raised","owd":7,"channel":2,"value":0,"unit":"V","time":"2024-05-01T01:12:00Z"})");

        QTest::newRow("link lost")
            << basis(EreignisArt::LinkLost) << true << "CONTROLLER LINK LOST"
            << "The link to controller 0123ABCD is lost since 2024-05-01 03:12:00."
            << obj(R"({"event":"link_lost","controller":"0123ABCD","time":"2024-05-01T01:12:00Z"})");
        QTest::newRow("link back")
            << basis(EreignisArt::LinkBack) << false << "CONTROLLER LINK BACK"
            << "The link to controller 0123ABCD is back since 2024-05-01 03:12:00."
            << obj(R"({"event":"link_back","controller":"0123ABCD","time":"2024-05-01T01:12:00Z"})");

        e = geraet(EreignisArt::Stale);
        // The detail follows the text after a colon and gets a closing full stop. It has no JSON
        // member of its own.
        e.detail = QStringLiteral("last data 02:57:00");
        QTest::newRow("stale device with its last data time")
            << e << true << "NO DATA FROM Boiler"
            << "No data from OWD 3 Boiler on controller 0123ABCD since 2024-05-01 03:12:00: last data 02:57:00."
            << obj(R"({"event":"stale","controller":"0123ABCD","owd":3,"device":"Boiler","time":"2024-05-01T01:12:00Z"})");
        QTest::newRow("fresh device")
            << geraet(EreignisArt::Fresh) << false << "DATA AGAIN FROM Boiler"
            << "Data again from OWD 3 Boiler on controller 0123ABCD since 2024-05-01 03:12:00."
            << obj(R"({"event":"fresh","controller":"0123ABCD","owd":3,"device":"Boiler","time":"2024-05-01T01:12:00Z"})");

        e = basis(EreignisArt::HistoryFailing);
        // Already ends in a full stop, so the message must not add a second one.
        e.detail = QStringLiteral("disk full.");
        QTest::newRow("history failing, detail with its own full stop")
            << e << true << "HISTORY RECORDING FAILING"
            << "The history recording on controller 0123ABCD is failing since 2024-05-01 03:12:00: disk full."
            << obj(R"({"event":"history_failing","controller":"0123ABCD","time":"2024-05-01T01:12:00Z"})");
        QTest::newRow("history works again")
            << basis(EreignisArt::HistoryOk) << false << "HISTORY RECORDING WORKS AGAIN"
            << "The history recording on controller 0123ABCD works again since 2024-05-01 03:12:00."
            << obj(R"({"event":"history_ok","controller":"0123ABCD","time":"2024-05-01T01:12:00Z"})");

        // With several controllers: the title and the text name the controller by its Name.
        e = kanal(EreignisArt::AlarmRaised);
        // A set controllerName goes to the end of the title, stands before the id in the text and
        // adds "controller_name" to the JSON.
        e.controllerName = QStringLiteral("Barn");
        QTest::newRow("alarm of a named controller among several")
            << e << true << "ALARM Boiler Temperature - Barn"
            << "Alarm: Temperature of OWD 3 Boiler on controller Barn (0123ABCD) is 85.5 °C (limit 80 °C) since 2024-05-01 03:12:00."
            << obj(R"({"event":"alarm_raised","controller":"0123ABCD","controller_name":"Barn","owd":3,"device":"Boiler",
                      "channel":1,"name":"Temperature","value":85.5,"unit":"°C","limit":80,"time":"2024-05-01T01:12:00Z"})");
        e = basis(EreignisArt::LinkLost);
        // When the name equals the id, the title still carries it, but the text names the
        // controller once and not as "0123ABCD (0123ABCD)".
        e.controllerName = e.controller;
        QTest::newRow("link lost of a controller without a Name among several")
            << e << true << "CONTROLLER LINK LOST - 0123ABCD"
            << "The link to controller 0123ABCD is lost since 2024-05-01 03:12:00."
            << obj(R"({"event":"link_lost","controller":"0123ABCD","controller_name":"0123ABCD","time":"2024-05-01T01:12:00Z"})");

        e = basis(EreignisArt::AlarmRaised);
        // The test flag outranks the kind: although art is AlarmRaised, the event name becomes
        // "test", the priority is normal and the text mentions no alarm.
        e.test = true;
        QTest::newRow("test message")
            << e << false << "VELQUOR TEST MESSAGE"
            << "A test message from Velquor for controller 0123ABCD at 2024-05-01 03:12:00."
            << obj(R"({"event":"test","controller":"0123ABCD","time":"2024-05-01T01:12:00Z"})");
    }

    void nachricht()
    {
        QFETCH(AlertEreignis, e);
        QFETCH(bool, hoch);
        QFETCH(QString, titel);
        QFETCH(QString, text);
        QFETCH(QJsonObject, json);
        // Guards against a broken literal in the table, which obj() turns into an empty object.
        QVERIFY(!json.isEmpty());
        QCOMPARE(e.hohePrioritaet(), hoch);
        QCOMPARE(e.titel(), titel);
        QCOMPARE(e.text(zone), text);
        // take() removes each member as it is checked. What remains must equal the row's object
        // exactly, so an unexpected extra member fails as well as a missing one.
        QJsonObject j = e.json(zone);
        QCOMPARE(j.take(QStringLiteral("text")).toString(), text);
        QCOMPARE(j.take(QStringLiteral("title")).toString(), titel);
        // Gotify's fields: the text again and the priority.
        QCOMPARE(j.take(QStringLiteral("message")).toString(), text);
        // A missing member would read as 0 here, which matches neither 8 nor 5.
        QCOMPARE(j.take(QStringLiteral("priority")).toInt(), hoch ? 8 : 5);
        QCOMPARE(j, json);
    }

    // Numbers the program writes itself follow the user's locale; the webhook's stay JSON numbers.
    void kommaLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        AlertEreignis e = kanal(EreignisArt::AlarmRaised);
        // A limit of 80 would look the same in both locales; 80.5 makes the separator visible. The
        // check looks at the limit only, because wertText is a ready-made string that keeps its
        // point.
        e.grenze = 80.5;
        QVERIFY2(e.text(zone).contains(QStringLiteral("(limit 80,5 °C)")), qPrintable(e.text(zone)));
        QCOMPARE(e.json(zone).value(QStringLiteral("limit")).toDouble(), 80.5);
        QLocale::setDefault(QLocale::c());
    }

    void speichernLaden_data()
    {
        QTest::addColumn<AlertEreignis>("e");
        AlertEreignis voll = kanal(EreignisArt::AlarmCleared);
        voll.anzahl = 4;
        // An umlaut, quotes and a line break, so that encoding and escaping are part of the round
        // trip.
        voll.detail = QStringLiteral("ä \"quoted\"\nnew line");
        voll.wiederholung = true;
        voll.test = true;
        voll.zeitMs = (qint64(1) << 52) + 1; // beyond 32 bits, exact in a JSON number
        voll.controllerName = QStringLiteral("Barn");
        QTest::newRow("every field set") << voll;
        // Missing numbers must come back as missing, not as 0. The next row checks the opposite
        // case.
        QTest::newRow("channel event without optional numbers") << [] {
            AlertEreignis e = kanal(EreignisArt::AlarmRaised);
            e.wert.reset();
            e.grenze.reset();
            return e;
        }();
        QTest::newRow("value zero stays a value") << [] {
            AlertEreignis e = kanal(EreignisArt::AlarmRaised);
            e.wert = 0;
            e.grenze = 0;
            return e;
        }();
        QTest::newRow("link lost") << basis(EreignisArt::LinkLost);
        // Whatever speichern() writes for an untouched event has to be accepted by laden(), so the
        // loader's range checks must admit the defaults.
        QTest::newRow("default event") << AlertEreignis{};
    }

    void speichernLaden()
    {
        QFETCH(AlertEreignis, e);
        // Goes through the written bytes instead of handing the object straight over, so number
        // formatting and string escapes are tested too.
        const QByteArray text = QJsonDocument(e.speichern()).toJson();
        const std::optional<AlertEreignis> zurueck = AlertEreignis::laden(QJsonDocument::fromJson(text).object());
        // Has to come before the comparison: a failed QVERIFY leaves the slot, so an empty
        // optional is not dereferenced.
        QVERIFY(zurueck);
        QCOMPARE(*zurueck, e);
    }

    // Every field of a stored event with a value of the wrong type, and values out of range.
    void ladenLehntAb()
    {
        // A valid event as the base. Each case below changes one member of a fresh copy, so a
        // refusal can be traced to that member.
        const QJsonObject gut = kanal(EreignisArt::AlarmRaised).speichern();
        // One sample each of string, number, boolean, array and object.
        const QList<QJsonValue> fremde{QJsonValue(QStringLiteral("x")), QJsonValue(1.0), QJsonValue(true),
                                       QJsonValue(QJsonArray{1}), QJsonValue(QJsonObject{{"a", 1}})};
        for (auto it = gut.begin(); it != gut.end(); ++it) {
            for (const QJsonValue &v : fremde) {
                // A value of the member's own type may well be valid, so it is skipped. A numeric
                // member, for example, is tried with the other four samples.
                if (v.type() == it.value().type())
                    continue;
                QJsonObject o = gut;
                o.insert(it.key(), v);
                QVERIFY2(!AlertEreignis::laden(o), qPrintable(it.key() + QStringLiteral(" as ") + QString::number(v.type())));
            }
        }
        // These have the right JSON type but a bad value: an unknown kind, a negative and a
        // fractional OWD, a channel beyond 32 bits, a count of zero and a time beyond 64 bits.
        const QList<std::pair<const char *, QJsonValue>> falsch{
            {"event", QStringLiteral("alarm")},   {"owd", -1},        {"owd", 2.5},
            {"kanal", 1e12},                       {"anzahl", 0},      {"zeitMs", 1e300},
        };
        for (const auto &[k, v] : falsch) {
            QJsonObject o = gut;
            o.insert(QLatin1String(k), v);
            QVERIFY2(!AlertEreignis::laden(o), k);
        }
        QJsonObject ohne = gut;
        // The kind is mandatory: an event without it is refused and does not fall back to the
        // default kind.
        ohne.remove(QStringLiteral("event"));
        QVERIFY(!AlertEreignis::laden(ohne));
        QVERIFY(!AlertEreignis::laden(QJsonObject{}));
    }

    // Cut-off and bit-flipped queue entries: whatever parses as an object is loaded or refused,
    // never a crash.
    void ladenUeberlebtMuell()
    {
        // The compact form has no padding, so hardly a byte is changed below without touching a
        // key, a value or the structure.
        const QByteArray text = QJsonDocument(kanal(EreignisArt::AlarmRaised).speichern()).toJson(QJsonDocument::Compact);
        // Runs up to and including the full length. A shortened object does not parse, so only the
        // last pass reaches laden().
        for (qsizetype n = 0; n <= text.size(); ++n) {
            const QJsonDocument d = QJsonDocument::fromJson(text.left(n));
            if (d.isObject())
                AlertEreignis::laden(d.object());
        }
        for (qsizetype i = 0; i < text.size(); ++i) {
            QByteArray kaputt = text;
            // Flipping this bit often leaves a character of the same sort: '1' becomes '5' and 'a'
            // becomes 'e'. Many of the damaged texts therefore still parse and reach laden() with
            // a wrong key or value.
            kaputt[i] = char(kaputt[i] ^ 0x04);
            const QJsonDocument d = QJsonDocument::fromJson(kaputt);
            if (d.isObject())
                AlertEreignis::laden(d.object());
        }
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAlertEreignis)
#include "tst_alertereignis.moc"
