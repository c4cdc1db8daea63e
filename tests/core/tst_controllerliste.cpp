// The controllers named in the settings file: [SETTING] first, [Controller2..16] after it, and
// the sections refused because they would watch or serve a controller twice.
#include "core/logic/ControllerListe.h"
#include "core/logic/IniDatei.h"

#include <QtTest>

using namespace velquor;

// Feeds settings text to ControllerListe::lese and checks both lists it returns: the controllers
// taken, in number order, and the refusals with their reasons. The table-driven test covers which
// sections are taken, comparing links and the beginnings of the refusal messages. The other test
// reads single keys of accepted sections, including values out of range, which fall back without
// costing the section its place.
class TstControllerListe : public QObject {
    Q_OBJECT
private slots:
    void lesen_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QStringList>("links");      // of the controllers taken, in order
        QTest::addColumn<QStringList>("abgelehnt");  // a word of each refusal, in order

        const QString erster = QStringLiteral("[SETTING]\nPORT=ETHERNET\nEthernetIPAddress=10.0.0.5\nEthernetPort=5000\n");
        QTest::newRow("only [SETTING]") << erster << QStringList{"10.0.0.5:5000"} << QStringList{};
        // [SETTING] yields an entry even when nothing is configured, so the list still has its
        // first controller.
        QTest::newRow("no file: the first without an interface") << QString() << QStringList{""} << QStringList{};
        // The file names section 3 before section 2; the result follows the numbers, not the file.
        QTest::newRow("two more, in number order")
            << erster + "[Controller3]\nPORT=COM4\n[Controller2]\nPORT=ETHERNET\nEthernetIPAddress=10.0.0.6\n"
            << QStringList{"10.0.0.5:5000", "10.0.0.6:5000", "COM4"} << QStringList{};
        // Two links are the same only if address and port both match.
        QTest::newRow("same address, other port is another controller")
            << erster + "[Controller2]\nPORT=ETHERNET\nEthernetIPAddress=10.0.0.5\nEthernetPort=5001\n"
            << QStringList{"10.0.0.5:5000", "10.0.0.5:5001"} << QStringList{};
        // The spaces around the address are cut before the comparison; otherwise the double would
        // slip through.
        QTest::newRow("the link of [SETTING]")
            << erster + "[Controller2]\nPORT=ETHERNET\nEthernetIPAddress= 10.0.0.5 \nEthernetPort=5000\n"
            << QStringList{"10.0.0.5:5000"} << QStringList{"[Controller2] names the link 10.0.0.5:5000 of [SETTING]"};
        // A section is also checked against further controllers already taken, and the refusal
        // names the one that holds the link.
        QTest::newRow("the same COM port twice")
            << erster + "[Controller2]\nPORT=COM3\n[Controller5]\nPORT=COM3\n"
            << QStringList{"10.0.0.5:5000", "COM3"} << QStringList{"[Controller5] names the link COM3 of [Controller2]"};
        // ETHERNET without an address counts as no link, just like a missing PORT.
        QTest::newRow("no link")
            << erster + "[Controller2]\nName=Garage\n[Controller4]\nPORT=ETHERNET\n"
            << QStringList{"10.0.0.5:5000"} << QStringList{"[Controller2] names no link", "[Controller4] names no link"};
        // COM1 itself is free; the clash is over the port. [SETTING] names none, so 4999 comes
        // from lese's default argument.
        QTest::newRow("the first's pass-through port")
            << erster + "[Controller2]\nPORT=COM1\nPassThroughPort=4999\n"
            << QStringList{"10.0.0.5:5000"} << QStringList{"[Controller2] names the pass-through port 4999 of [SETTING]"};
        // These sections are passed over silently: neither taken nor listed as refused.
        QTest::newRow("beyond 16, and not a number in the name") << erster + "[Controller17]\nPORT=COM2\n[ControllerX]\nPORT=COM3\n"
                                                                 << QStringList{"10.0.0.5:5000"} << QStringList{};
    }
    void lesen()
    {
        QFETCH(QString, ini);
        QFETCH(QStringList, links);
        QFETCH(QStringList, abgelehnt);
        IniDatei datei;
        datei.ladeText(ini);
        const ControllerListe l = ControllerListe::lese(datei);
        QStringList gelesen;
        for (const ControllerEintrag &e : l.eintraege)
            gelesen << e.linkText();
        QCOMPARE(gelesen, links);
        // The sizes are compared first, since a failed QCOMPARE leaves the function and the loop
        // may then index both lists.
        QCOMPARE(l.abgelehnt.size(), abgelehnt.size());
        for (int i = 0; i < abgelehnt.size(); ++i)
            QVERIFY2(l.abgelehnt[i].startsWith(abgelehnt[i]), qPrintable(l.abgelehnt[i]));
    }

    // The keys of a further controller: its name cleaned for the lists, its pass-through port
    // only where set and valid, its protocol, and the section it came from.
    void schluessel()
    {
        IniDatei datei;
        // The space after \x07 also ends the hex escape; an E directly behind it would be read as
        // another hex digit.
        datei.ladeText(QStringLiteral("[SETTING]\nPORT=COM1\n"
                                      "[Controller2]\nPORT=ETHERNET\nEthernetIPAddress=10.0.0.9\nEthernetPort=6000\n"
                                      "Protokoll=UDP\nName=Garage\x07 East\nPassThroughPort=5998\n"
                                      "[Controller3]\nPORT=COM7\nPassThroughPort=70000\nEthernetPort=0\n"));
        // The second argument is the first controller's pass-through port, which entry 0 must
        // report although its section has no such key.
        const ControllerListe l = ControllerListe::lese(datei, 4999);
        QCOMPARE(l.eintraege.size(), 3);
        QCOMPARE(l.eintraege[0].sektion, QStringLiteral("SETTING"));
        QCOMPARE(l.eintraege[0].passThroughPort, 4999);
        const ControllerEintrag &z = l.eintraege[1];
        QCOMPARE(z.nummer, 2);
        // The control character is gone and one space remains between the words.
        QCOMPARE(z.name, QStringLiteral("Garage East"));
        QCOMPARE(z.passThroughPort, 5998);
        // Protokoll=UDP has to clear tcp as well as set udp.
        QVERIFY(z.link.udp && !z.link.tcp);
        QCOMPARE(z.link.port, 6000);
        const ControllerEintrag &d = l.eintraege[2];
        // 70000 lies above 65535, the highest port. The section is still taken, only without a
        // pass-through.
        QCOMPARE(d.passThroughPort, 0); // out of range: none
        QCOMPARE(d.link.port, 5000);    // out of range: the default
        QCOMPARE(d.name, QString());
    }
};

// Nothing here needs a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstControllerListe)
#include "tst_controllerliste.moc"
