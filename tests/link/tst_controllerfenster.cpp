/*
 * Checks how controller settings are filtered, turned into INI keys and saved as VisuSetup.ini.
 * The IP filter and the writing of keys are tested in memory, while the save tests build folders
 * under a temporary directory and read the saved file back through a new IniDatei. Values that the
 * settings don't cover must survive a save, whether they come from the user's own file or from the
 * shipped copy. Each test builds its own objects, so the order of the tests doesn't matter.
 */
#include "core/logic/IniDatei.h"
#include "link/logic/ControllerFenster.h"

#include <QtTest>

using namespace velquor;

// Qt Test pairs a slot with the _data slot of the same name and runs it once per row; the last
// slot has no table and runs once.
class TstControllerFenster : public QObject {
    Q_OBJECT
private slots:
    void ipFilter_data();
    void ipFilter();
    void schreiben_data();
    void schreiben();
    void speichernBehaeltFremdeSchluessel_data();
    void speichernBehaeltFremdeSchluessel();
    void speichernOhneOrdnerOderLesbareDatei();
};

void TstControllerFenster::ipFilter_data()
{
    QTest::addColumn<QString>("vorher");
    QTest::addColumn<QString>("nachher");
    QTest::addColumn<int>("stelle");
    QTest::newRow("typed letter at the end") << "192.168.a" << "192.168." << 8;
    // The b at index 3 is foreign too but stays, because one call removes one character at most.
    QTest::newRow("only the first foreign character goes") << "1a2b" << "12b" << 1;
    QTest::newRow("comma") << "192,168" << "192168" << 3;
    QTest::newRow("blank at the start") << " 10.0.0.1" << "10.0.0.1" << 0;
    // U+0663 is a digit to QChar::isDigit, so the filter has to test for ASCII digits to pass this
    // row.
    QTest::newRow("digit of another script is foreign") << QString::fromUtf8("1\u0663") << "1" << 1;
    // -1 means that nothing was removed and the text is unchanged.
    QTest::newRow("clean text stays") << "192.168.178.0" << "192.168.178.0" << -1;
    QTest::newRow("empty") << "" << "" << -1;
}

void TstControllerFenster::ipFilter()
{
    QFETCH(QString, vorher);
    QFETCH(QString, nachher);
    QFETCH(int, stelle);
    QString text = vorher;
    // The call edits text in place and returns the index of the removed character, so it has to
    // run before text is compared.
    QCOMPARE(int(entferneErstesFremdzeichen(text)), stelle);
    QCOMPARE(text, nachher);
}

void TstControllerFenster::schreiben_data()
{
    QTest::addColumn<QString>("schnittstelle");
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<bool>("udp");
    QTest::addColumn<QString>("port");      // "-" = key left as it was
    QTest::addColumn<QString>("protokoll"); // "-" = key left as it was
    QTest::newRow("TCP with an interface") << "COM4" << true << false << "COM4" << "TCP";
    QTest::newRow("UDP") << "ETHERNET" << false << true << "ETHERNET" << "UDP";
    QTest::newRow("nothing selected, no protocol") << "" << false << false << "-" << "-";
}

void TstControllerFenster::schreiben()
{
    QFETCH(QString, schnittstelle);
    QFETCH(bool, tcp);
    QFETCH(bool, udp);
    IniDatei ini;
    // Both keys start as "-", so a key left alone reads "-", while a key that went missing would
    // read the default "?".
    ini.ladeText(QStringLiteral("[SETTING]\nPORT=-\nProtokoll=-\n"));
    ControllerEinstellungen e;
    e.schnittstelle = schnittstelle;
    e.ipAdresse = QStringLiteral("10.1.2.3");
    e.port = 4711;
    e.tcp = tcp;
    e.udp = udp;
    e.schreibe(ini);
    // QTEST compares with the column of that name in the current row.
    QTEST(ini.leseText("SETTING", "PORT", "?"), "port");
    QTEST(ini.leseText("SETTING", "Protokoll", "?"), "protokoll");
    QCOMPARE(ini.leseText("SETTING", "EthernetIPAddress", "?"), QStringLiteral("10.1.2.3"));
    QCOMPARE(ini.leseText("SETTING", "EthernetPort", "?"), QStringLiteral("4711"));
    // The subnet isn't part of these settings, so writing them must not create its key.
    QVERIFY(!ini.hatSchluessel("SETTING", "EthernetSubnet"));
}

// Creates the parent folders first, since exe/Dateien doesn't exist yet. The QFile destructor
// closes and flushes the file, so the content is on disk when the caller goes on.
static void schreibeDatei(const QString &pfad, const QByteArray &inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

void TstControllerFenster::speichernBehaeltFremdeSchluessel_data()
{
    QTest::addColumn<QByteArray>("eigene");   // file in the data folder, empty = none
    QTest::addColumn<QByteArray>("mitgeliefert"); // shipped copy, empty = none
    QTest::addColumn<QString>("bleibt");      // section/key/value expected afterwards
    QTest::newRow("existing file keeps its other keys")
        << QByteArray("[PrgFenster]\nleft=5\n[SETTING]\nEthernetSubnet=255.0.0.0\nPORT=ETHERNET\n")
        << QByteArray("[Update]\nHost=shipped\n") << "PrgFenster/left/5";
    QTest::newRow("first save starts from the shipped copy")
        << QByteArray() << QByteArray("[Update]\nHost=updates.example\n") << "Update/Host/updates.example";
    QTest::newRow("nothing there: the window's keys only") << QByteArray() << QByteArray() << "";
}

void TstControllerFenster::speichernBehaeltFremdeSchluessel()
{
    QFETCH(QByteArray, eigene);
    QFETCH(QByteArray, mitgeliefert);
    QFETCH(QString, bleibt);
    QTemporaryDir tmp;
    const QString intern = tmp.path() + "/intern/";
    const QString exe = tmp.path() + "/exe/";
    // The save refuses a missing data folder, so this one has to exist even in the row without
    // files.
    QDir().mkpath(intern);
    if (!eigene.isEmpty())
        schreibeDatei(intern + "VisuSetup.ini", eigene);
    if (!mitgeliefert.isEmpty())
        schreibeDatei(exe + "Dateien/VisuSetup.ini", mitgeliefert);

    // tcp and udp keep their defaults; the Protokoll value TCP expected below comes from them.
    ControllerEinstellungen e;
    e.schnittstelle = QStringLiteral("COM3");
    e.ipAdresse = QStringLiteral("10.0.0.9");
    QCOMPARE(speichereControllerEinstellungen(intern, exe, e), SpeicherErgebnis::Gespeichert);

    IniDatei ini(intern + "VisuSetup.ini");
    QVERIFY(ini.gelesen());
    QCOMPARE(ini.leseText("SETTING", "PORT", ""), QStringLiteral("COM3"));
    QCOMPARE(ini.leseText("SETTING", "EthernetIPAddress", ""), QStringLiteral("10.0.0.9"));
    QCOMPARE(ini.leseText("SETTING", "Protokoll", ""), QStringLiteral("TCP"));
    if (!bleibt.isEmpty()) {
        // "PrgFenster/left/5" gives section PrgFenster, key left and value 5, so no part may
        // contain a slash itself.
        const QStringList t = bleibt.split('/');
        QCOMPARE(ini.leseText(t[0], t[1], "?"), t[2]);
    } else {
        QCOMPARE(ini.sektionen(), QStringList{"SETTING"});
    }
    // This key sits in the same section as the written ones, which shows that SETTING is updated
    // key by key and not replaced.
    if (!eigene.isEmpty())
        QCOMPARE(ini.leseText("SETTING", "EthernetSubnet", ""), QStringLiteral("255.0.0.0"));
    if (!mitgeliefert.isEmpty()) // the shipped copy itself is never written
        QVERIFY(!IniDatei(exe + "Dateien/VisuSetup.ini").hatSektion("SETTING"));
}

void TstControllerFenster::speichernOhneOrdnerOderLesbareDatei()
{
    QTemporaryDir tmp;
    const ControllerEinstellungen e;
    QCOMPARE(speichereControllerEinstellungen(QString(), QString(), e), SpeicherErgebnis::OrdnerFehlt);
    QCOMPARE(speichereControllerEinstellungen(tmp.path() + "/fehlt/", QString(), e), SpeicherErgebnis::OrdnerFehlt);
    // A missing folder is reported, not created.
    QVERIFY(!QFileInfo::exists(tmp.path() + "/fehlt"));

    // A VisuSetup.ini that cannot be read counts as a failure and stays as it is.
    QVERIFY(QDir(tmp.path()).mkpath("VisuSetup.ini"));
    // A directory with the file's name can't be opened as a file, even by a user whom permission
    // bits would not stop.
    QCOMPARE(speichereControllerEinstellungen(tmp.path() + "/", QString(), e), SpeicherErgebnis::Fehlgeschlagen);
    QVERIFY(QFileInfo(tmp.path() + "/VisuSetup.ini").isDir());
}

QTEST_GUILESS_MAIN(TstControllerFenster)
#include "tst_controllerfenster.moc"
