// The one channel model: captions, kinds, input names and units as every part outside the
// dashboard's frames names a channel, and the one road values take to those parts.
#include "core/logic/KanalModell.h"
#include "core/logic/Wertstrasse.h"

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

void TstKanalmodell::strasse()
{
    Wertstrasse s;
    QStringList alle, aussen;
    s.abonnieren(Wertstrasse::Auswahl::Alle, [&](const Messwert &m) { alle << QString::number(m.wert); });
    s.abonnieren(Wertstrasse::Auswahl::NurAussen, [&](const Messwert &m) { aussen << QString::number(m.wert); });
    s.senden({1, 1, 1, 21.5, 0, true, true});
    s.senden({1, 1, 1, 2150, 0, false, true}); // before the class: quietly inside
    // A non-number is logged once per channel until the channel sends a number again.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OWD 1 channel 1 is not a number"));
    s.senden({1, 1, 1, 0, 0, true, false});
    s.senden({1, 1, 1, 0, 0, true, false});
    s.senden({1, 1, 1, qQNaN(), 0, true, true});
    s.senden({1, 1, 1, 22, 0, true, true});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("OWD 1 channel 1 is not a number"));
    s.senden({1, 1, 1, 0, 0, true, false});
    s.senden({40, 1, 1, 5, 0, true, true}); // no place for it outside
    // A number cut by its field, or not a plain decimal one: the same, with its own words.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("OWD 2 channel 3 does not fit the value field or is not a plain decimal number"));
    s.senden({2, 3, 3, 92233720, 0, true, true, qQNaN(), false});
    s.senden({2, 3, 3, 1e8, 0, true, true, qQNaN(), false});
    s.senden({2, 3, 3, 23, 0, true, true});
    QCOMPARE(alle.size(), 11);
    QCOMPARE(aussen, (QStringList{"21.5", "22", "23"}));
}

QTEST_GUILESS_MAIN(TstKanalmodell)
#include "tst_kanalmodell.moc"
