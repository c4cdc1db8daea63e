/*
 * Feeds text lines to a BefehlsInterpreter and checks two results: the calls it makes on the
 * recorder and the state it leaves in OwdTabellen. init() builds all three anew for each test and
 * data row. lies() sends lines, checks that each was forwarded first and returns the remaining
 * calls, while empfangen() turns the tables into text for comparison. Tests that need values
 * accepted call verbunden() first, since a value line counts only with VisuStatus 1 and a known
 * serial key. The _data functions supply the rows for the test of the same name. The last two
 * tests send random and megabyte lines to check table bounds, run time and leftovers.
 */
#include "core/logic/OwdTabellen.h"
#include "link/logic/BefehlsInterpreter.h"
#include "support/InterpreterAufzeichnung.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <memory>
#include <stdexcept>

class TstBefehlsinterpreter : public QObject {
    Q_OBJECT

private:
    // The order matters on destruction: members go in reverse, so the interpreter goes before the
    // tables and the recorder it works on.
    std::unique_ptr<OwdTabellen> t;
    std::unique_ptr<Aufzeichnung> u;
    std::unique_ptr<BefehlsInterpreter> ip;

    // Reads the lines in turn and returns the calls they made after their forward. A line whose
    // first call is not its own forward leaves a marker that no expected list holds.
    QStringList lies(const QStringList &zeilen)
    {
        // The call list is cleared before each line, so entry 0 must be that line's own forward.
        // value(0) gives an empty string when nothing was called, which ends in the marker instead
        // of an out-of-range access. Afterwards aufrufe holds only the last line's calls.
        QStringList danach;
        for (const QString &z : zeilen) {
            u->aufrufe.clear();
            ip->BefehlAuswerten(z);
            if (u->aufrufe.value(0) != "weiter " + z)
                danach << "NOT FORWARDED FIRST: " + z;
            // Drops the forward, which has been checked already, so expected lists name only what
            // follows it.
            danach += u->aufrufe.mid(1);
        }
        return danach;
    }
    QStringList lies(const QString &zeile) { return lies(QStringList{zeile}); }
    // Support announced and serial key known: values are accepted.
    void verbunden()
    {
        // Set directly rather than through _VISU and _SERNO lines, so no "serno" or "lade
        // einstellungen" call is made.
        t->VisuStatus = 1;
        t->ControllerSerienNr = QStringLiteral("987654");
    }

private slots:
    void init()
    {
        // Numbers are read by the default locale, so each test and row starts from the C locale,
        // where the point is the decimal sign.
        QLocale::setDefault(QLocale::c());
        t = std::make_unique<OwdTabellen>();
        u = std::make_unique<Aufzeichnung>();
        u->t = t.get();
        ip = std::make_unique<BefehlsInterpreter>(*t, *u);
    }
    // Runs after a failed row too, so a German default set by one test can't leak into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void wertzeilen_data();
    void wertzeilen();
    void wertImGebietsschema_data();
    void wertImGebietsschema();
    void wertereignis_data();
    void wertereignis();
    void kennungen_data();
    void kennungen();
    void seriennummerNurBeimErstenMal();
    void visuStatus();
    void geraeteliste_data();
    void geraeteliste();
    void geraetelisteRom();
    void infoPanel_data();
    void infoPanel();
    void weiterleitungVorAllemAnderen();
    void fehlerBeendetNurDieZeile();
    void schnittstellenweiche_data();
    void schnittstellenweiche();
    void unsinnBleibtInDenTabellen();
    void megabyteZeilenSchnellUndOhneSpur();
};

// The one value event: the channel and column, the value as shown, and whether it may leave the
// program (scaled by a known class, a finite number).
void TstBefehlsinterpreter::wertereignis_data()
{
    QTest::addColumn<int>("klasse");
    QTest::addColumn<QString>("zeile");
    QTest::addColumn<QString>("ereignis"); // "kanal spalte wert aussen|innen", empty: none

    // 1444 / 100 = 14.44. The event follows channel 1's rule, although the table keeps this main
    // value undivided for class 2100.
    QTest::newRow("humidity main value as channel 1 shows it") << 2100 << "1_OWD2|1444" << "0 1 14.44 aussen";
    QTest::newRow("pressure main value as channel 1 shows it") << 3150 << "1_OWD7|101332" << "0 1 1013.32 aussen";
    QTest::newRow("temperature main value") << 1050 << "1_OWD1|2157" << "0 1 21.57 aussen";
    // Class 2100 leaves channel 6 undivided, so 2350 stays 2350 and still counts as scaled by a
    // known class.
    QTest::newRow("channel beyond the divided ones") << 2100 << "1_OWD2_6|2350" << "6 6 2350 aussen";
    QTest::newRow("before the class: unscaled, kept inside") << 0 << "1_OWD1|2157" << "0 1 2157 innen";
    // Class 6131 moves channel 3 to channel 1, and the event carries the new number in both
    // places.
    QTest::newRow("valve reading shown as channel 1") << 6131 << "_OWD4_3|120" << "1 1 120 aussen";
    // Still an event for outside, although the table then marks the column absent.
    QTest::newRow("main value of a class that drops channel 1, as charted") << 6131 << "_OWD4|5" << "0 1 5 aussen";
    QTest::newRow("text that is not a number") << 1050 << "_OWD3_1|ERR" << "1 1 0 innen";
    QTest::newRow("nan reads as no number") << 1050 << "_OWD3_1|nan" << "1 1 0 innen";
    QTest::newRow("inf reads as no number") << 1050 << "_OWD3_1|inf" << "1 1 0 innen";
    // The field is 10 characters: a longer number is cut there and read as what it is not; an
    // exponent is no reading the controller sends. The tables take them, nothing outside does.
    QTest::newRow("a number longer than the field") << 1050 << "1_OWD1|9223372036854775807" << "0 1 9.22337e+07 innen";
    // The field keeps 1234567890 and loses the last digit. Class 3050 doesn't divide, and six
    // significant digits print it as 1.23457e+09.
    QTest::newRow("eleven digits") << 3050 << "_OWD3_1|12345678901" << "1 1 1.23457e+09 innen";
    // 1e10 / 100 = 1e+08: the value is computed as usual and only barred from leaving.
    QTest::newRow("exponent") << 1050 << "_OWD3_1|1e10" << "1 1 1e+08 innen";
    QTest::newRow("small exponent") << 3050 << "_OWD3_1|1e2" << "1 1 100 innen";
    // Nine blanks leave room for one digit, so only the 2 of 2350 is read.
    QTest::newRow("padding pushes the number out of the field") << 3050 << "_OWD3_1|         2350" << "1 1 2 innen";
    // Same value as the eleven-digit row, but here nothing was cut off, so it may leave.
    QTest::newRow("ten digits fill the field") << 3050 << "_OWD3_1|1234567890" << "1 1 1.23457e+09 aussen";
    QTest::newRow("negative with decimals") << 3050 << "_OWD3_1|-12.5" << "1 1 -12.5 aussen";
    QTest::newRow("padded within the field") << 1050 << "_OWD3_1|  2350  " << "1 1 23.5 aussen";
    QTest::newRow("blanks after the field") << 1050 << "_OWD3_1|2350            " << "1 1 23.5 aussen";
    // "2350" and six blanks fill the field exactly. The bar right behind it ends the value, so the
    // x no longer matters.
    QTest::newRow("a bar after the field") << 1050 << "_OWD3_1|2350      |x" << "1 1 23.5 aussen";
    // The field reads the same 23.5 as in the rows above, but text directly behind it keeps the
    // value inside.
    QTest::newRow("text after the field") << 1050 << "_OWD3_1|2350      x" << "1 1 23.5 innen";
}

void TstBefehlsinterpreter::wertereignis()
{
    QFETCH(int, klasse);
    QFETCH(QString, zeile);
    QFETCH(QString, ereignis);
    verbunden();
    // Every OWD gets the class, so a row can use whatever number it likes.
    t->ProductsCsvOwdTypNr.fill(klasse);
    // A fixed clock makes the time stamp of each event comparable.
    ip->setzeUhr([] { return qint64(1'700'000'000'123); });
    lies(zeile);
    QStringList ist;
    for (const Messwert &m : u->werte) {
        QCOMPARE(m.zeitMs, qint64(1'700'000'000'123));
        // Numbers print with six significant digits, which is why large values appear as
        // 9.22337e+07 in the rows.
        ist << QStringLiteral("%1 %2 %3 %4").arg(m.kanal).arg(m.spalte).arg(m.wert).arg(m.fuerAussen() ? "aussen" : "innen");
    }
    // Compares all events at once: one too many fails as surely as one missing, and an empty
    // string demands none.
    QCOMPARE(ist.join(u"; "), ereignis);
}

void TstBefehlsinterpreter::wertzeilen_data()
{
    QTest::addColumn<int>("klasse"); // device class of every OWD
    QTest::addColumn<QString>("zeile");
    // "aktiv 3" says that OWD 3 is active, "3.1=23.5" that column 1 holds 23.5 and is marked
    // present. With "~" instead of "=" the value is stored but the column is marked absent.
    QTest::addColumn<QString>("tabellen");
    QTest::addColumn<QStringList>("aufrufe");
    // WerteCountdown after the line: 20 once a line got as far as restarting it, 0 if it was
    // turned away before.
    QTest::addColumn<int>("countdown");
    using L = QStringList;

    // Resolution rule by class and channel.
    QTest::newRow("1050 main value in hundredths") << 1050 << "1_OWD3|2350" << "aktiv 3, 3.1=23.5" << L{"chart 3 1 23.5"} << 20;
    // One line, two results: the table follows channel 0, which class 2100 doesn't divide (2350),
    // the chart follows channel 1, which it does (23.5).
    QTest::newRow("2100 main value: table by channel 0 raw, chart by channel 1 divided") << 2100 << "1_OWD3|2350" << "aktiv 3, 3.1=2350" << L{"chart 3 1 23.5"} << 20;
    QTest::newRow("2100 channel 2 divided") << 2100 << "1_OWD3_2|2350" << "aktiv 3, 3.2=23.5" << L{"chart 3 2 23.5"} << 20;
    QTest::newRow("2100 channel 6 raw") << 2100 << "1_OWD3_6|2350" << "aktiv 3, 3.6=2350" << L{"chart 3 6 2350"} << 20;
    QTest::newRow("3050 never divided") << 3050 << "1_OWD3_1|2350" << "aktiv 3, 3.1=2350" << L{"chart 3 1 2350"} << 20;
    // Together with the next row this pins the limit for class 3150: channel 4 is the last one
    // divided, channel 5 stays raw.
    QTest::newRow("3150 channel 4 divided") << 3150 << "1_OWD3_4|2350" << "aktiv 3, 3.4=23.5" << L{"chart 3 4 23.5"} << 20;
    QTest::newRow("3150 channel 5 raw") << 3150 << "1_OWD3_5|2350" << "aktiv 3, 3.5=2350" << L{"chart 3 5 2350"} << 20;
    // Presence and value are separate: a channel the class marks absent still gets its value and
    // its chart point.
    QTest::newRow("5150 channel 2 stored and charted, marked absent") << 5150 << "_OWD5_2|7" << "aktiv 5, 5.2~7" << L{"chart 5 2 7"} << 20;
    QTest::newRow("5150 channel 5 present") << 5150 << "_OWD5_5|7" << "aktiv 5, 5.5=7" << L{"chart 5 5 7"} << 20;
    QTest::newRow("6131 channel 3 shown as channel 1") << 6131 << "_OWD4_3|120" << "aktiv 4, 4.1=120" << L{"chart 4 1 120"} << 20;
    // The OWD counts as active before its channel is sorted out, so a dropped channel still leaves
    // "aktiv 4" and restarts the countdown.
    QTest::newRow("6131 channel 1 dropped") << 6131 << "_OWD4_1|5" << "aktiv 4" << L{} << 20;
    QTest::newRow("6131 channel 2 dropped") << 6131 << "_OWD4_2|5" << "aktiv 4" << L{} << 20;
    QTest::newRow("6131 channel 4 dropped") << 6131 << "_OWD4_4|5" << "aktiv 4" << L{} << 20;
    // The main value lands in column 1 and is charted first. The class rule marks channel 1 absent
    // only afterwards, hence "~".
    QTest::newRow("6131 main value stored, charted, channel 1 then marked absent") << 6131 << "_OWD4|5" << "aktiv 4, 4.1~5" << L{"chart 4 1 5"} << 20;
    QTest::newRow("other class raw") << 4010 << "_OWD3_2|2350" << "aktiv 3, 3.2=2350" << L{"chart 3 2 2350"} << 20;
    // A negative class must fall through to the undivided case like any number without a rule of
    // its own.
    QTest::newRow("class -1 like unknown") << -1 << "_OWD3_2|2350" << "aktiv 3, 3.2=2350" << L{"chart 3 2 2350"} << 20;
    QTest::newRow("negative hundredths") << 1050 << "_OWD3_1|-150" << "aktiv 3, 3.1=-1.5" << L{"chart 3 1 -1.5"} << 20;

    // Value text: the 10 characters after the first bar of the line.
    QTest::newRow("padded value") << 0 << "_OWD3_1|  2350  " << "aktiv 3, 3.1=2350" << L{"chart 3 1 2350"} << 20;
    // The field is "0000002350"; the 999 behind it is ignored.
    QTest::newRow("only 10 characters read") << 0 << "_OWD3_1|0000002350999" << "aktiv 3, 3.1=2350" << L{"chart 3 1 2350"} << 20;
    // The first bar stands after the 9, so the field is "x _OWD3_1|", which is no number and gives
    // 0. The token decides only where the value goes.
    QTest::newRow("value after the first bar, not the token") << 0 << "9|x _OWD3_1|2350" << "aktiv 3, 3.1=0" << L{"chart 3 1 0"} << 20;
    QTest::newRow("not a number is 0") << 0 << "_OWD3_1|abc" << "aktiv 3, 3.1=0" << L{"chart 3 1 0"} << 20;
    // 1e39 exceeds what a float can hold (about 3.4e38). The column has been marked present by
    // then, but the old 0 stays and no chart call follows.
    QTest::newRow("beyond single range abandons the line") << 0 << "_OWD3_1|1e39" << "aktiv 3, 3.1=0" << L{} << 20;

    // OWD number and channel digit.
    QTest::newRow("_OWD12_3 is OWD 12 channel 3") << 0 << "1_OWD12_3|5" << "aktiv 12, 12.3=5" << L{"chart 12 3 5"} << 20;
    QTest::newRow("_OWD7| is the main value of OWD 7") << 0 << "1_OWD7|5" << "aktiv 7, 7.1=5" << L{"chart 7 1 5"} << 20;
    // Only one character is read as the channel: the 1 of "10".
    QTest::newRow("_OWD7_10| is channel 1") << 0 << "1_OWD7_10|5" << "aktiv 7, 7.1=5" << L{"chart 7 1 5"} << 20;
    // The highest valid pair. The rows below step just past it with OWD 31 and channel 9.
    QTest::newRow("OWD 30 channel 8 is the last place") << 0 << "_OWD30_8|5" << "aktiv 30, 30.8=5" << L{"chart 30 8 5"} << 20;
    // An OWD number out of range is turned away before the countdown starts.
    QTest::newRow("_OWD45| ignored") << 0 << "1_OWD45|5" << "" << L{} << 0;
    QTest::newRow("_OWD31_2| ignored") << 0 << "1_OWD31_2|5" << "" << L{} << 0;
    QTest::newRow("_OWD3_9| ignored") << 0 << "1_OWD3_9|5" << "" << L{} << 0;
    QTest::newRow("_OWD0| ignored") << 0 << "1_OWD0|5" << "" << L{} << 0;
    QTest::newRow("no number after _OWD") << 0 << "1_OWDx|5" << "" << L{} << 0;
    // The number reads as 7, which is valid, so the countdown starts. The search is then for the
    // text "_OWD7|", which "_OWD07|" doesn't contain, so the tables stay untouched.
    QTest::newRow("_OWD07| has no _OWD7| token") << 0 << "1_OWD07|5" << "" << L{} << 20;
    // The OWD becomes active before the channel is read, and an unreadable channel ends the work
    // there.
    QTest::newRow("channel digit not a number: OWD active only") << 0 << "_OWD3_x|5" << "aktiv 3" << L{} << 20;

    // Lines for the configuration tool.
    QTest::newRow("DBG line") << 0 << "DBG _OWD3 watchdog 17" << "" << L{} << 0;
    // DBG shuts a line out wherever it stands, even behind a valid value.
    QTest::newRow("DBG anywhere") << 0 << "1_OWD3|5 DBG" << "" << L{} << 0;
    QTest::newRow("LST| line") << 0 << "LST|_OWD3|5" << "" << L{} << 0;
    QTest::newRow("DLST| line") << 0 << "DLST|01|_OWD1 |28FF4C1A|Living room|1050|" << "" << L{} << 0;
    QTest::newRow("FLST| line") << 0 << "FLST|_OWD3|5" << "" << L{} << 0;
    QTest::newRow("_LST2| line") << 0 << "1_LST2|_OWD1|5" << "" << L{} << 0;
}

void TstBefehlsinterpreter::wertzeilen()
{
    QFETCH(int, klasse);
    QFETCH(QString, zeile);
    QFETCH(QString, tabellen);
    QFETCH(QStringList, aufrufe);
    QFETCH(int, countdown);
    verbunden();
    t->ProductsCsvOwdTypNr.fill(klasse);

    // Must come first: the two comparisons below look at the state this line leaves.
    QCOMPARE(lies(zeile), aufrufe);
    QCOMPARE(empfangen(*t), tabellen);
    QCOMPARE(t->WerteCountdown, countdown);
}

void TstBefehlsinterpreter::wertImGebietsschema_data()
{
    QTest::addColumn<QLocale>("gebiet");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("wert");
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // The expected value depends on the default locale alone; the text is sent the same way in all
    // rows.
    QTest::newRow("comma locale reads a comma") << de << "23,5" << 23.5f;
    // In German the point groups thousands. "23.5" is no valid grouping, so it reads as 0, not as
    // 235.
    QTest::newRow("comma locale rejects a point") << de << "23.5" << 0.0f;
    QTest::newRow("comma locale negative") << de << "-1,25" << -1.25f;
    QTest::newRow("point locale reads a point") << en << "23.5" << 23.5f;
    QTest::newRow("point locale rejects a comma") << en << "23,5" << 0.0f;
}

void TstBefehlsinterpreter::wertImGebietsschema()
{
    QFETCH(QLocale, gebiet);
    QFETCH(QString, text);
    QFETCH(float, wert);
    QLocale::setDefault(gebiet);
    verbunden();
    // Class 3050 doesn't divide, so the table holds the number exactly as read.
    t->ProductsCsvOwdTypNr[3] = 3050;
    lies("1_OWD3_1|" + text);
    QCOMPARE(t->OWD_Kanal_Wert[3][1], wert);
}

void TstBefehlsinterpreter::kennungen_data()
{
    QTest::addColumn<QString>("zeile");
    QTest::addColumn<QStringList>("aufrufe");
    // The key expected in the tables afterwards; empty where the line carries no serial number.
    QTest::addColumn<QString>("serienNr");
    using L = QStringList;
    QTest::newRow("controller number") << "1_CONTNO|001" << L{"contno 1"} << "";
    // The field is "024", which reads as 24; the final 0 is left out.
    QTest::newRow("controller number: 3 characters") << "1_CONTNO|0240" << L{"contno 24"} << "";
    QTest::newRow("controller number not a number is 1") << "1_CONTNO|x" << L{"contno 1"} << "";
    // Eight characters of "HW 2.10 rev B" end with the blank after 2.10, and that blank is kept.
    QTest::newRow("hardware: 8 characters") << "1_HW|HW 2.10 rev B" << L{"hw HW 2.10 "} << "";
    QTest::newRow("firmware: 10 characters") << "1_FW|FW 4.03.117" << L{"fw FW 4.03.11"} << "";
    QTest::newRow("article number") << "1_ARTNO|OC-4100" << L{"artno OC-4100"} << "";
    // The call gets the text as sent; only the key loses its dots. Settings load after the key is
    // set, as the order of the calls shows.
    QTest::newRow("serial number: dots removed for the key")
        << "1_SERNO|98.76.54" << L{"serno 98.76.54", "lade einstellungen"} << "987654";
    QTest::newRow("serial number: commas kept") << "_SERNO|12.34,56" << L{"serno 12.34,56", "lade einstellungen"} << "1234,56";
    // The dots go, and both slashes and the control character become underscores: "12/../34" plus
    // 0x01 gives "12__34_".
    QTest::newRow("serial number: no path in the key")
        << "_SERNO|12/../34\x01" << L{"serno 12/../34\x01", "lade einstellungen"} << "12__34_";
    // The 20 characters are counted before the dot is removed, so 19 digits remain in the key.
    QTest::newRow("serial number: 20 characters")
        << "_SERNO|1234567890.1234567890123" << L{"serno 1234567890.123456789", "lade einstellungen"} << "1234567890123456789";
    // As with values, the first bar of the line counts, not the one that ends the token.
    QTest::newRow("field after the first bar of the line")
        << "x|abcdefgh_HW|HW 9" << L{"hw abcdefgh"} << "";
    // All three read from the same first bar, "005_FW|_CONTNO|", but by their own lengths: 3
    // characters give 5, then 8 and 10 follow. The order of calls is fixed, although _HW| comes
    // first in the line.
    QTest::newRow("several tokens, each in fixed order")
        << "1_HW|005_FW|_CONTNO|" << L{"contno 5", "hw 005_FW|_", "fw 005_FW|_CO"} << "";
    QTest::newRow("support announcement calls nothing") << "1_VISU|1" << L{} << "";
    QTest::newRow("unknown line only forwarded") << "1_TIME|12:00" << L{} << "";
}

void TstBefehlsinterpreter::kennungen()
{
    QFETCH(QString, zeile);
    QFETCH(QStringList, aufrufe);
    QFETCH(QString, serienNr);
    QCOMPARE(lies(zeile), aufrufe);
    QCOMPARE(t->ControllerSerienNr, serienNr);
    // Identity lines must not activate an OWD or write a value.
    QCOMPARE(empfangen(*t), QString());
}

void TstBefehlsinterpreter::seriennummerNurBeimErstenMal()
{
    // The second number is still reported, but the key stays and the settings aren't loaded again.
    QCOMPARE(lies({"_SERNO|12.34,56", "_SERNO|99.88"}),
             (QStringList{"serno 12.34,56", "lade einstellungen", "serno 99.88"}));
    QCOMPARE(t->ControllerSerienNr, QStringLiteral("1234,56"));

    // Resetting the connection forgets the key, so the next serial number counts as a first one.
    ip->verbindungZurueckgesetzt();
    QCOMPARE(t->ControllerSerienNr, QString());
    QCOMPARE(lies("_SERNO|99.88"), (QStringList{"serno 99.88", "lade einstellungen"}));
    QCOMPARE(t->ControllerSerienNr, QStringLiteral("9988"));
}

void TstBefehlsinterpreter::visuStatus()
{
    // The expected calls in order: the busy sign goes off before the message appears.
    const QStringList meldung{"busy aus",
                              "meldung INFORMATION|VELQUOR NOT AVAILABLE FOR THIS CONTROLLER VERSION.|1"};

    // Before the serial number: ignored without a word.
    QCOMPARE(lies("1_OWD3|5"), QStringList());
    QCOMPARE(t->VisuStatus, 0);
    QCOMPARE(empfangen(*t), QString());

    // Serial number without support: the first value line tells once, none is accepted.
    lies("1_SERNO|98.76.54");
    // The first line sets VisuStatus to 2. Since the message belongs to the step from 0 to 2, the
    // other two lines are silent.
    QCOMPARE(lies({"1_OWD3|5", "1_OWD3|6", "1_OWD4_2|7"}), meldung);
    QCOMPARE(t->VisuStatus, 2);
    QCOMPARE(empfangen(*t), QString());
    QCOMPARE(t->WerteCountdown, 0);

    // Support announced later: accepted from then on.
    lies("1_VISU|1");
    // An announcement lifts the refusal: the status goes from 2 to 1, not only from 0.
    QCOMPARE(t->VisuStatus, 1);
    QCOMPARE(lies("1_OWD3|6"), QStringList{"chart 3 1 6"});

    // CONNECT: unknown again, serial key forgotten.
    ip->verbindungZurueckgesetzt();
    QCOMPARE(t->VisuStatus, 0);
    QCOMPARE(t->ControllerSerienNr, QString());

    // Announcement and value in one line: accepted, no message, though the key is known.
    t->ControllerSerienNr = QStringLiteral("987654");
    // _VISU takes effect before the value, although it stands behind it. The value is 0 because
    // the field after the first bar, "5 _VISU|1", isn't a number.
    QCOMPARE(lies("1_OWD4|5 _VISU|1"), QStringList{"chart 4 1 0"});
    QCOMPARE(t->VisuStatus, 1);
    QVERIFY(t->OWD_Aktiv[4]);
}

void TstBefehlsinterpreter::geraeteliste_data()
{
    QTest::addColumn<QString>("zeile");
    QTest::addColumn<QStringList>("aufrufe");
    QTest::addColumn<QString>("tabellen");
    using L = QStringList;
    // The item is the line without its first five characters and with each bar turned into two
    // blanks. In the name, blanks go in pairs: nine after "room" leave one.
    QTest::newRow("entry with name and class")
        << "LST2|01|_OWD1 |28FF4C1A|Living room         |1050|"
        << L{"liste 01  _OWD1   28FF4C1A  Living room           1050  ", "produkt 1050 1"}
        << "name 1 Living room ";
    // Three blanks lose one pair and keep one, two vanish altogether: "Cellar   humid  ity"
    // becomes "Cellar humidity". The item keeps them all.
    QTest::newRow("double blanks removed, a third one stays")
        << "LST2|03|_OWD12|29|Cellar   humid  ity|2100|"
        << L{"liste 03  _OWD12  29  Cellar   humid  ity  2100  ", "produkt 2100 12"}
        << "name 12 Cellar humidity";
    // The item is cut in the middle of the class ("613"), yet the class still arrives whole as
    // 6131, because it is read from the line and not from the item.
    QTest::newRow("name cut to 20, item to 60")
        << "LST2|04|_OWD4 |3A11F0E2|Heating circuit of the north wing|6131|"
        << L{"liste 04  _OWD4   3A11F0E2  Heating circuit of the north wing  613", "produkt 6131 4"}
        << "name 4 Heating circuit of t";
    // Without a usable class neither the name nor the product is set, but the entry still shows in
    // the list.
    QTest::newRow("class not a number: item only")
        << "LST2|05|_OWD5 |3A|Garage|abc|" << L{"liste 05  _OWD5   3A  Garage  abc  "} << "";
    QTest::newRow("class 0: item only") << "LST2|05|_OWD5 |3A|Garage|0|" << L{"liste 05  _OWD5   3A  Garage  0  "} << "";
    QTest::newRow("OWD 45: item only") << "LST2|06|_OWD45|3A|Far|1050|" << L{"liste 06  _OWD45  3A  Far  1050  "} << "";
    QTest::newRow("no OWD: item only") << "LST2|07|x|3A|Far|1050|" << L{"liste 07  x  3A  Far  1050  "} << "";
    QTest::newRow("last field needs no bar") << "LST2|01|_OWD2 |28|Hall|1050"
                                             << L{"liste 01  _OWD2   28  Hall  1050", "produkt 1050 2"} << "name 2 Hall";
    // Here the five characters are "xLST2", so the bar stays and adds two blanks at the front of
    // the item.
    QTest::newRow("first five characters dropped, whatever they are")
        << "xLST2|01|_OWD2 |28|Hall|1050|" << L{"liste   01  _OWD2   28  Hall  1050  ", "produkt 1050 2"}
        << "name 2 Hall";
    QTest::newRow("DLST| adds nothing") << "DLST|01|_OWD1 |28FF4C1A|Living room|1050|" << L{} << "";
    // LST2| further back in the line must not turn another kind of list line into a device entry.
    QTest::newRow("FLST| adds nothing") << "FLST|LST2|_OWD1 |28|Living room|1050|" << L{} << "";
    QTest::newRow("_LST2| adds nothing") << "1_LST2|01|_OWD1 |28|Living room|1050|" << L{} << "";
}

void TstBefehlsinterpreter::geraeteliste()
{
    QFETCH(QString, zeile);
    QFETCH(QStringList, aufrufe);
    QFETCH(QString, tabellen);
    verbunden(); // a device-list line is never a value line, even when values are accepted
    QCOMPARE(lies(zeile), aufrufe);
    QCOMPARE(empfangen(*t), tabellen);
    // The lines contain _OWD, so this shows that none went on to the value part.
    QCOMPARE(t->WerteCountdown, 0);
}

// The ROM code names a device across renames (for /metrics); a line without a class keeps none.
void TstBefehlsinterpreter::geraetelisteRom()
{
    verbunden();
    // The blanks around the code are not kept.
    lies(QStringLiteral("LST2|04|_OWD4 | 3A11F0E2 |Heating circuit|6131|"));
    QCOMPARE(t->OWD_Rom[4], QStringLiteral("3A11F0E2"));
    lies(QStringLiteral("LST2|04|_OWD4 |28FF4C1A|Boiler|6131|"));
    // A later entry for the same OWD replaces the code: it follows the device, not the place in
    // the list.
    QCOMPARE(t->OWD_Rom[4], QStringLiteral("28FF4C1A"));
    lies(QStringLiteral("LST2|05|_OWD5 |3A|Garage|abc|"));
    QVERIFY(t->OWD_Rom[5].isEmpty());
}

void TstBefehlsinterpreter::infoPanel_data()
{
    QTest::addColumn<QStringList>("zeilen");
    QTest::addColumn<QStringList>("aufrufe"); // of the last line
    // Rows enabled after all lines of the case, so rows switched on by earlier lines count too.
    QTest::addColumn<QString>("aktiveZeilen");
    using L = QStringList;
    // The panel shows the text as sent (2350), the chart the divided value (23.5).
    QTest::newRow("main value: raw text, row 1 with its button")
        << L{"1_OWD3|2350"} << L{"chart 3 1 23.5", "zeile 1 knopf", "info 1 2350"} << "1";
    // The 17 comes from the line before: channel 1's text is kept, and a main value of 0 doesn't
    // overwrite it on the panel.
    QTest::newRow("main value 0 shows channel 1")
        << L{"1_OWD3_1|17", "1_OWD3|0"} << L{"chart 3 1 0", "zeile 1 knopf", "info 1 17"} << "1";
    // The first line has switched row 2 on, so the second refreshes rows 2 and 5. The chart gets
    // 700 / 100 = 7. Neither row has a button, as only channel 1 is set visible.
    QTest::newRow("row without button; only enabled rows refreshed")
        << L{"1_OWD3_2|56", "1_OWD3_5|700"} << L{"chart 3 5 7", "zeile 5", "info 2 56", "info 5 700"} << "2,5";
    // Chart and table read from the first bar, "5 _OWD3_2|", and get 0. The panel reads behind
    // each channel's own bar: row 1 gets the same ten characters, row 2 gets 7.
    QTest::newRow("each channel token read after its own _k|")
        << L{"1_OWD3_1|5 _OWD3_2|7"}
        << L{"chart 3 1 0", "zeile 1 knopf", "zeile 2", "info 1 5 _OWD3_2|", "info 2 7"} << "1,2";
    QTest::newRow("other OWD leaves the panel alone") << L{"1_OWD4|5"} << L{"chart 4 1 5"} << "";
    QTest::newRow("channel 9 of the selected OWD is dropped") << L{"1_OWD3_9|5"} << L{} << "";
}

void TstBefehlsinterpreter::infoPanel()
{
    QFETCH(QStringList, zeilen);
    QFETCH(QStringList, aufrufe);
    QFETCH(QString, aktiveZeilen);
    verbunden();
    // The panel follows this OWD only; lines for others leave it alone.
    u->tafel.AusgewaehlteOwd = 3;
    t->ProductsCsvOwdTypNr[3] = 1050;
    t->ProductsCsvOwdKanalVisible[3][1] = true;
    u->tafel.leeren(); // as the OWD page leaves them on selection

    // Earlier lines just build up the state; only the last one's calls are compared.
    const QString letzte = zeilen.takeLast();
    lies(zeilen);
    QCOMPARE(lies(letzte), aufrufe);
    QStringList aktiv;
    // Starts at 0 so that a row 0 switched on by mistake would show up in the list.
    for (int z = 0; z <= MaxKanal; ++z) {
        if (u->tafel.OwdInfoZeileAktiv[z])
            aktiv << QString::number(z);
    }
    QCOMPARE(aktiv.join(','), aktiveZeilen);
}

void TstBefehlsinterpreter::weiterleitungVorAllemAnderen()
{
    // lies() checks the order for every line of every test; here: before any state changes.
    t->ControllerSerienNr = QStringLiteral("987654");
    // The value is 0 because the field after the first bar is "1_OWD3|5".
    QCOMPARE(lies("1_VISU|1_OWD3|5"), QStringList{"chart 3 1 0"});
    // The recorder noted VisuStatus during the forward: still 0, although this very line sets it
    // to 1.
    QCOMPARE(u->visuBeimWeiterleiten, 0);
    QCOMPARE(lies(QStringList{"", "garbage", "DBG x"}), QStringList());
}

void TstBefehlsinterpreter::fehlerBeendetNurDieZeile()
{
    verbunden();
    u->werfenBei = QStringLiteral("hw");
    // The recorder throws in the hardware call, after noting it. The error stays inside the
    // interpreter and costs only the rest of this line.
    QCOMPARE(lies("1_HW|H_FW|F"), QStringList{"hw H_FW|F"}); // FIRMWARE never reached
    u->werfenBei = QStringLiteral("chart 3 1");
    QCOMPARE(lies({"1_OWD3|5", "1_OWD3_2|6"}), (QStringList{"chart 3 1 5", "chart 3 2 6"}));
    // The value was stored before the chart call threw, so 3.1=5 stays, and the next line works as
    // usual.
    QCOMPARE(empfangen(*t), QStringLiteral("aktiv 3, 3.1=5, 3.2=6"));

    // The forward itself stands outside the guard.
    u->werfenBei = QStringLiteral("weiter");
    // An error in the forward reaches the caller, and the line is not evaluated at all.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, ip->BefehlAuswerten(QStringLiteral("1_OWD4|5")));
    QVERIFY(!t->OWD_Aktiv[4]);
}

void TstBefehlsinterpreter::schnittstellenweiche_data()
{
    QTest::addColumn<QString>("schnittstelle");
    QTest::addColumn<bool>("configtool");
    QTest::addColumn<QStringList>("aufrufe");
    using L = QStringList;
    QTest::newRow("ETHERNET: TCP") << "ETHERNET" << false << L{"tcp get,sys,info"};
    QTest::newRow("COM port: serial") << "COM3" << false << L{"rs232 get,sys,info"};
    // The configuration tool outranks the selected port: while it is connected, sending goes by
    // TCP, even with nothing selected.
    QTest::newRow("COM port with configuration tool: TCP") << "COM3" << true << L{"tcp get,sys,info"};
    QTest::newRow("ETHERNET with configuration tool: TCP") << "ETHERNET" << true << L{"tcp get,sys,info"};
    QTest::newRow("nothing selected: nothing sent") << "" << false << L{};
    QTest::newRow("nothing selected, configuration tool: TCP") << "" << true << L{"tcp get,sys,info"};
}

void TstBefehlsinterpreter::schnittstellenweiche()
{
    QFETCH(QString, schnittstelle);
    QFETCH(bool, configtool);
    QFETCH(QStringList, aufrufe);
    u->schnittstelle = schnittstelle;
    t->ConfigtoolVerbunden = configtool;
    ip->SchnittstellenweicheSenden(QStringLiteral("get,sys,info"));
    // Compared directly, without lies(), because sending makes no forward call.
    QCOMPARE(u->aufrufe, aufrufe);
}

void TstBefehlsinterpreter::unsinnBleibtInDenTabellen()
{
    // Random lines made mostly of the protocol's own characters, so that many of them are
    // almost valid. Whatever they write must stay on OWD 1..30, channel 1..8.
    verbunden();
    u->tafel.AusgewaehlteOwd = 7;
    // This class renumbers channel 3 and drops others, so the random lines also run through that
    // path.
    t->ProductsCsvOwdTypNr.fill(6131);
    const QString zeichen = QStringLiteral("_OWD|LST2FBGVISUCNTRH0123456789 .,-e$x");
    // A fixed seed gives the same lines on every run, so a failure can be repeated.
    QRandomGenerator zufall(20261214);
    for (int i = 0; i < 20000; ++i) {
        QString z;
        const int laenge = zufall.bounded(40);
        for (int j = 0; j < laenge; ++j)
            z += zeichen.at(zufall.bounded(int(zeichen.size())));
        // Every third line gets a valid start, which brings more of them as far as the number and
        // channel checks.
        if (i % 3 == 0)
            z.prepend(QStringLiteral("1_OWD"));
        QByteArray bytes(zufall.bounded(40), Qt::Uninitialized);
        for (char &b : bytes)
            b = char(zufall.bounded(256));
        ip->BefehlAuswerten(z);
        // Bytes that aren't valid UTF-8 become replacement characters, so the interpreter also
        // meets text outside the protocol.
        ip->BefehlAuswerten(QString::fromUtf8(bytes));
    }
    // Column 0 must stay empty for every OWD, since main values go to column 1. That column must
    // stay finite whatever text was read.
    for (int n = 0; n <= MaxOwd; ++n) {
        QVERIFY(!t->OWD_Kanal_vorhanden[n][0]);
        QCOMPARE(t->OWD_Kanal_Wert[n][0], 0.0f);
        QVERIFY(std::isfinite(t->OWD_Kanal_Wert[n][1]));
    }
    QVERIFY(!t->OWD_Aktiv[0]);
    QVERIFY(!u->tafel.OwdInfoZeileAktiv[0]);
    // OWD 0 must have no channel at all.
    for (int k = 0; k <= MaxKanal; ++k)
        QVERIFY(!t->OWD_Kanal_vorhanden[0][k]);
    QVERIFY(t->KanalNrAendernauf >= 0 && t->KanalNrAendernauf <= MaxKanal);
    // Without this check the test would also pass if every line had been rejected.
    QVERIFY(t->OWD_Aktiv[7]); // the random lines did reach the tables
}

void TstBefehlsinterpreter::megabyteZeilenSchnellUndOhneSpur()
{
    verbunden();
    u->tafel.AusgewaehlteOwd = 3;
    const qsizetype mb = 1 << 20;
    QByteArray zufall(mb, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char &b : zufall)
        b = char(gen.bounded(256));
    // Each line repeats something the interpreter searches for or cuts, but none is a valid value:
    // no number after _OWD, OWD 99, channel 9, a DBG line, a class that isn't a number. The serial
    // line meets a key that is already set.
    const QStringList zeilen{
        QString(mb, u'|'),
        QStringLiteral("_OWD").repeated(mb / 4),
        QStringLiteral("_OWD_").repeated(mb / 5) + QStringLiteral("3|5"),
        QStringLiteral("1_OWD99_") + QStringLiteral("_1|").repeated(mb / 3),
        QStringLiteral("1_OWD3_9|") + QString(mb, u'9'),
        QStringLiteral("DBG") + QStringLiteral("_OWD3|5").repeated(mb / 7),
        QStringLiteral("LST2|") + QStringLiteral("  |_OWD").repeated(mb / 7) + QStringLiteral("|abc|"),
        QStringLiteral("1_SERNO|") + QString(mb, u'.'),
        QString::fromUtf8(zufall),
        QString::fromLatin1(zufall),
    };
    // Quadratic work on a megabyte would take minutes; linear work takes milliseconds.
    QElapsedTimer uhr;
    uhr.start();
    // Sent directly, not through lies(), so the calls of all lines add up for the checks below.
    for (const QString &z : zeilen)
        ip->BefehlAuswerten(z);
    QVERIFY2(uhr.elapsed() < 5000, qPrintable(QStringLiteral("%1 ms").arg(uhr.elapsed())));
    QCOMPARE(empfangen(*t), QString());
    QCOMPARE(t->WerteCountdown, 0);
    QCOMPARE(t->ControllerSerienNr, QStringLiteral("987654"));
    // Ten lines, ten forwards: the limit leaves a few calls per line but none per repeated token.
    QVERIFY(u->aufrufe.size() < 40);
    // Apart from the forward, no call may carry a megabyte along; the field lengths and the 60
    // characters of a list item keep them short.
    for (const QString &a : u->aufrufe)
        QVERIFY(a.startsWith("weiter") || a.size() < 100);
}

// Needs only a QCoreApplication, so it runs without a display.
QTEST_GUILESS_MAIN(TstBefehlsinterpreter)
#include "tst_befehlsinterpreter.moc"
