#include "core/logic/IniDatei.h"
#include "core/logic/Ordner.h"
#include "core/logic/VisuSetup.h"
#include "support/Dateien.h"

#include <QtTest>
#include <unistd.h>

using namespace velquor;
using testhilfe::lies;
using testhilfe::schreibe;

class TstVisuSetup : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    Ordner m_o;
private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        m_o = Ordner::bestimme(m_dir.filePath("prog"), m_dir.filePath("docs"));
        QDir().mkpath(m_o.PfadEXE + "Dateien");
        QVERIFY(m_o.anlegen());
    }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void ordner()
    {
        QCOMPARE(m_o.PfadDateien, m_dir.filePath("docs") + "/ORLIX-Automation/");
        QCOMPARE(m_o.PfadDateienIntern, m_dir.filePath("docs") + "/ORLIX-Automation/InternDashboard/");
        QVERIFY(QDir(m_o.PfadDateienIntern).exists());
        qputenv("VELQUOR_DATA_DIR", m_dir.filePath("env").toUtf8());
        QCOMPARE(Ordner::datenOrdner(QString()), m_dir.filePath("env"));
        QCOMPARE(Ordner::datenOrdner(m_dir.filePath("cli")), m_dir.filePath("cli"));
        qunsetenv("VELQUOR_DATA_DIR");
    }

    void keineDateiGibtVorgaben()
    {
        const VisuSetup v = VisuSetup::lese(VisuSetup::lesePfad(m_o.PfadDateienIntern, m_o.PfadEXE));
        QVERIFY(!v.geometrieAnwenden());
        QCOMPARE(v.FaktorX, 1.0);
        QCOMPARE(v.FaktorY, 1.0);
        QCOMPARE(VisuSetup::farbe(v.Startfarbe), 0xFF60A643u);
        QCOMPARE(VisuSetup::farbe(v.Endfarbe), 0xFF60A643u);
        QCOMPARE(v.setting.ipAdresse, QString("192.168.178.000"));
        QCOMPARE(v.setting.port, 5000);
        QVERIFY(v.setting.tcp);
        QVERIFY(!v.setting.udp);
        QVERIFY(!v.AktiviertX);
        QVERIFY(v.setting.internetHost.isEmpty());
    }

    void randfaelle_data()
    {
        QTest::addColumn<QByteArray>("datei");
        QTest::addColumn<QString>("feld");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("FaktorX 0 becomes 1") << QByteArray("[PrgFenster]\nFaktorX=0\n") << "FaktorX" << "1";
        QTest::newRow("bad colour is opaque white") << QByteArray("[Hintergrundfarbe]\nStartfarbe=xyz\n") << "Start" << "ffffffff";
        QTest::newRow("colour in dollar hex") << QByteArray("[Hintergrundfarbe]\nStartfarbe=$102030\n") << "Start" << "ff102030";
        QTest::newRow("width 0 keeps the designed geometry") << QByteArray("[PrgFenster]\nleft=5\ntop=5\nwidth=0\nheight=300\n") << "geo" << "0";
        QTest::newRow("width and height apply it") << QByteArray("[PrgFenster]\nwidth=900\nheight=500\n") << "geo" << "1";
        QTest::newRow("UDP checks UDP only") << QByteArray("[SETTING]\nProtokoll=UDP\n") << "proto" << "udp";
        QTest::newRow("unknown protocol checks neither") << QByteArray("[SETTING]\nProtokoll=XYZ\n") << "proto" << "";
        QTest::newRow("half-written file") << QByteArray("[PrgFenster]\nFaktorX=2\n[SETT") << "FaktorX" << "2";
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[\x01=\x02\n", 8) << "FaktorX" << "1";
    }

    void randfaelle()
    {
        QFETCH(QByteArray, datei);
        QFETCH(QString, feld);
        QFETCH(QString, erwartet);
        schreibe(m_o.PfadDateienIntern + "VisuSetup.ini", datei);
        const VisuSetup v = VisuSetup::lese(VisuSetup::lesePfad(m_o.PfadDateienIntern, m_o.PfadEXE));
        QString ist;
        if (feld == "FaktorX")
            ist = QString::number(v.FaktorX);
        else if (feld == "Start")
            ist = QString::number(VisuSetup::farbe(v.Startfarbe), 16);
        else if (feld == "geo")
            ist = v.geometrieAnwenden() ? "1" : "0";
        else if (feld == "proto")
            ist = v.setting.udp ? "udp" : v.setting.tcp ? "tcp" : "";
        QCOMPARE(ist, erwartet);
    }

    void mitgelieferteDateiUndSpeichernImDatenordner()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        schreibe(m_o.PfadEXE + "Dateien/VisuSetup.ini",
                 "[PrgFenster]\nFaktorX=1,5\n[SETTING]\nEthernetIPAddress=10.0.0.7\n[Update]\nFolder=/update\n");
        QCOMPARE(VisuSetup::lesePfad(m_o.PfadDateienIntern, m_o.PfadEXE), m_o.PfadEXE + "Dateien/VisuSetup.ini");
        const VisuSetup v = VisuSetup::lese(VisuSetup::lesePfad(m_o.PfadDateienIntern, m_o.PfadEXE));
        QCOMPARE(v.FaktorX, 1.5);

        VisuSetupSicherung s;
        s.left = 10; s.top = 20; s.width = 800; s.height = 480;
        s.FaktorX = 1.5; s.AktiviertX = 640.5;
        s.Startfarbe = v.Startfarbe; s.Endfarbe = "xyz";
        s.PORT = QStringLiteral("ETHERNET");
        QVERIFY(speichereVisuSetup(m_o.PfadDateienIntern, m_o.PfadEXE, s));
        QCOMPARE(VisuSetup::lesePfad(m_o.PfadDateienIntern, m_o.PfadEXE), m_o.PfadDateienIntern + "VisuSetup.ini");
        const IniDatei ini(m_o.PfadDateienIntern + "VisuSetup.ini");
        QCOMPARE(ini.leseText("PrgFenster", "AktiviertX", ""), QString("640,5"));
        QCOMPARE(ini.leseText("Hintergrundfarbe", "Endfarbe", ""), QString("xyz")); // kept as read
        QCOMPARE(ini.leseText("SETTING", "EthernetIPAddress", ""), QString("10.0.0.7"));
        QCOMPARE(ini.leseText("Update", "Folder", ""), QString("/update"));
        QCOMPARE(ini.leseInt("PrgFenster", "width", 0), 800);
    }

    void maximiertBehaeltGeometrie()
    {
        schreibe(m_o.PfadDateienIntern + "VisuSetup.ini", "[PrgFenster]\nleft=1\nwidth=700\nheight=400\n[SETTING]\nPORT=COM3\n");
        VisuSetupSicherung s;
        s.zustand = VisuSetupSicherung::Fensterzustand::Maximiert;
        s.width = 1900;
        QVERIFY(speichereVisuSetup(m_o.PfadDateienIntern, m_o.PfadEXE, s)); // no PORT: kept
        const VisuSetup v = VisuSetup::lese(m_o.PfadDateienIntern + "VisuSetup.ini");
        QVERIFY(v.maximized);
        QCOMPARE(v.width, 700);
        QCOMPARE(v.setting.schnittstelle, QString("COM3"));
    }

    void beschaedigteDatei_data()
    {
        // The file whose settings are in effect, the file read again, what the check says.
        QTest::addColumn<QByteArray>("inKraft");
        QTest::addColumn<QByteArray>("neu");
        QTest::addColumn<QString>("grund");
        const QByteArray gut = "[SETTING]\r\nPORT=ETHERNET\r\nEthernetIPAddress=10.0.0.7\r\nEthernetPort=5000\r\n"
                               "[Health]\r\nPowerOnJump=2.5\r\n";
        QTest::newRow("binary") << gut << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR[SETTING]", 25) << "binary content";
        QTest::newRow("zero bytes") << gut << QByteArray(512, '\0') << "binary content";
        QTest::newRow("text without a section") << gut << QByteArray("hello\nthis is no settings file\n")
                                                << "none of the sections";
        QTest::newRow("cut to nothing") << gut << QByteArray() << "none of the sections";
        QTest::newRow("only another program's section") << gut << QByteArray("[Fonts]\nSize=12\n") << "none of the sections";
        QTest::newRow("a port from the file no longer a number")
            << gut << QByteArray("[SETTING]\r\nEthernetPort=50x0\r\n") << "[SETTING] EthernetPort=50x0 is not a number";
        QTest::newRow("a decimal from the file no longer a number")
            << gut << QByteArray("[SETTING]\r\nEthernetPort=5000\r\n[Health]\r\nPowerOnJump=zwei\r\n")
            << "[Health] PowerOnJump=zwei is not a number";
        // Applied: edits, keys taken out, a number that was the default already, other encodings.
        QTest::newRow("port changed") << gut << QByteArray("[SETTING]\r\nEthernetPort=6000\r\n") << "";
        QTest::newRow("key taken out") << gut << QByteArray("[SETTING]\r\nPORT=ETHERNET\r\n") << "";
        QTest::newRow("never a number") << QByteArray("[SETTING]\nEthernetPort=x\n") << QByteArray("[SETTING]\nEthernetPort=y\n") << "";
        QTest::newRow("names in other case") << gut << QByteArray("[setting]\nethernetport=5001\n") << "";
        QTest::newRow("byte-order mark and comments")
            << gut << QByteArray("\xEF\xBB\xBF; the house\r\n[MQTT]\r\nHost=broker\r\n") << "";
        QTest::newRow("UTF-16") << gut << QByteArray("\xFF\xFE[\0S\0E\0T\0T\0I\0N\0G\0]\0\n\0", 22) << "";
    }
    void beschaedigteDatei()
    {
        QFETCH(QByteArray, inKraft);
        QFETCH(QByteArray, neu);
        QFETCH(QString, grund);
        const QString pfad = m_o.PfadDateienIntern + "VisuSetup.ini";
        schreibe(pfad, inKraft);
        const IniDatei alt(pfad);
        SettingEinstellungen::lese(alt);
        alt.leseFloat("Health", "PowerOnJump", 10.0);
        schreibe(pfad, neu);
        const QString ist = VisuSetup::beschaedigt(IniDatei(pfad), alt.geleseneZahlen());
        if (grund.isEmpty())
            QCOMPARE(ist, QString());
        else
            QVERIFY2(ist.contains(grund), qPrintable(ist));
        // At the start nothing is in effect: a damaged file is reported all the same.
        QCOMPARE(VisuSetup::beschaedigt(IniDatei(pfad), {}).isEmpty(), grund.isEmpty() || grund.contains("number"));
    }

    void unlesbareDateiIstBeschaedigt()
    {
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        const QString pfad = m_o.PfadDateienIntern + "VisuSetup.ini";
        schreibe(pfad, "[SETTING]\nEthernetPort=5000\n");
        QVERIFY(QFile::setPermissions(pfad, QFile::Permissions()));
        QCOMPARE(VisuSetup::beschaedigt(IniDatei(pfad), {}), QString("the file cannot be read"));
        // A file that is not there is not damaged: its settings are the defaults.
        QCOMPARE(VisuSetup::beschaedigt(IniDatei(pfad + "x"), {}), QString());
    }

    void geheimnisNurFuerDenBesitzer_data()
    {
        QTest::addColumn<QByteArray>("abschnitt");
        QTest::addColumn<bool>("geheim");
        QTest::newRow("ntfy token") << QByteArray("[Alerts]\nNtfyToken=tk_1\n") << true;
        QTest::newRow("mail password") << QByteArray("[Alerts]\nSmtpPassword=pw\n") << true;
        QTest::newRow("broker password") << QByteArray("[MQTT]\nHost=h\nPassword=pw\n") << true;
        QTest::newRow("web password") << QByteArray("[Web]\nListen=127.0.0.1:8080\nPassword=pw\n") << true;
        QTest::newRow("update password") << QByteArray("[Update]\nPassword=pw\n") << true;
        QTest::newRow("no secret") << QByteArray("[MQTT]\nHost=h\nPassword=\n[Alerts]\nNtfyUrl=https://n/t\n") << false;
    }
    void geheimnisNurFuerDenBesitzer()
    {
        QFETCH(QByteArray, abschnitt);
        QFETCH(bool, geheim);
        const QString pfad = m_o.PfadDateienIntern + "VisuSetup.ini";
        const QFile::Permissions offen = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions fremde = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        const auto fremdLesbar = [&] { return bool(QFile::permissions(pfad) & fremde); };

        // Written by hand, 0644: the program reading it makes it the owner's.
        schreibe(pfad, "[SETTING]\nPORT=ETHERNET\n" + abschnitt);
        QVERIFY(QFile::setPermissions(pfad, offen));
        QVERIFY(VisuSetup::schuetzen(IniDatei(pfad)));
        QCOMPARE(fremdLesbar(), !geheim);

        // Every writer: the end of the run, a window saving its section.
        QVERIFY(QFile::setPermissions(pfad, offen));
        QVERIFY(speichereVisuSetup(m_o.PfadDateienIntern, m_o.PfadEXE, VisuSetupSicherung()));
        QCOMPARE(fremdLesbar(), !geheim);
        QVERIFY(QFile::setPermissions(pfad, offen));
        QCOMPARE(aendereVisuSetup(m_o.PfadDateienIntern, m_o.PfadEXE, [](IniDatei &ini) { ini.schreibeInt("Health", "AlarmDelay", 5); }),
                 VisuSetupAenderung::Gespeichert);
        QCOMPARE(fremdLesbar(), !geheim);
        QVERIFY(lies(pfad).contains(abschnitt.split('\n').value(1))); // the secret is still there

        // A new file is never readable by others, not even for a moment: the rights are set
        // before it takes its place.
        QVERIFY(QFile::remove(pfad));
        schreibe(m_o.PfadEXE + "Dateien/VisuSetup.ini", abschnitt);
        QCOMPARE(aendereVisuSetup(m_o.PfadDateienIntern, m_o.PfadEXE, [](IniDatei &) {}), VisuSetupAenderung::Gespeichert);
        if (geheim)
            QCOMPARE(QFile::permissions(pfad) & fremde, QFile::Permissions());
    }

    void schreibfehlerWirdGemeldet()
    {
        QVERIFY(QDir(m_o.PfadDateienIntern).mkdir("VisuSetup.ini")); // cannot be replaced
        QVERIFY(!speichereVisuSetup(m_o.PfadDateienIntern, m_o.PfadEXE, VisuSetupSicherung()));
        // Without the folder nothing is written and nothing is reported.
        QVERIFY(speichereVisuSetup(m_dir.filePath("gibtsnicht/"), m_o.PfadEXE, VisuSetupSicherung()));
    }
};

QTEST_GUILESS_MAIN(TstVisuSetup)
#include "tst_visusetup.moc"
