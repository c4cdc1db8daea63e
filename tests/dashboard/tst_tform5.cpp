// The dashboard settings window offscreen: which file it reads (the controller's, else the shipped
// default, else a message), what it writes and when, its reactions on the layout, LOAD DASHBOARD
// DEFAULT SETTING with the real loader, closing on focus loss.

#include "catalogue/logic/Produktliste.h"
#include "core/logic/IniDatei.h"
#include "core/logic/Meldungsfenster.h"
#include "dashboard/ui/TForm4.h"
#include "dashboard/logic/Anordnung.h"
#include "dashboard/ui/TForm5.h"
#include "support/Dateien.h"

#include "support/KonfigProtokoll.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;

namespace {
// Encodes the text as UTF-8 before handing it on; the call is qualified because an unqualified one
// would find this function again.
void schreibe(const QString &pfad, const QString &inhalt)
{
    testhilfe::schreibe(pfad, inhalt.toUtf8());
}
} // namespace

// The tests share these members, and init rebuilds them before each one. A test prepares its files
// first and calls fenster() afterwards, because building the window already reads the settings;
// ReadIniEinstellungen repeats that read when a file changes later.
class TstTForm5 : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<OwdTabellen> m_t;
    // The window works on this object itself, so a test finds here what a click or a file has set.
    DashboardEinstellungen m_e;
    testhilfe::KonfigProtokoll m_p;
    // Last size the window handed over as the reference; the invalid QSizeF() means that none has
    // come yet.
    QSizeF m_referenz;
    Layoutzustand m_layout; // the dashboard layout's scale and delay

    // The 42 is the ControllerSerienNr that init sets; the two must match, or the tests look at a
    // different file from the window.
    QString eigene() const { return m_dir->path() + "/intern/Dashboard42.ini"; }
    QString vorgabe() const { return m_dir->path() + "/exe/Dateien/Dashboard.ini"; }

    // Builds the window with hooks that only log or store, so a test sees each reaction without a
    // real dashboard behind it.
    std::unique_ptr<TForm5> fenster()
    {
        auto f = std::make_unique<TForm5>(*m_t, m_e, m_p);
        // When a settings write is asked of the log, it calls back into this window so that the
        // file really changes. The plain pointer stays good when the unique_ptr is returned, but
        // only as long as the window lives.
        m_p.beiWriteIniEinstellungen = [form5 = f.get()] { form5->WriteIniEinstellungen(); };
        TForm5::Anbindung a;
        a.FramesAktualisieren = [this] { m_p.aufrufe << "FramesAktualisieren"; };
        a.AlleFramesLoeschen = [this] { m_p.aufrufe << "AlleFramesLoeschen"; };
        a.flaeche = [] { return QSizeF(1000, 640); };
        a.referenzgroesse = [this](QSizeF s) { m_referenz = s; };
        a.layout = &m_layout;
        f->setAnbindung(a);
        return f;
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale::c());
        m_dir = std::make_unique<QTemporaryDir>();
        // Only the folder is made, not the controller's file, so a test starts from the shipped
        // default unless it writes eigene() itself.
        QDir(m_dir->path()).mkpath("intern");
        m_t = std::make_unique<OwdTabellen>();
        m_t->PfadEXE = m_dir->path() + "/exe/";
        m_t->PfadDateienIntern = m_dir->path() + "/intern/";
        m_t->ControllerSerienNr = QStringLiteral("42");
        m_e = DashboardEinstellungen();
        // A fresh log also drops the write hook, which still points at the previous test's
        // destroyed window.
        m_p = testhilfe::KonfigProtokoll();
        m_referenz = QSizeF();
        m_layout = Layoutzustand();
        schreibe(vorgabe(), "[Allgemein]\nAnordnung=1\nSkalierung=0\nZeilenumbruch=0\nZoom=50\n");
    }

    void lesen_data()
    {
        QTest::addColumn<QString>("eigeneDatei"); // empty: none
        QTest::addColumn<QString>("vorgabeDatei");
        QTest::addColumn<int>("anordnung");
        QTest::addColumn<bool>("umbruch");
        QTest::addColumn<bool>("skalierung");
        QTest::addColumn<int>("zoom");
        QTest::newRow("no controller file: the shipped default")
            << "" << "[Allgemein]\nAnordnung=2\nZeilenumbruch=1\nZoom=70\n" << 2 << true << false << 70;
        // The keys are found whatever their case. Zeilenumbruch is missing here and reads as false
        // although the shipped file says 1: one file is read, the two are not merged.
        QTest::newRow("the controller's file wins")
            << "[Allgemein]\nanordnung=1\nSKALIERUNG=1\nZoom=20\n[2-1]\nText=x\n"
            << "[Allgemein]\nAnordnung=2\nZeilenumbruch=1\nZoom=70\n" << 1 << false << true << 20;
        // "7x" is not taken as 7: a text that is not wholly a number gives the default, so Zoom is
        // 50, Anordnung 1 and Zeilenumbruch off.
        QTest::newRow("numbers that are not numbers read as defaults")
            << "[Allgemein]\nAnordnung=zwei\nZeilenumbruch=ja\nZoom=7x\n" << "" << 1 << false << false << 50;
        // The existence of the controller's file decides, not its content: the result is 1 and 50,
        // not the 2 and 70 of the shipped file.
        QTest::newRow("a controller file without the section reads defaults")
            << "[Intern]\ndummy=true\n" << "[Allgemein]\nAnordnung=2\nZoom=70\n" << 1 << false << false << 50;
    }
    void lesen()
    {
        QFETCH(QString, eigeneDatei);
        QFETCH(QString, vorgabeDatei);
        if (!eigeneDatei.isEmpty())
            schreibe(eigene(), eigeneDatei);
        // An empty text leaves the shipped file from init in place.
        if (!vorgabeDatei.isEmpty())
            schreibe(vorgabe(), vorgabeDatei);
        auto f = fenster();
        QFETCH(int, anordnung);
        QCOMPARE(f->RadioButton4->isChecked(), anordnung == 1);
        QCOMPARE(f->RadioButton5->isChecked(), anordnung == 2);
        QTEST(f->CheckBox1->isChecked(), "umbruch");
        QTEST(f->CheckBox9->isChecked(), "skalierung");
        QTEST(f->TrackBar1->value(), "zoom");
        // The dashboard's settings follow the controls.
        QCOMPARE(m_e.Anordnung, anordnung);
        QTEST(m_e.Zeilenumbruch, "umbruch");
        QCOMPARE(m_e.Zoom, double(f->TrackBar1->value()));
        QVERIFY(m_p.meldungen.isEmpty());
        QCOMPARE(f->windowTitle(), QString("Dashboard Settings"));
    }

    // With both files gone the read reports once and touches no control: neither order button is
    // checked and the slider stays at 50.
    void keineDateiMeldetUndLaesstWerte()
    {
        QFile::remove(vorgabe());
        auto f = fenster();
        // The message names the controller's file, not the shipped default, which is missing as
        // well.
        QCOMPARE(m_p.meldungen, QStringList{"INFORMATION 5|ERROR READING\n\r\"" + eigene() + "\""});
        QVERIFY(!f->RadioButton4->isChecked() && !f->RadioButton5->isChecked());
        QCOMPARE(f->TrackBar1->value(), 50);
        // A later read (the serial number of a controller arrived) finds its file.
        schreibe(eigene(), "[Allgemein]\nAnordnung=2\nZoom=10\n");
        f->ReadIniEinstellungen();
        QVERIFY(f->RadioButton5->isChecked());
        QCOMPARE(f->TrackBar1->value(), 10);
    }

    // A value of 3 fits neither radio button, so reading it changes no selection, while the other
    // keys of the file still apply.
    void anordnungDreiLaesstAuswahl()
    {
        schreibe(vorgabe(), "[Allgemein]\nAnordnung=3\nZoom=60\n");
        auto f = fenster();
        QVERIFY(!f->RadioButton4->isChecked() && !f->RadioButton5->isChecked());
        QCOMPARE(m_e.Anordnung, 0); // the layout keeps the order as it is
        f->WriteIniEinstellungen();
        IniDatei ini(eigene());
        // With no button checked the key is left out instead of being written as 0, so a later
        // read cannot mistake it for a choice; Zoom is written all the same.
        QVERIFY(!ini.hatSchluessel("Allgemein", "Anordnung"));
        QCOMPARE(ini.leseInt("Allgemein", "Zoom", 0), 60);

        // Now a button is checked before the 3 is read, and that choice must survive the read.
        QTest::mouseClick(f->RadioButton5, Qt::LeftButton);
        schreibe(eigene(), "[Allgemein]\nAnordnung=3\n");
        f->ReadIniEinstellungen();
        QVERIFY(f->RadioButton5->isChecked());
    }

    void schliessenSchreibt()
    {
        // There is no [Allgemein] section, so the window starts from order 1, both boxes off and
        // zoom 50; each action below therefore changes a value.
        schreibe(eigene(), "[Intern]\ndummy=true\n[2-1]\nText=Boiler\n");
        auto f = fenster();
        f->MyShow();
        QTest::mouseClick(f->RadioButton5, Qt::LeftButton);
        f->CheckBox1->click();
        f->CheckBox9->click();
        f->TrackBar1->setValue(73);
        QTest::mouseClick(f->Button10, Qt::LeftButton);
        QVERIFY(!f->isVisible());
        IniDatei ini(eigene());
        QCOMPARE(ini.leseText("Allgemein", "Anordnung", ""), QString("2"));
        QCOMPARE(ini.leseText("Allgemein", "Skalierung", ""), QString("1"));
        QCOMPARE(ini.leseText("Allgemein", "Zeilenumbruch", ""), QString("1"));
        QCOMPARE(ini.leseText("Allgemein", "Zoom", ""), QString("73"));
        QCOMPARE(ini.leseText("2-1", "Text", ""), QString("Boiler"));
        // The sections that were there keep their place and content, and the new one goes to the
        // end.
        QCOMPARE(ini.sektionen(), (QStringList{"Intern", "2-1", "Allgemein"}));
    }

    void farbschemaFuelltMitEndfarbe()
    {
        const QColor ende(0x60, 0xA6, 0x43);
        auto f = fenster();
        f->setFarben(QColor(0x20, 0x40, 0x60), ende);
        f->MyShow();
        const QImage bild = f->grab().toImage();
        QCOMPARE(bild.pixelColor(3, 3), ende);
        // The same colour near the top and near the bottom shows an even fill; a gradient from the
        // start colour would differ at one of the two.
        QCOMPARE(bild.pixelColor(3, bild.height() - 4), ende);
    }

    // Without a serial number the controller's file name would shrink to Dashboard.ini, so closing
    // must write nothing. Reading still succeeds silently, from the shipped default.
    void ohneSchluesselNichtsGeschrieben()
    {
        m_t->ControllerSerienNr.clear();
        auto f = fenster();
        f->close();
        QVERIFY(!QFileInfo::exists(m_t->PfadDateienIntern + "Dashboard.ini"));
        QVERIFY(m_p.meldungen.isEmpty());
    }

    // The folder is put in place only after the window was built, so that the opening read is not
    // disturbed and the one message comes from the write. It names the directory, not the file.
    void schreibfehlerMeldet()
    {
        auto f = fenster();
        // A folder where the file should be: it can be neither read nor replaced.
        QDir().mkpath(eigene());
        f->WriteIniEinstellungen();
        QCOMPARE(m_p.meldungen, QStringList{"INFORMATION 3|ERROR WRITING \n\r\"" + m_t->PfadDateienIntern + "\""});
    }

    void reaktionen()
    {
        auto f = fenster();
        // Drops what opening the window may have logged, so the counts below start at zero.
        m_p.aufrufe.clear();
        QTest::mouseClick(f->RadioButton5, Qt::LeftButton);
        QCOMPARE(m_layout.LayoutVerzoegerung, 2);
        QCOMPARE(m_e.Anordnung, 2);
        QVERIFY(m_p.aufrufe.isEmpty()); // the timer lays out, two ticks later
        // Set back to 0 so that the next 2 can only come from the line break box.
        m_layout.LayoutVerzoegerung = 0;
        f->CheckBox1->click();
        QCOMPARE(m_layout.LayoutVerzoegerung, 2);
        QVERIFY(m_e.Zeilenumbruch);

        // Scaling on: the area's size becomes the reference; relayout at once.
        f->CheckBox9->click();
        QCOMPARE(m_referenz, QSizeF(1000, 640));
        QVERIFY(m_e.Skalierung);
        QCOMPARE(m_p.aufrufe, QStringList{"FramesAktualisieren"});
        // Scaling off: factors back to 1.
        m_layout.FaktorX = 1.5;
        m_layout.FaktorY = 0.8;
        f->CheckBox9->click();
        QCOMPARE(m_layout.FaktorX, 1.0);
        QCOMPARE(m_layout.FaktorY, 1.0);
        // One call for switching on and one for switching off; the slider then adds the third.
        QCOMPARE(m_p.aufrufe.size(), 2);

        f->TrackBar1->setValue(100);
        QCOMPARE(m_p.aufrufe.size(), 3);
        // The top zoom of 100 stands for a size of 2.5.
        QCOMPARE(m_e.groesse(), 2.5);
    }

    void controllerOhneSkalierungSetztFaktorenZurueck()
    {
        schreibe(vorgabe(), "[Allgemein]\nSkalierung=1\n");
        auto f = fenster();
        QVERIFY(f->CheckBox9->isChecked());
        m_layout.FaktorX = 1.5;
        m_layout.FaktorY = 1.5;
        m_p.aufrufe.clear();
        // Zoom stays at 50, which the first read gave as the default too, so only the scaling
        // changes and exactly one relayout is expected.
        schreibe(eigene(), "[Allgemein]\nSkalierung=0\nZoom=50\n");
        f->ReadIniEinstellungen();
        QCOMPARE(m_layout.FaktorX, 1.0);
        QCOMPARE(m_layout.FaktorY, 1.0);
        QCOMPARE(m_p.aufrufe, QStringList{"FramesAktualisieren"});
        QVERIFY(!m_e.Skalierung);
    }

    // Runs the button against the real product list and the real loader in TForm4: the
    // controller's own instrument sections go, the product's defaults return, and the general
    // settings are written back from the window.
    void standardEinstellungenLaden()
    {
        Produktliste produkte;
        QVERIFY(produkte.LoadProductlist(QStringLiteral(VELQUOR_DATA_SOURCE "/../"), m_p));
        produkte.LoadProductlistParameter(*m_t, 2100, 2);
        for (int k = 1; k <= 3; ++k)
            m_t->OWD_Kanal_vorhanden[2][k] = true;
        // Channel 1 of OWD 2 differs from the product in style, text and drag indicator, so a
        // return to the defaults shows in all three.
        schreibe(eigene(), "[Intern]\ndummy=true\n[Allgemein]\nAnordnung=2\nZoom=70\n"
                           "[2-1]\nOwdGruppe=2100\nStil=4\nText=Mine\nDragIndicatorMax=1\n");
        auto f = fenster();
        TForm4 form4(*m_t, m_p, m_p);
        TForm5::Anbindung a;
        a.AlleFramesLoeschen = [this] { m_p.aufrufe << "AlleFramesLoeschen"; };
        a.LadeInstrumenteneinstellungen = [&form4] { form4.LadeInstrumenteneinstellungen(); };
        // This replaces all the hooks from fenster(). FramesAktualisieren is now unset, so the
        // entry of that name expected below comes through the log that TForm4 was given.
        f->setAnbindung(a);
        // Loads the customised values first; without this the checks after the click could pass on
        // tables that were never changed.
        form4.LadeInstrumenteneinstellungen();
        QCOMPARE(m_t->AutoOwdInstrumentTyp[2][1], 4);
        QCOMPARE(m_t->AutoOwdParametername[2][1], QString("Mine"));
        f->TrackBar1->setValue(80); // not saved yet
        m_p.aufrufe.clear();

        QTest::mouseClick(f->Button1, Qt::LeftButton);
        // The frames must go before the tables are reloaded, and the relayout comes last, once the
        // new values are there.
        QCOMPARE(m_p.aufrufe.value(0), QString("AlleFramesLoeschen"));
        QVERIFY(m_p.aufrufe.contains("WriteIniEinstellungen"));
        QCOMPARE(m_p.aufrufe.last(), QString("FramesAktualisieren"));
        // The channel is back at the product's defaults ...
        QCOMPARE(m_t->AutoOwdInstrumentTyp[2][1], 2);
        QCOMPARE(m_t->AutoOwdParametername[2][1], QString("OWD2_1:Temperature-"));
        QVERIFY(!m_t->AutoOwdDragIndicatorMax[2][1]);
        // ... and the general settings shown in the window are kept in the new file.
        IniDatei ini(eigene());
        QVERIFY(!ini.hatSektion("2-1"));
        QCOMPARE(ini.leseInt("Allgemein", "Anordnung", 0), 2);
        // 80 is the slider's unsaved value; 70 would mean that the old file had been copied
        // instead.
        QCOMPARE(ini.leseInt("Allgemein", "Zoom", 0), 80);
        QCOMPARE(ini.leseText("Intern", "dummy", ""), QString("true"));

        // Without a controller file the button does nothing.
        QFile::remove(eigene());
        m_p.aufrufe.clear();
        QTest::mouseClick(f->Button1, Qt::LeftButton);
        QVERIFY(m_p.aufrufe.isEmpty());
        QVERIFY(!QFileInfo::exists(eigene()));
    }

    void fokusverlustSchliesstUndSpeichert()
    {
        auto f = fenster();
        // A second window is needed to take the activation away.
        QWidget anderes;
        anderes.show();
        f->MyShow();
        QApplication::setActiveWindow(f.get());
        // Activation may arrive only through the event loop, hence the waiting check; a window
        // that was never active could not lose the focus.
        QTRY_VERIFY(f->isActiveWindow());
        f->TrackBar1->setValue(33);
        QApplication::setActiveWindow(&anderes);
        QTRY_VERIFY(!f->isVisible());
        QCOMPARE(IniDatei(eigene()).leseInt("Allgemein", "Zoom", 0), 33);
    }
};

// Widgets need a QApplication, which this main creates; the moc file is included because the class
// is declared in a .cpp.
QTEST_MAIN(TstTForm5)
#include "tst_tform5.moc"
