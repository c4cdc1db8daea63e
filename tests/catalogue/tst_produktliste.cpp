// Product list reader: loading "OWD Class.csv" and copying a class line into the ProductsCsvOwd
// tables of one OWD.

#include "catalogue/logic/Produktliste.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;

namespace {

// Stands in for the message window so that nothing waits for a click: a question is answered with
// KnopfOk at once and not recorded, while a system message is kept for the test to compare.
struct Meldungen : Meldungsfenster {
    int meldung(const QString &, const QString &, int) override { return KnopfOk; }
    // The two lists grow together, so the same index in both belongs to one message.
    QStringList captions, texte;
    void systemMeldung(const QString &caption, const QString &text) override
    {
        captions << caption;
        texte << text;
    }
};

// 29 fields: class, description, min/max pairs 1..5, names 1..5, alarm pairs 1..5, order, style.
QString zeile(const QString &klasse, const QString &stil, const QString &name1 = "Temperature",
              const QString &alarmMin1 = "5", const QString &min1 = "-20", const QString &max1 = "60")
{
    // Counting the semicolons matters here, since the reader takes fields by position: min1 and
    // max1 are fields 3 and 4, name1 is 13, alarmMin1 is 18, the order "21" is 28 and the style is
    // 29. Channel 2 is fixed at 0..100 with alarm limits 30 and 70, which several tests rely on.
    return klasse + ";Desc;" + min1 + ";" + max1 + ";0;100;0;0;0;0;0;0;" + name1 + ";Humidity;;;;" + alarmMin1
           + ";30;30;70;0;0;0;0;0;0;21;" + stil;
}

// The reader keeps this heading as an ordinary first line, so zeilen() is one longer than the
// class lines given. It can't be taken for a class because its first field is not a number.
const QByteArray Kopf = "Class;Description;Min1;Max1;Min2;Max2;Min3;Max3;Min4;Max4;Min5;Max5;"
                        "Name1;Name2;Name3;Name4;Name5;AlarmMin1;AlarmMax1;AlarmMin2;AlarmMax2;"
                        "AlarmMin3;AlarmMax3;AlarmMin4;AlarmMax4;AlarmMin5;AlarmMax5;Order;Style";

// A program folder in a temporary directory with "Dateien/OWD Class.csv" holding the bytes.
struct Programmordner {
    // The folder and the file in it are deleted with this object, so it has to outlive the
    // LoadProductlist call.
    QTemporaryDir dir;
    QString pfadExe() const { return dir.path() + "/"; }
    QString csv() const { return dir.path() + "/Dateien/OWD Class.csv"; }
    // Returns void because QVERIFY leaves the function with a plain return. The file is closed,
    // and so flushed, when f goes out of scope, before a test lets the reader open it.
    void schreibe(const QByteArray &bytes)
    {
        // Opening a file for writing doesn't create its folder, so the folder has to be made
        // first.
        QDir(dir.path()).mkpath("Dateien");
        QFile f(csv());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// Puts the heading before the lines and ends each with CR LF, as UTF-8 without a byte-order mark.
// An empty list leaves one blank line after the heading, which the reader drops as too short.
QByteArray alsDatei(const QStringList &zeilen)
{
    return (QString::fromLatin1(Kopf) + "\r\n" + zeilen.join("\r\n") + "\r\n").toUtf8();
}

} // namespace

// Most tests follow one path: write a catalogue, load it into a Produktliste, then let
// LoadProductlistParameter copy one class into an OwdTabellen. The tables are indexed by OWD first
// and then by channel, both counted from 1.
class TstProduktliste : public QObject {
    Q_OBJECT

    // Loads the lines into a fresh catalogue; no message may appear.
    bool lade(Produktliste &p, const QStringList &zeilen)
    {
        // The folder is gone again when lade returns. The lookups that follow therefore work on
        // the lines held in p and not on the file.
        Programmordner ordner;
        ordner.schreibe(alsDatei(zeilen));
        Meldungen m;
        const bool ok = p.LoadProductlist(ordner.pfadExe(), m);
        return ok && m.texte.isEmpty();
    }

private slots:
    // Runs after each data row, also after a failed one. Without it a locale set by zahlen or
    // mitgelieferteListe would carry over and change how later tests read alarm limits.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // A line needs at least five characters to be kept, whatever they are. "1;2;" and "abcd" have
    // four and go, "7;;;;" has five and stays.
    void kurzeZeilenFallenWeg_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("erwartet");
        QTest::newRow("heading and short lines only")
            << (Kopf + "\r\n\r\n1;2;\r\n  \r\nabcd\r\n") << QStringList{QString::fromLatin1(Kopf)};
        // Mixes all three line ends in one file and leaves the last line without one. The blank
        // line between the two LFs and the four characters of "4;;;" are dropped.
        QTest::newRow("CR, LF and CR LF ends; five characters stay")
            << QByteArray("7;;;;\r1050;a\n\n2100;b\r\n4;;;") << QStringList{"7;;;;", "1050;a", "2100;b"};
        // An empty file is a successful load with no lines and no message, unlike a missing file
        // in meldungen.
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void kurzeZeilenFallenWeg()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, erwartet);
        Programmordner ordner;
        ordner.schreibe(bytes);
        Meldungen m;
        Produktliste p;
        QVERIFY(p.LoadProductlist(ordner.pfadExe(), m));
        QVERIFY(m.texte.isEmpty());
        QCOMPARE(p.zeilen(), erwartet);
    }

    // A failed lookup must not even write the defaults: the order text stays empty, whereas a
    // class that is found without an order field gets "12345".
    void nurKopfzeileSchreibtNichts()
    {
        Produktliste p;
        QVERIFY(lade(p, {}));
        OwdTabellen t;
        QVERIFY(!p.LoadProductlistParameter(t, 1050, 1));
        QVERIFY(!p.LoadProductlistParameter(t, 1, 1));
        QCOMPARE(t.ProductsCsvOwdTypNr[1], 0);
        QCOMPARE(t.ProductsCsvOwdSortierung[1], QString());
    }

    // Names are decoded by byte-order mark, else UTF-8, else Windows-1252.
    void kodierung_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The degree sign and the euro sign are what tells the encodings apart, as all other
        // characters are plain ASCII. The euro sign is the harder case because Latin-1 lacks it.
        const QString text = QString::fromLatin1(Kopf) + "\r\n" + zeile("1050", "1", "Temp \u00B0C \u20AC");
        QTest::newRow("UTF-8 with BOM") << ("\xEF\xBB\xBF" + text.toUtf8());
        QTest::newRow("UTF-8 without BOM") << text.toUtf8();
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        // Writes each UTF-16 unit byte by byte, so the result doesn't depend on the byte order of
        // the machine. The euro sign U+20AC becomes AC 20 in le and 20 AC in be.
        for (QChar c : text) {
            le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        }
        QTest::newRow("UTF-16 LE with BOM") << le;
        QTest::newRow("UTF-16 BE with BOM") << be;
        QByteArray cp1252 = text.toLatin1();
        // toLatin1 has turned the euro sign into '?', and the text holds no other '?', so this
        // replaces just that one byte. The lone bytes B0 and 80 are not valid UTF-8, which forces
        // the fall back to Windows-1252.
        cp1252.replace('?', '\x80'); // the euro sign has no Latin-1 byte
        QTest::newRow("Windows-1252 degree and euro bytes") << cp1252;
    }
    void kodierung()
    {
        QFETCH(QByteArray, bytes);
        Programmordner ordner;
        ordner.schreibe(bytes);
        Meldungen m;
        Produktliste p;
        QVERIFY(p.LoadProductlist(ordner.pfadExe(), m));
        // Heading and class line: a wrong decoding of the UTF-16 rows would already upset the
        // splitting into lines.
        QCOMPARE(p.zeilen().size(), 2);
        OwdTabellen t;
        QVERIFY(p.LoadProductlistParameter(t, 1050, 4));
        QCOMPARE(t.ProductsCsvOwdParametername[4][1].str(), QString("Temp \u00B0C \u20AC"));
    }

    // Two ways for a load to fail, each with its own text before the path in brackets.
    void meldungen_data()
    {
        QTest::addColumn<bool>("alsOrdner");
        QTest::addColumn<QString>("textVorPfad");
        QTest::newRow("file missing") << false << "File not exists (";
        QTest::newRow("path is a folder, cannot be read")
            << true << "File already opened or corrupted\n\r(";
    }
    void meldungen()
    {
        QFETCH(bool, alsOrdner);
        QFETCH(QString, textVorPfad);
        Programmordner ordner;
        // A folder with the name of the CSV file exists but can't be opened as a file, which gives
        // a read error without depending on file permissions.
        if (alsOrdner)
            QVERIFY(QDir(ordner.dir.path()).mkpath("Dateien/OWD Class.csv"));
        Produktliste p;
        // Fills the catalogue from another folder first. Only then can the failed load below show
        // that it empties the list instead of leaving the old classes in use.
        QVERIFY(lade(p, {zeile("1050", "1")}));
        QCOMPARE(p.zeilen().size(), 2);

        Meldungen m;
        QVERIFY(!p.LoadProductlist(ordner.pfadExe(), m));
        QCOMPARE(m.captions, QStringList{"INFORMATION 6"});
        QCOMPARE(m.texte, QStringList{textVorPfad + ordner.csv() + ")"});
        QVERIFY(p.zeilen().isEmpty());
        OwdTabellen t;
        QVERIFY(!p.LoadProductlistParameter(t, 1050, 1));
    }

    // Field 1 is compared as text with the decimal form of the class.
    void klassenVergleich_data()
    {
        QTest::addColumn<QStringList>("zeilen");
        QTest::addColumn<int>("klasse");
        QTest::addColumn<bool>("trifft");
        // The maximum of channel 1 shows which line was used, as it differs between lines with the
        // same class.
        QTest::addColumn<double>("max1");
        // 60 is the default max1 of zeile; the rows that don't match expect the 0 of fresh tables.
        QTest::newRow("7 matches") << QStringList{zeile("7", "1")} << 7 << true << 60.0;
        QTest::newRow("leading zero does not match") << QStringList{zeile("07", "1")} << 7 << false << 0.0;
        QTest::newRow("leading blank does not match") << QStringList{zeile(" 7", "1")} << 7 << false << 0.0;
        QTest::newRow("trailing blank does not match") << QStringList{zeile("7 ", "1")} << 7 << false << 0.0;
        QTest::newRow("prefix of a longer class does not match")
            << QStringList{zeile("70", "1")} << 7 << false << 0.0;
        // The line for 70 comes first and must be passed over; of the two lines for 7 the upper
        // one gives the maximum 11, not 12.
        QTest::newRow("first of two equal classes wins")
            << QStringList{"70;x;0;10", "7;first;0;11", "7;second;0;12"} << 7 << true << 11.0;
        // Five digits are needed here, because a shorter class alone on its line would be dropped
        // on loading. With no separator at all, the fields after the class count as empty and read
        // 0.
        QTest::newRow("class alone on its line") << QStringList{"10500"} << 10500 << true << 0.0;
    }
    void klassenVergleich()
    {
        QFETCH(QStringList, zeilen);
        QFETCH(int, klasse);
        QFETCH(bool, trifft);
        QFETCH(double, max1);
        Produktliste p;
        QVERIFY(lade(p, zeilen));
        OwdTabellen t;
        QCOMPARE(p.LoadProductlistParameter(t, klasse, 3), trifft);
        QCOMPARE(t.ProductsCsvOwdTypNr[3], trifft ? klasse : 0);
        QCOMPARE(t.ProductsCsvOwdMax[3][1], max1);
    }

    // Fields missing at the end of a line must overwrite the tables with defaults. Otherwise an
    // OWD that changes its class would keep limits and names of the former one.
    void zeileMitVierFeldern()
    {
        Produktliste p;
        QVERIFY(lade(p, {"2;X;0;100"}));
        OwdTabellen t;
        // Fills channels 1..5 with values that differ from the defaults, so a field the reader
        // skips would show up below.
        for (int k = 1; k <= 5; ++k) {
            t.ProductsCsvOwdMin[2][k] = t.ProductsCsvOwdAlarmMax[2][k] = 99;
            t.ProductsCsvOwdParametername[2][k] = QString("old");
            t.ProductsCsvOwdKanalVisible[2][k] = true;
            t.ProductsCsvOwdDragIndicatorMin[2][k] = t.ProductsCsvOwdDragIndicatorMax[2][k] = true;
        }
        QVERIFY(p.LoadProductlistParameter(t, 2, 2));
        QCOMPARE(t.ProductsCsvOwdTypNr[2], 2);
        // Without an order field the channels come in their natural order.
        QCOMPARE(t.ProductsCsvOwdSortierung[2], QString("12345"));
        for (int k = 1; k <= 5; ++k) {
            QCOMPARE(t.ProductsCsvOwdMin[2][k], 0.0);
            // The 100 is the fourth and last field of the line, so only channel 1 has a maximum.
            QCOMPARE(t.ProductsCsvOwdMax[2][k], k == 1 ? 100.0 : 0.0);
            QCOMPARE(t.ProductsCsvOwdAlarmMin[2][k], 0.0);
            QCOMPARE(t.ProductsCsvOwdAlarmMax[2][k], 0.0);
            QCOMPARE(t.ProductsCsvOwdParametername[2][k].str(), QString());
            QCOMPARE(t.ProductsCsvOwdKanalVisible[2][k], false);
            QCOMPARE(t.ProductsCsvOwdStil[2][k], 4);
            QCOMPARE(t.ProductsCsvOwdDragIndicatorMin[2][k], false);
            QCOMPARE(t.ProductsCsvOwdDragIndicatorMax[2][k], false);
        }
    }

    // Field 29: its length gives the visible channels, its digits the styles (4 otherwise).
    void stilfeld_data()
    {
        QTest::addColumn<QString>("feld29");
        QTest::addColumn<QString>("stile");
        QTest::addColumn<int>("sichtbar");
        QTest::newRow("empty: all hidden, style 4") << "" << "44444" << 0;
        QTest::newRow("11: two visible bars") << "11" << "11444" << 2;
        QTest::newRow("6: one digital-input channel") << "6" << "64444" << 1;
        // The "x" takes the place of channel 2 and gives it style 4 without shifting the 5, which
        // stays with channel 3. Channels 4 and 5 have no character and are hidden, so "24544" has
        // three visible channels.
        QTest::newRow("non-digit gives style 4 but stays visible") << "2x5" << "24544" << 3;
        // U+0663 is the Arabic-Indic digit three, for which QChar::digitValue gives 3. The
        // expected 4 holds the reader to the digits 0 to 9 of ASCII, though the character still
        // makes its channel visible.
        QTest::newRow("non-ASCII digit gives style 4") << "\u0663" << "44444" << 1;
        QTest::newRow("more than five characters") << "1234567" << "12345" << 5;
    }
    void stilfeld()
    {
        QFETCH(QString, feld29);
        QFETCH(QString, stile);
        QFETCH(int, sichtbar);
        Produktliste p;
        // The two extra fields check that the style ends at its semicolon and that anything after
        // field 29 is left alone.
        QVERIFY(lade(p, {zeile("2100", feld29) + ";ignored;beyond"}));
        OwdTabellen t;
        // 30 is the highest OWD the tables accept.
        QVERIFY(p.LoadProductlistParameter(t, 2100, 30));
        for (int k = 1; k <= 5; ++k) {
            QCOMPARE(t.ProductsCsvOwdStil[30][k], stile.at(k - 1).digitValue());
            QCOMPARE(t.ProductsCsvOwdKanalVisible[30][k], k <= sichtbar);
        }
        // The order text is taken over as it stands, neither filled up to five channels nor cut to
        // the visible ones.
        QCOMPARE(t.ProductsCsvOwdSortierung[30], QString("21"));
    }

    // Display limits are decimal integers; alarm limits use the user's decimal separator.
    void zahlen_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("min1");
        QTest::addColumn<QString>("max1");
        QTest::addColumn<QString>("alarmMin1");
        QTest::addColumn<double>("erwMin");
        QTest::addColumn<double>("erwMax");
        QTest::addColumn<double>("erwAlarm");
        QTest::newRow("comma locale reads 21,5") << "de_DE" << "-10" << "60" << "21,5" << -10.0 << 60.0 << 21.5;
        // In en_US the comma is a group separator in the wrong place, so the text is refused and
        // reads 0 rather than 215.
        QTest::newRow("point locale rejects 21,5") << "en_US" << "-10" << "60" << "21,5" << -10.0 << 60.0 << 0.0;
        QTest::newRow("point locale reads 21.5") << "en_US" << "0" << "60" << "21.5" << 0.0 << 60.0 << 21.5;
        // Only the display limit is held to whole decimal numbers: "1e3" gives 0, not 1000, while
        // the alarm limit -3 in the same line is read normally.
        QTest::newRow("exponent minimum reads 0") << "en_US" << "1e3" << "60" << "-3" << 0.0 << 60.0 << -3.0;
        QTest::newRow("fraction minimum reads 0") << "de_DE" << "12,5" << "60" << "x" << 0.0 << 60.0 << 0.0;
        QTest::newRow("empty fields read 0") << "en_US" << "" << "" << "" << 0.0 << 0.0 << 0.0;
        // Neither prefix is taken as hexadecimal, so the limits are 0 and not 16 and 32.
        QTest::newRow("hex limits read 0") << "en_US" << "0x10" << "$20" << "5" << 0.0 << 0.0 << 5.0;
        // "-010" is -10; read as octal it would be -8.
        QTest::newRow("leading zeros are decimal") << "en_US" << "-010" << "0100" << "5" << -10.0 << 100.0 << 5.0;
    }
    void zahlen()
    {
        QFETCH(QString, locale);
        QFETCH(QString, min1);
        QFETCH(QString, max1);
        QFETCH(QString, alarmMin1);
        QFETCH(double, erwMin);
        QFETCH(double, erwMax);
        QFETCH(double, erwAlarm);
        // Has to come before the catalogue is loaded and looked up, since the alarm limits follow
        // the default locale.
        QLocale::setDefault(QLocale(locale));
        Produktliste p;
        QVERIFY(lade(p, {zeile("1050", "1", "T", alarmMin1, min1, max1)}));
        OwdTabellen t;
        QVERIFY(p.LoadProductlistParameter(t, 1050, 1));
        QCOMPARE(t.ProductsCsvOwdMin[1][1], erwMin);
        QCOMPARE(t.ProductsCsvOwdAlarmMin[1][1], erwAlarm);
        QCOMPARE(t.ProductsCsvOwdMax[1][1], erwMax);
        // Field 21, the same in each row: a refused alarm limit of channel 1 must not disturb its
        // neighbour.
        QCOMPARE(t.ProductsCsvOwdAlarmMax[1][2], 70.0);
    }

    // The name has 90 + 60 = 150 characters and is cut to the first 100, that is 90 times N and
    // one run of the digits. The digits at the end would reveal a cut at the wrong place, and
    // channel 2 must keep its own name.
    void langerNameWirdGekuerzt()
    {
        const QString name = QString("N").repeated(90) + QString("0123456789").repeated(6);
        Produktliste p;
        QVERIFY(lade(p, {zeile("1050", "1", name)}));
        OwdTabellen t;
        QVERIFY(p.LoadProductlistParameter(t, 1050, 1));
        QCOMPARE(t.ProductsCsvOwdParametername[1][1].str(), name.left(100));
        QCOMPARE(t.ProductsCsvOwdParametername[1][2].str(), QString("Humidity"));
    }

    // An unknown class, a class <= 0 or an OWD outside 1..30 changes nothing; a known class
    // writes channels 1..5 only.
    void nurKanaeleEinsBisFuenf()
    {
        Produktliste p;
        // The catalogue really holds lines for the classes 0 and -1, so their refusal below comes
        // from the check of the class and not from a failed search.
        QVERIFY(lade(p, {zeile("2100", "254"), zeile("0", "1"), zeile("-1", "1")}));
        OwdTabellen t;
        QVERIFY(p.LoadProductlistParameter(t, 2100, 5));
        // Marks the channels above 5 after the first load. The refused calls and the second load
        // below must both leave these marks standing.
        for (int k = 6; k <= 8; ++k) {
            t.ProductsCsvOwdMin[5][k] = 7;
            t.ProductsCsvOwdStil[5][k] = 2;
            t.ProductsCsvOwdParametername[5][k] = QString("keep");
            t.ProductsCsvOwdKanalVisible[5][k] = true;
            t.ProductsCsvOwdDragIndicatorMax[5][k] = true;
        }
        t.ProductsCsvOwdDragIndicatorMin[5][9] = true;

        QVERIFY(!p.LoadProductlistParameter(t, 9999, 5));
        QVERIFY(!p.LoadProductlistParameter(t, 0, 5));
        QVERIFY(!p.LoadProductlistParameter(t, -1, 5));
        QVERIFY(!p.LoadProductlistParameter(t, 2100, 0));
        QVERIFY(!p.LoadProductlistParameter(t, 2100, 31));
        QVERIFY(!p.LoadProductlistParameter(t, 2100, -5));
        // OWD 0 has an entry in the tables, so a call for it that got through would be visible
        // here.
        QCOMPARE(t.ProductsCsvOwdTypNr[0], 0);
        QCOMPARE(t.ProductsCsvOwdSortierung[0], QString());

        QVERIFY(p.LoadProductlistParameter(t, 2100, 5));
        QCOMPARE(t.ProductsCsvOwdTypNr[5], 2100);
        QCOMPARE(t.ProductsCsvOwdMax[5][2], 100.0);
        // The middle digit of the style "254" belongs to channel 2.
        QCOMPARE(t.ProductsCsvOwdStil[5][2], 5);
        for (int k = 6; k <= 8; ++k) {
            QCOMPARE(t.ProductsCsvOwdMin[5][k], 7.0);
            QCOMPARE(t.ProductsCsvOwdStil[5][k], 2);
            QCOMPARE(t.ProductsCsvOwdParametername[5][k].str(), QString("keep"));
            QCOMPARE(t.ProductsCsvOwdKanalVisible[5][k], true);
            QCOMPARE(t.ProductsCsvOwdDragIndicatorMax[5][k], true);
        }
        QCOMPARE(t.ProductsCsvOwdDragIndicatorMin[5][9], true);
    }

    // The class of the second catalogue line is kept even when some or all of its channels are
    // hidden, so such a device is not treated as unknown.
    void zweiteZeileBehaeltKlasse_data()
    {
        QTest::addColumn<QString>("feld29");
        QTest::newRow("all channels hidden") << "";
        QTest::newRow("channels 2..5 hidden") << "1";
    }
    void zweiteZeileBehaeltKlasse()
    {
        QFETCH(QString, feld29);
        Produktliste p;
        QVERIFY(lade(p, {zeile("1050", feld29), zeile("1060", "")}));
        // Makes sure the class sits directly after the heading, at index 1, which is the position
        // this test is about.
        QCOMPARE(p.zeilen().indexOf(zeile("1050", feld29)), 1);
        OwdTabellen t;
        QVERIFY(p.LoadProductlistParameter(t, 1050, 8));
        QCOMPARE(t.ProductsCsvOwdTypNr[8], 1050);
    }

    // The shipped catalogue: every class the controller simulator uses resolves with usable
    // defaults.
    void mitgelieferteListe_data()
    {
        QTest::addColumn<int>("klasse");
        // One digit per visible channel, with as many names in the next column: "254" for class
        // 2100 means three visible channels with the styles 2, 5 and 4.
        QTest::addColumn<QString>("stile");
        QTest::addColumn<QStringList>("namen");
        QTest::newRow("1050") << 1050 << "1" << QStringList{"Temperature"};
        QTest::newRow("1060") << 1060 << "2" << QStringList{"Temperature"};
        QTest::newRow("2100") << 2100 << "254" << QStringList{"Temperature", "Humidity", "Dew point"};
        QTest::newRow("3010") << 3010 << "4" << QStringList{"Pulses"};
        QTest::newRow("3150") << 3150 << "53" << QStringList{"Pressure", "Temperature"};
        QTest::newRow("4010") << 4010 << "6" << QStringList{"Inputs"};
        QTest::newRow("5150") << 5150 << "7" << QStringList{"Supply voltage"};
        QTest::newRow("6131") << 6131 << "333"
                              << QStringList{"Valve", "Return temperature", "Flow temperature"};
        QTest::newRow("7020") << 7020 << "35" << QStringList{"Level", "Flow"};
    }
    void mitgelieferteListe()
    {
        QFETCH(int, klasse);
        QFETCH(QString, stile);
        QFETCH(QStringList, namen);
        // Alarm limits are read with the decimal separator of the locale, so the shipped file has
        // to give sensible limits with a comma as well as with a point.
        for (const char *loc : {"de_DE", "en_US"}) {
            QLocale::setDefault(QLocale(QString::fromLatin1(loc)));
            Produktliste p;
            Meldungen m;
            // The reader adds "Dateien/OWD Class.csv" to the path itself, so it is given the
            // folder above with a slash at the end.
            QVERIFY(p.LoadProductlist(QDir(VELQUOR_DATA_SOURCE "/..").absolutePath() + "/", m));
            QVERIFY(m.texte.isEmpty());
            OwdTabellen t;
            QVERIFY(p.LoadProductlistParameter(t, klasse, 1));
            QCOMPARE(t.ProductsCsvOwdTypNr[1], klasse);
            const QString sortierung = t.ProductsCsvOwdSortierung[1];
            // Each digit of the order must name a visible channel, so with the style "35" only 1
            // and 2 may occur.
            for (QChar c : sortierung)
                QVERIFY2(c.digitValue() >= 1 && c.digitValue() <= stile.size(), qPrintable(sortierung));
            for (int k = 1; k <= 5; ++k) {
                const bool sichtbar = k <= stile.size();
                QCOMPARE(t.ProductsCsvOwdKanalVisible[1][k], sichtbar);
                QCOMPARE(t.ProductsCsvOwdStil[1][k], sichtbar ? stile.at(k - 1).digitValue() : 4);
                // Hidden channels have no entry in namen, so going on would read past the end of
                // the list.
                if (!sichtbar)
                    continue;
                QCOMPARE(t.ProductsCsvOwdParametername[1][k].str(), namen.at(k - 1));
                QVERIFY(t.ProductsCsvOwdMin[1][k] < t.ProductsCsvOwdMax[1][k]);
                const double amin = t.ProductsCsvOwdAlarmMin[1][k], amax = t.ProductsCsvOwdAlarmMax[1][k];
                QVERIFY(amin <= amax);
                // A pair with a maximum of 0 is checked for its order only. Limits left at 0 and 0
                // would otherwise fail for a channel whose display range starts above 0.
                if (amax != 0) {
                    QVERIFY(amin >= t.ProductsCsvOwdMin[1][k]);
                    QVERIFY(amax <= t.ProductsCsvOwdMax[1][k]);
                }
            }
        }
    }
};

// The reader needs no window, as its messages go to Meldungen, so the test runs on a
// QCoreApplication without a display.
QTEST_GUILESS_MAIN(TstProduktliste)
#include "tst_produktliste.moc"
