#include "core/logic/IniDatei.h"
#include "core/logic/OwdTabellen.h"
#include "core/logic/Meldungsfenster.h"
#include "link/logic/ControllerFensterUmgebung.h"
#include "link/ui/TForm6.h"
#include "widgets/TForm7.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace velquor;

namespace {

struct Aufzeichnung : ControllerFensterUmgebung {
    QStringList gesendet;
    int connects = 0;
    QStringList geraete;
    QStringList gewaehlt;
    std::function<void(const QString &)> beimSenden;
    void SchnittstellenweicheSenden(const QString &text) override
    {
        gesendet << text;
        if (beimSenden)
            beimSenden(text);
    }
    void verbindenUmschalten() override { ++connects; }
    QStringList zusaetzlicheSchnittstellen() override { return geraete; }
    void schnittstelleGewaehlt(const QString &name) override { gewaehlt << name; }
};

struct Meldungen : Meldungsfenster {
    int meldung(const QString &, const QString &, int) override { return KnopfOk; }
    QStringList gezeigt;
    void systemMeldung(const QString &caption, const QString &text) override { gezeigt << caption + '|' + text; }
};

// A controller window on its own folders in a temporary directory.
struct Aufbau {
    QTemporaryDir tmp;
    OwdTabellen t;
    Aufzeichnung umgebung;
    Meldungen meldungen;
    TForm6 f{t};
    Aufbau()
    {
        t.PfadEXE = tmp.path() + "/exe/";
        t.PfadDateienIntern = tmp.path() + "/intern/";
        QDir().mkpath(t.PfadEXE);
        QDir().mkpath(t.PfadDateienIntern);
        f.setUmgebung(&umgebung);
        f.setSystemMeldung(&meldungen);
    }
    template <typename W> W *w(const char *name) { return f.findChild<W *>(name); }
    QString ini() const { return t.PfadDateienIntern + "VisuSetup.ini"; }
};

QStringList eintraege(QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

void schreibeDatei(const QString &pfad, const QByteArray &inhalt, bool ausfuehrbar = false)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
    if (ausfuehrbar)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

} // namespace

class TstTForm6 : public QObject {
    Q_OBJECT
private slots:
    void aufbau();
    void refresh_data();
    void refresh();
    void schnittstelleSchaltetEthernetFelder();
    void ipFilterBeimLoslassen();
    void knoepfe();
    void schliessenSpeichert();
    void schreibfehlerWirdGemeldet();
    void fokusverlustSchliesst();
    void konfigurationswerkzeug();
};

void TstTForm6::aufbau()
{
    Aufbau a;
    QCOMPARE(a.f.windowTitle(), QStringLiteral("CONTROLLER"));
    QCOMPARE(a.f.size(), QSize(656, 270));
    QCOMPARE(eintraege(a.w<QComboBox>("ComboBox1")), QStringList{"ETHERNET"});
    QCOMPARE(a.f.ipAdresse(), QStringLiteral("192.168.178.0"));
    QCOMPARE(a.f.port(), 5000);
    QVERIFY(!a.f.tcpGewaehlt());
    QVERIFY(!a.w<QRadioButton>("RadioButton2")->isEnabled());
    QCOMPARE(a.w<QSpinBox>("NumberBox1")->maximum(), 65535);
    QCOMPARE(a.w<QSpinBox>("SpinBox1")->maximum(), 240);
    for (const char *n : {"Text17", "Text19", "Text21", "Text22"})
        QCOMPARE(a.w<QLabel>(n)->text(), QStringLiteral("---"));
    for (const char *n : {"Rectangle5", "Rectangle6", "GroupBox3", "GroupBox2", "Text31", "Edit1",
                          "Button1", "Button2", "Button9", "Button10", "Button11", "Button12", "Button13"})
        QVERIFY2(a.f.findChild<QWidget *>(n), n);

    a.f.setIpAdresse("10.0.0.5");
    a.f.setPort(70000); // beyond the box: shown as its maximum
    a.f.setSubnet("255.255.0.0");
    a.f.setProtokoll(false, true);
    QCOMPARE(a.f.ipAdresse(), QStringLiteral("10.0.0.5"));
    QCOMPARE(a.f.port(), 65535);
    QCOMPARE(a.w<QLabel>("Text31")->text(), QStringLiteral("255.255.0.0"));
    QVERIFY(a.w<QRadioButton>("RadioButton2")->isChecked());
    QVERIFY(!a.f.tcpGewaehlt());
}

void TstTForm6::refresh_data()
{
    QTest::addColumn<QString>("schnittstelle");
    QTest::addColumn<QStringList>("geraete");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QStringList>("liste");
    QTest::addColumn<QString>("ausgewaehlt");
    QTest::addColumn<bool>("aufgeklappt");
    QTest::addColumn<int>("tagDanach");

    QTest::newRow("start: COM4 selected, list stays closed")
        << "COM4" << QStringList{"COM3", "COM4"} << 1 << QStringList{"ETHERNET", "COM3", "COM4"} << "COM4"
        << false << 0;
    QTest::newRow("click: COM1 is found in COM12, opens with nothing selected")
        << "COM1" << QStringList{"COM12"} << 0 << QStringList{"ETHERNET", "COM12"} << "" << true << 0;
    QTest::newRow("click: ETHERNET selected and opened")
        << "ETHERNET" << QStringList{"COM3"} << 0 << QStringList{"ETHERNET", "COM3"} << "ETHERNET" << true << 0;
    QTest::newRow("only names beginning with COM")
        << "COM3" << QStringList{"ttyUSB0", "COM3", "LPT1"} << 1 << QStringList{"ETHERNET", "COM3"} << "COM3"
        << false << 0;
    QTest::newRow("unknown interface: nothing selected, marker kept")
        << "COM9" << QStringList{"COM3"} << 1 << QStringList{"ETHERNET", "COM3"} << "" << false << 1;
    QTest::newRow("no interface stored") << "" << QStringList{} << 0 << QStringList{"ETHERNET"} << "" << false << 0;
}

void TstTForm6::refresh()
{
    QFETCH(QString, schnittstelle);
    QFETCH(QStringList, geraete);
    QFETCH(int, tag);
    QFETCH(QString, ausgewaehlt);
    Aufbau a;
    a.f.setSchnittstelle(schnittstelle);
    a.umgebung.geraete = geraete;
    a.f.show();
    auto *combo = a.w<QComboBox>("ComboBox1");
    a.f.setButton12Tag(tag);
    a.f.Button12Click();
    QTEST(eintraege(combo), "liste");
    QCOMPARE(a.f.ausgewaehlteSchnittstelle(), ausgewaehlt);
    QTEST(combo->view()->isVisible(), "aufgeklappt");
    QTEST(a.f.button12Tag(), "tagDanach");
    QCOMPARE(a.f.schnittstelle(), schnittstelle); // refilling never changes the wanted name
    combo->hidePopup();
}

void TstTForm6::schnittstelleSchaltetEthernetFelder()
{
    Aufbau a;
    a.umgebung.geraete = {"COM3"};
    a.f.Button12Click();
    auto *combo = a.w<QComboBox>("ComboBox1");
    const QList<QWidget *> ethernetFelder{a.w<QWidget>("Edit1"), a.w<QWidget>("NumberBox1"),
        a.w<QWidget>("Button13"), a.w<QWidget>("RadioButton1"), a.w<QWidget>("Text31"),
        a.w<QWidget>("Button11")};

    combo->setCurrentIndex(1);
    QCOMPARE(a.f.schnittstelle(), QStringLiteral("COM3"));
    for (QWidget *w : ethernetFelder)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(a.w<QWidget>("Button2")->isEnabled()); // CONNECT works for a serial port too

    combo->setCurrentIndex(0);
    QCOMPARE(a.f.schnittstelle(), QStringLiteral("ETHERNET"));
    for (QWidget *w : ethernetFelder)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(!a.w<QWidget>("RadioButton2")->isEnabled());
    QCOMPARE(a.umgebung.gewaehlt, (QStringList{"COM3", "ETHERNET"}));

    a.f.setKommunikationAktiv(false);
    QVERIFY(!a.w<QGroupBox>("GroupBox3")->isEnabled());
    a.f.setKommunikationAktiv(true);
    QVERIFY(a.w<QGroupBox>("GroupBox3")->isEnabled());
}

void TstTForm6::ipFilterBeimLoslassen()
{
    Aufbau a;
    auto *edit = a.w<QLineEdit>("Edit1");
    edit->clear();
    QTest::keyClicks(edit, "192.168.a");
    QCOMPARE(edit->text(), QStringLiteral("192.168."));

    // A slip in the middle goes, and the cursor stays where the user was typing.
    edit->setText("192168");
    edit->setCursorPosition(3);
    QTest::keyClicks(edit, "x");
    QCOMPARE(edit->text(), QStringLiteral("192168"));
    QCOMPARE(edit->cursorPosition(), 3);
    QTest::keyClicks(edit, ".");
    QCOMPARE(edit->text(), QStringLiteral("192.168"));
}

void TstTForm6::knoepfe()
{
    Aufbau a;
    a.w<QSpinBox>("NumberBox1")->setValue(1234);
    a.w<QPushButton>("Button13")->click();
    QCOMPARE(a.f.port(), 5000);

    a.w<QSpinBox>("SpinBox1")->setValue(12);
    a.w<QPushButton>("Button9")->click();
    a.w<QPushButton>("Button2")->click();
    QCOMPARE(a.umgebung.connects, 1);

    a.f.setzeArtikelnummer("1234567890");
    a.f.setzeSeriennummer("12.34.56");
    a.f.setzeFirmware("1.2");
    a.f.setzeHardware("HW3");
    a.f.setzeControllerNr(7);
    QCOMPARE(a.w<QLabel>("Text19")->text(), QStringLiteral("12.34.56"));
    a.w<QPushButton>("Button10")->click();
    QCOMPARE(a.umgebung.gesendet, (QStringList{"set,sys,contno,12", "get,sys,info"}));
    for (const char *n : {"Text17", "Text19", "Text21", "Text22"})
        QCOMPARE(a.w<QLabel>(n)->text(), QStringLiteral("-"));
    QCOMPARE(a.w<QSpinBox>("SpinBox1")->value(), 1);
}

void TstTForm6::schliessenSpeichert()
{
    Aufbau a;
    schreibeDatei(a.ini(), "[PrgFenster]\r\nleft=5\r\n[SETTING]\r\nPORT=ETHERNET\r\nEthernetSubnet=255.0.0.0\r\n"
                           "Protokoll=UDP\r\n[Update]\r\nHost=updates.example\r\n");
    a.umgebung.geraete = {"COM3"};
    a.f.Button12Click();
    a.w<QComboBox>("ComboBox1")->setCurrentIndex(1);
    a.f.setIpAdresse("10.0.0.9");
    a.f.setPort(4999);
    a.f.setProtokoll(true, false);
    a.f.show();
    a.w<QPushButton>("Button1")->click();
    QVERIFY(!a.f.isVisible());
    QVERIFY(a.meldungen.gezeigt.isEmpty());

    IniDatei ini(a.ini());
    QCOMPARE(ini.leseText("SETTING", "PORT", ""), QStringLiteral("COM3"));
    QCOMPARE(ini.leseText("SETTING", "EthernetIPAddress", ""), QStringLiteral("10.0.0.9"));
    QCOMPARE(ini.leseText("SETTING", "EthernetPort", ""), QStringLiteral("4999"));
    QCOMPARE(ini.leseText("SETTING", "Protokoll", ""), QStringLiteral("TCP"));
    QCOMPARE(ini.leseText("SETTING", "EthernetSubnet", ""), QStringLiteral("255.0.0.0"));
    QCOMPARE(ini.leseText("PrgFenster", "left", ""), QStringLiteral("5"));
    QCOMPARE(ini.leseText("Update", "Host", ""), QStringLiteral("updates.example"));
}

void TstTForm6::schreibfehlerWirdGemeldet()
{
    Aufbau a;
    QVERIFY(QDir().mkpath(a.ini())); // a folder where the file should be: it cannot be written
    a.f.show();
    a.f.close();
    QVERIFY(!a.f.isVisible());
    QCOMPARE(a.meldungen.gezeigt,
             QStringList{"INFORMATION 6|ERROR WRITING \n\r\"" + a.t.PfadDateienIntern + "\""});

    // Without the folder nothing is written and nothing is reported.
    Aufbau b;
    QVERIFY(QDir(b.t.PfadDateienIntern).removeRecursively());
    b.f.show();
    b.f.close();
    QVERIFY(b.meldungen.gezeigt.isEmpty());
    QVERIFY(!QFileInfo::exists(b.t.PfadDateienIntern));
}

void TstTForm6::fokusverlustSchliesst()
{
    Aufbau a;
    QWidget haupt;
    haupt.setGeometry(50, 50, 805, 452);
    haupt.show();
    a.f.setHauptfenster(&haupt);
    a.f.show();
    a.f.activateWindow();
    if (!QTest::qWaitForWindowActive(&a.f))
        QSKIP("the platform does not activate windows");
    const QPoint versatz = a.f.frameGeometry().center() - haupt.frameGeometry().center();
    QVERIFY2(versatz.manhattanLength() <= 2, "centred on the main window");

    // Its own drop-down list does not take the focus away.
    a.f.setSchnittstelle("ETHERNET");
    a.w<QPushButton>("Button12")->click();
    QVERIFY(a.w<QComboBox>("ComboBox1")->view()->isVisible());
    QCoreApplication::processEvents();
    QVERIFY(a.f.isVisible());
    a.w<QComboBox>("ComboBox1")->hidePopup();

    // LOAD INFORMATION without a link: the message window takes the focus, this one closes and
    // has saved its settings by the time the message is answered.
    TForm7 meldung;
    bool warGeschlossen = false;
    a.umgebung.beimSenden = [&](const QString &) {
        QTimer::singleShot(0, &meldung, [&] {
            (void)QTest::qWaitFor([&] { return !a.f.isVisible(); });
            warGeschlossen = !a.f.isVisible() && QFileInfo::exists(a.ini());
            meldung.findChild<QPushButton *>("Button1")->click();
        });
        meldung.MyShow("INFORMATION[1]", "PLEASE CONNECT TO CONTROLLER.", 1);
    };
    a.w<QPushButton>("Button10")->click();
    QVERIFY(warGeschlossen);
    QVERIFY(!a.f.isVisible());
}

void TstTForm6::konfigurationswerkzeug()
{
    Aufbau a;
    auto *knopf = a.w<QPushButton>("Button11");
    knopf->click(); // no tool in the program folder: nothing happens

    schreibeDatei(a.tmp.path() + "/fremd", "#!/bin/sh\ntouch falsch\n", true);
    a.f.setKonfigurationswerkzeug("../fremd"); // only a plain name in the program folder counts
    knopf->click();

    schreibeDatei(a.t.PfadEXE + "Werkzeug", "#!/bin/sh\ntouch gestartet\n", true);
    a.f.setKonfigurationswerkzeug("Werkzeug");
    knopf->click();
    QTRY_VERIFY(QFileInfo::exists(a.t.PfadEXE + "gestartet")); // started in the program folder
    QVERIFY(!QFileInfo::exists(a.t.PfadEXE + "falsch"));
}

QTEST_MAIN(TstTForm6)
#include "tst_tform6.moc"
