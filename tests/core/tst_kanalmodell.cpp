// The one channel model: captions, kinds, input names and units as every part outside the
// dashboard's frames names a channel, and the one road values take to those parts.
#include "core/logic/KanalModell.h"
#include "core/logic/Aussentext.h"
#include "core/logic/EventRoad.h"

#include <QtTest>

using namespace velquor;

namespace {
// OWD 1 "Living room" (padded as the device list sends it), a temperature sensor; OWD 2 digital
// inputs; OWD 3 a supply monitor.
std::unique_ptr<OwdTabellen> tabellen()
{
    auto t = std::make_unique<OwdTabellen>();
    t->OWD_Name[1] = QStringLiteral("Living room ");
    t->ProductsCsvOwdTypNr[1] = 1050;
    t->ProductsCsvOwdBezeichnung[1] = QStringLiteral("Temperature sensor");
    t->ProductsCsvOwdParametername[1][1] = QStringLiteral("Temperature");
    t->ProductsCsvOwdStil[1][1] = 1;
    t->OWD_Name[2] = QStringLiteral("Inputs garage");
    t->ProductsCsvOwdTypNr[2] = 4010;
    t->ProductsCsvOwdParametername[2][1] = QStringLiteral("Inputs");
    t->ProductsCsvOwdStil[2][1] = 6;
    t->ProductsCsvOwdTypNr[3] = 5150;
    t->ProductsCsvOwdStil[3][1] = 7;
    return t;
}
} // namespace

class TstKanalmodell : public QObject {
    Q_OBJECT
private slots:
    void beschriftung_data();
    void beschriftung();
    void artUndEingaenge();
    void beschreibungAusDerKlassentabelle();
    void namenBekannt();
    void steuerzeichenBleibenDraussen_data();
    void steuerzeichenBleibenDraussen();
    void wertText_data();
    void wertText();
    void strasse();
};

void TstKanalmodell::beschriftung_data()
{
    QTest::addColumn<int>("owd");
    QTest::addColumn<int>("kanal");
    QTest::addColumn<int>("stil");       // the dashboard's loaded kind, 0: none loaded
    QTest::addColumn<QString>("eigene"); // the dashboard's caption of the channel (entry 0 for kind 6)
    QTest::addColumn<QString>("name");

    QTest::newRow("before the dashboard: the product's name") << 1 << 1 << 0 << "" << "Temperature";
    QTest::newRow("main value named as column 1") << 1 << 0 << 0 << "" << "Temperature";
    QTest::newRow("made-up caption") << 1 << 1 << 1 << "OWD1_1:Temperature-Living room " << "Temperature";
    QTest::newRow("made-up caption saved before the device list") << 1 << 1 << 1 << "OWD1_1:Temperature-" << "Temperature";
    QTest::newRow("made-up caption with another device name") << 1 << 1 << 1 << "OWD1_1:Temperature-Lounge" << "Temperature";
    QTest::newRow("the user's caption") << 1 << 1 << 1 << "  Sofa  corner " << "Sofa corner";
    QTest::newRow("digital inputs: the instrument's caption") << 2 << 1 << 6 << "Garage doors" << "Garage doors";
    QTest::newRow("digital inputs, made-up") << 2 << 1 << 6 << "OWD2_1:Inputs-Inputs garage" << "Inputs";
    QTest::newRow("the user's words after the dashboard's prefix") << 2 << 1 << 6 << "OWD2_1:Garage inputs" << "Garage inputs";
    QTest::newRow("prefix of another channel") << 1 << 1 << 1 << "OWD3_2:Temperature-Lounge" << "Temperature";
    QTest::newRow("only the prefix") << 1 << 1 << 1 << "OWD1_1: " << "Temperature";
    QTest::newRow("no product name") << 3 << 1 << 7 << "" << "Channel 1";
    QTest::newRow("no such OWD") << 31 << 1 << 0 << "" << "";
}

void TstKanalmodell::beschriftung()
{
    QFETCH(int, owd);
    QFETCH(int, kanal);
    QFETCH(int, stil);
    QFETCH(QString, eigene);
    auto t = tabellen();
    if (OwdTabellen::gueltigeOwd(owd)) {
        const int k = KanalModell::spalte(kanal);
        t->AutoOwdInstrumentTyp[owd][k] = stil;
        t->AutoOwdParametername[owd][stil == 6 ? 0 : k] = eigene;
        if (stil == 6)
            t->AutoOwdParametername[owd][k] = QStringLiteral("1"); // input 1's default name
    }
    QTEST(KanalModell(*t).beschriftung(owd, kanal), "name");
}

void TstKanalmodell::artUndEingaenge()
{
    auto t = tabellen();
    const KanalModell m(*t);
    QCOMPARE(m.art(2, 1), InstrumentArt::DigitalEingaenge); // the product's kind until loaded
    QCOMPARE(m.art(3, 0), InstrumentArt::Geraetestatus);
    t->AutoOwdInstrumentTyp[1][1] = 4;
    QCOMPARE(m.art(1, 1), InstrumentArt::Lcd);
    t->AutoOwdInstrumentTyp[1][1] = 9; // a style without a frame: the product's kind
    QCOMPARE(m.art(1, 1), InstrumentArt::Balken);
    QCOMPARE(m.geraetName(1), QStringLiteral("Living room"));
    QCOMPARE(m.geraetName(3), QStringLiteral("OWD 3"));
    QCOMPARE(m.modell(1), QStringLiteral("Temperature sensor"));

    QCOMPARE(m.eingangName(2, 1, 3), QStringLiteral("Input 3")); // not loaded yet
    t->AutoOwdInstrumentTyp[2][1] = 6;
    t->AutoOwdParametername[2][3] = QStringLiteral("3");
    QCOMPARE(m.eingangName(2, 1, 3), QStringLiteral("Input 3")); // the dashboard's default
    t->AutoOwdParametername[2][3] = QStringLiteral("Window open ");
    QCOMPARE(m.eingangName(2, 1, 3), QStringLiteral("Window open"));
    QCOMPARE(m.eingangName(2, 1, 9), QStringLiteral("Input 9"));
}

void TstKanalmodell::beschreibungAusDerKlassentabelle()
{
    auto t = tabellen();
    const KlassenTabelle k = KlassenTabelle::ausText(QStringLiteral("1000-1999;*;temperature;°C;measurement;1\n"
                                                                    "5150;*;;;;2\n"));
    const KanalModell m(*t, &k);
    const KlassenEintrag e = m.beschreibung(1, 0);
    QCOMPARE(e.deviceClass, QStringLiteral("temperature"));
    QCOMPARE(e.einheit, QStringLiteral("°C"));
    QCOMPARE(e.nachkommastellen, 1);
    // The device-status channel reports the supply voltage, with the table's decimals.
    const KlassenEintrag v = m.beschreibung(3, 1);
    QCOMPARE(v.deviceClass, QStringLiteral("voltage"));
    QCOMPARE(v.einheit, QStringLiteral("V"));
    QCOMPARE(v.stateClass, QStringLiteral("measurement"));
    QCOMPARE(v.nachkommastellen, 2);
    t->ProductsCsvOwdTypNr[1] = 0; // class not known: nothing to say
    QVERIFY(m.beschreibung(1, 1).deviceClass.isEmpty());
}

void TstKanalmodell::namenBekannt()
{
    auto t = tabellen();
    const KanalModell m(*t);
    QVERIFY(!m.namenBekannt(1)); // the dashboard has not loaded the captions
    t->BeschriftungGeladen[1] = true;
    QVERIFY(m.namenBekannt(1));
    t->Initialisierung(); // CONNECT: the captions go with the Auto tables
    QVERIFY(!m.namenBekannt(1));
    t->BeschriftungGeladen[1] = true;
    t->ProductsCsvOwdTypNr[1] = 0;
    QVERIFY(!m.namenBekannt(1));
}

// Values leave the program with the channel's decimals, zeros kept, and as the decimal number
// shown, not as a float widened to double.
void TstKanalmodell::wertText_data()
{
    QTest::addColumn<int>("owd");
    QTest::addColumn<double>("wert");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("zahl");
    QTest::newRow("class decimals, zero kept") << 1 << 23.0 << "23.0" << 23.0;
    QTest::newRow("float widened") << 1 << double(21.63f) << "21.6" << 21.6;
    QTest::newRow("no decimals given: two") << 4 << double(21.63f) << "21.63" << 21.63;
    QTest::newRow("two decimals, zeros kept") << 4 << 14.6 << "14.60" << 14.6;
    QTest::newRow("no minus zero") << 4 << -0.001 << "0.00" << 0.0;
    QTest::newRow("digital inputs: whole") << 2 << 5.0 << "5" << 5.0;
    QTest::newRow("supply voltage") << 3 << double(4.987f) << "4.99" << 4.99;
}

void TstKanalmodell::wertText()
{
    QFETCH(int, owd);
    QFETCH(double, wert);
    auto t = tabellen();
    t->ProductsCsvOwdTypNr[4] = 7020;
    const KlassenTabelle k = KlassenTabelle::ausText(QStringLiteral("1000-1999;*;temperature;°C;measurement;1\n"
                                                                    "5150;*;;;;2\n"));
    const KanalModell m(*t, &k);
    QTEST(m.wertText(owd, 1, wert), "text");
    QTEST(m.wertZahl(owd, 1, wert), "zahl");
}

void TstKanalmodell::strasse()
{
    EventRoad road;
    QStringList alle, aussen;
    const auto alleSink = valueSink([&](const ValueEvent &e) { alle << QString::number(e.value.wert); });
    const auto aussenSink = valueSink([&](const ValueEvent &e) { aussen << QString::number(e.value.wert); });
    road.add(alleSink.get(), EventRoad::Selection::All);
    road.add(aussenSink.get());
    const auto senden = [&](const Messwert &m) { road.value(ValueEvent{QString(), m}); };
    senden(Messwert{1, 1, 1, 21.5, 0, true, true});
    senden(Messwert{1, 1, 1, 2150, 0, false, true}); // before the class: quietly inside
    // A non-number is logged once per channel until the channel sends a number again.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OWD 1 channel 1 is not a number"));
    senden(Messwert{1, 1, 1, 0, 0, true, false});
    senden(Messwert{1, 1, 1, 0, 0, true, false});
    senden(Messwert{1, 1, 1, qQNaN(), 0, true, true});
    senden(Messwert{1, 1, 1, 22, 0, true, true});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OWD 1 channel 1 is not a number"));
    senden(Messwert{1, 1, 1, 0, 0, true, false});
    senden(Messwert{40, 1, 1, 5, 0, true, true}); // no place for it outside
    // A number cut by its field, or not a plain decimal one: the same, with its own words.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("OWD 2 channel 3 does not fit the value field or is not a plain decimal number"));
    senden(Messwert{2, 3, 3, 92233720, 0, true, true, qQNaN(), false});
    senden(Messwert{2, 3, 3, 1e8, 0, true, true, qQNaN(), false});
    senden(Messwert{2, 3, 3, 23, 0, true, true});
    QCOMPARE(alle.size(), 11);
    QCOMPARE(aussen, (QStringList{"21.5", "22", "23"}));
}

void TstKanalmodell::steuerzeichenBleibenDraussen_data()
{
    // A name as the controller or a file gave it, and as every text outside the program has it.
    QTest::addColumn<QString>("roh");
    QTest::addColumn<QString>("aussen");
    QTest::newRow("NUL inside") << QString("Boi") + QChar(0) + "ler" << "Boi ler";
    QTest::newRow("NUL padding") << QString("Boiler") + QChar(0) + QChar(0) << "Boiler";
    QTest::newRow("escape sequence") << QString("Boiler\x1b[31m") << "Boiler [31m";
    QTest::newRow("bell, backspace, DEL") << QString("\aBoi\bler\x7f") << "Boi ler";
    QTest::newRow("C1 and line ends") << QString("Boiler") + QChar(0x85) + "\r\nroom\tnorth" << "Boiler room north";
    QTest::newRow("letters kept") << QString::fromUtf8("Küche  Süd") << QString::fromUtf8("Küche Süd");
    QTest::newRow("only control characters") << QString("\x01\x02") << "";
}

void TstKanalmodell::steuerzeichenBleibenDraussen()
{
    QFETCH(QString, roh);
    QFETCH(QString, aussen);
    QCOMPARE(aussenText(roh), aussen);
    auto t = tabellen();
    const KanalModell m(*t);
    t->OWD_Name[1] = roh;
    QCOMPARE(m.geraetName(1), aussen.isEmpty() ? QStringLiteral("OWD 1") : aussen);
    t->ProductsCsvOwdBezeichnung[1] = roh;
    QCOMPARE(m.modell(1), aussen);
    t->ProductsCsvOwdParametername[1][1] = roh;
    QCOMPARE(m.beschriftung(1, 1), aussen.isEmpty() ? QStringLiteral("Channel 1") : aussen);
    t->AutoOwdParametername[1][1] = QStringLiteral("Hot ") + roh;
    QCOMPARE(m.beschriftung(1, 1), (QStringLiteral("Hot ") + aussen).trimmed());
    t->AutoOwdInstrumentTyp[2][1] = 6;
    t->AutoOwdParametername[2][4] = QStringLiteral("Door ") + roh;
    QCOMPARE(m.eingangName(2, 1, 4), (QStringLiteral("Door ") + aussen).trimmed());
}

QTEST_GUILESS_MAIN(TstKanalmodell)
#include "tst_kanalmodell.moc"
