// The configuration window offscreen: the page chosen by style, filling and saving each page,
// the style buttons, the close sequence, a failed save, closing on focus loss, and a click on a
// dashboard frame opening the window for that frame's channel.

#include "catalogue/logic/Produktliste.h"
#include "core/logic/IniDatei.h"
#include "core/logic/Meldungsfenster.h"
#include "dashboard/ui/DashboardSeite.h"
#include "dashboard/ui/TForm4.h"

#include "support/KonfigProtokoll.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;

namespace {
// Answers every prompt with OK and swallows system messages, so loading the product list cannot
// stop an unattended run at a dialog.
struct KeineMeldung : Meldungsfenster {
    int meldung(const QString &, const QString &, int) override { return KnopfOk; }
    void systemMeldung(const QString &, const QString &) override {}
};
} // namespace

// The product list is loaded once and the temporary folder serves the whole run, while tables,
// recorder and form are built anew for each test. The form works on the tables and the recorder it
// is handed, so it is declared after both and is destroyed before them.
class TstTForm4 : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    Produktliste m_produkte;
    std::unique_ptr<OwdTabellen> m_t;
    testhilfe::KonfigProtokoll m_p;
    std::unique_ptr<TForm4> m_f;

    // Worked out from the current tables on each call, so a test that changes the serial number
    // gets a different file from then on.
    QString pfad() const { return DashboardIni::dateiPfad(*m_t); }

private slots:
    void initTestCase()
    {
        KeineMeldung m;
        QVERIFY(m_produkte.LoadProductlist(QStringLiteral(VELQUOR_DATA_SOURCE "/../"), m));
    }
    void init()
    {
        QLocale::setDefault(QLocale::c());
        // The folder outlives the single test, so settings saved by the previous one would
        // otherwise be loaded here in place of the defaults.
        QFile::remove(m_dir.path() + "/Dashboard42.ini");
        m_t = std::make_unique<OwdTabellen>();
        m_t->PfadDateienIntern = m_dir.path() + QLatin1Char('/');
        m_t->ControllerSerienNr = QStringLiteral("42");
        // OWD 2: humidity sensor (bar... styles 2, 5, 4), OWD 12: digital inputs, OWD 5: supply.
        m_produkte.LoadProductlistParameter(*m_t, 2100, 2);
        m_produkte.LoadProductlistParameter(*m_t, 4010, 12);
        m_produkte.LoadProductlistParameter(*m_t, 5150, 5);
        // OWD 2 gets three channels, so tests can edit one and still see its neighbours laid out.
        for (int k = 1; k <= 3; ++k)
            m_t->OWD_Kanal_vorhanden[2][k] = true;
        m_t->OWD_Kanal_vorhanden[12][1] = true;
        m_t->OWD_Kanal_vorhanden[5][1] = true;
        // A fresh recorder also drops callbacks that an earlier test hooked in.
        m_p = testhilfe::KonfigProtokoll();
        m_f = std::make_unique<TForm4>(*m_t, m_p, m_p);
        m_f->LadeInstrumenteneinstellungen();
        // Loading the settings may itself be recorded. Clearing the list lets each test compare
        // the exact calls that its own actions cause.
        m_p.aufrufe.clear();
    }
    // The form has to go first, because the next init() replaces the tables it refers to.
    void cleanup() { m_f.reset(); }

    void seiteNachStil_data()
    {
        QTest::addColumn<int>("owd");
        QTest::addColumn<int>("seite");
        QTest::newRow("trend: page 0") << 2 << 0;
        QTest::newRow("digital inputs: page 1") << 12 << 1;
        QTest::newRow("device alarm: page 2") << 5 << 2;
    }
    void seiteNachStil()
    {
        QFETCH(int, owd);
        QFETCH(int, seite);
        m_f->MyShow(owd, 1);
        QVERIFY(m_f->isVisible());
        QCOMPARE(m_f->TabControl1->currentIndex(), seite);
        QCOMPARE(m_f->KonfigOwdNr, owd);
        // Filling the page checks a style button by program, and that must not count as a style
        // change by the user. Otherwise merely opening and closing the window would rebuild the
        // frames.
        QVERIFY(!m_f->StilGeaendert);
    }

    void seite0FuellenUndSpeichern()
    {
        m_f->MyShow(2, 3); // dew point, style 4 (LCD)
        // Style 4 maps to RadioButton2, and the hold boxes are enabled for it. BAR disables them
        // further down.
        QVERIFY(m_f->RadioButton2->isChecked());
        QVERIFY(m_f->CheckBox2->isEnabled());
        QCOMPARE(m_f->Edit1->text(), QString("OWD2_3:Dew point-"));
        QCOMPARE(m_f->NumberBox1->value(), -20.0);
        QCOMPARE(m_f->NumberBox2->value(), 40.0);
        QCOMPARE(m_f->windowTitle(), QString("Dashboard configuration"));

        m_f->Edit1->setText(QStringLiteral("Dew point cellar"));
        // Has to be ticked while LCD is still selected. BAR then disables the box but leaves the
        // tick, which is why DragIndicatorMax is expected as 1 in the file.
        m_f->CheckBox3->setChecked(true);
        QTest::mouseClick(m_f->RadioButton1, Qt::LeftButton); // BAR: drag boxes off, still checked
        QVERIFY(!m_f->CheckBox3->isEnabled());
        QVERIFY(m_f->StilGeaendert);
        // A number still being typed is taken over on close.
        m_f->NumberBox2->setFocus();
        // Selecting everything makes the typed text replace the 40 already there instead of being
        // inserted into it.
        m_f->NumberBox2->selectAll();
        QTest::keyClicks(m_f->NumberBox2->findChild<QLineEdit *>(), "12.5");
        QTest::mouseClick(m_f->Button10, Qt::LeftButton);
        QVERIFY(!m_f->isVisible());

        IniDatei ini(pfad());
        QCOMPARE(ini.leseText("2-3", "Text", ""), QString("Dew point cellar"));
        QCOMPARE(ini.leseText("2-3", "Max", ""), QString("12.5"));
        QCOMPARE(ini.leseInt("2-3", "Stil", 0), 1);
        QCOMPARE(ini.leseInt("2-3", "DragIndicatorMax", 0), 1);
        QCOMPARE(ini.leseInt("2-3", "OwdGruppe", 0), 2100);
        // The running tables must hold the saved values too, not just the file, since the
        // dashboard is laid out from them.
        QCOMPARE(m_t->AutoOwdInstrumentTyp[2][3], 1);
        QCOMPARE(m_t->AutoOWDMax[2][3], 12.5);
        // The whole list is compared, so both the order and the absence of further calls count:
        // old frames go before the save, new ones come after it, and the values are pushed last,
        // when there are frames to receive them.
        QCOMPARE(m_p.aufrufe, (QStringList{"AlleFramesLoeschen", "WriteIniEinstellungen", "WriteIniEinstellungen",
                                           "FramesAktualisieren", "NeuerOwdWert(1)"}));
    }

    // The rows differ in where AlleFramesLoeschen appears: not at all for a caption, after the
    // writes for visibility, before them for a style. Only the style row ends with
    // NeuerOwdWert(1).
    void schliessfolge_data()
    {
        QTest::addColumn<QString>("aenderung");
        QTest::addColumn<QStringList>("aufrufe");
        QTest::newRow("caption only: layout only")
            << "text" << QStringList{"WriteIniEinstellungen", "WriteIniEinstellungen", "FramesAktualisieren"};
        QTest::newRow("visibility: frames rebuilt by the loader")
            << "sichtbar"
            << QStringList{"WriteIniEinstellungen", "WriteIniEinstellungen", "AlleFramesLoeschen", "FramesAktualisieren"};
        QTest::newRow("style: frames rebuilt, busy values pushed")
            << "stil"
            << QStringList{"AlleFramesLoeschen", "WriteIniEinstellungen", "WriteIniEinstellungen",
                           "FramesAktualisieren", "NeuerOwdWert(1)"};
    }
    // Makes one kind of change on OWD 2, channel 1, and closes. The visibility click aims 8 pixels
    // from the left edge to hit the box itself, because the middle of a wide check box can lie
    // outside its clickable part.
    void schliessfolge()
    {
        QFETCH(QString, aenderung);
        QFETCH(QStringList, aufrufe);
        m_f->MyShow(2, 1);
        if (aenderung == "text")
            m_f->Edit1->setText("x");
        else if (aenderung == "sichtbar")
            QTest::mouseClick(m_f->CheckBox1, Qt::LeftButton, {}, QPoint(8, m_f->CheckBox1->height() / 2));
        else
            QTest::mouseClick(m_f->RadioButton3, Qt::LeftButton);
        m_f->close();
        QCOMPARE(m_p.aufrufe, aufrufe);
        // The flag must be cleared by the close, or the next one would rebuild the frames without
        // a reason.
        QVERIFY(!m_f->SichtbarkeitGeaendert);
    }

    // Each check box stands for one bit, input index e having the value 1 << e, with separate
    // masks for the low and the high alarm.
    void seite1Bitmasken()
    {
        m_f->MyShow(12, 1);
        QCOMPARE(m_f->Edit2->text(), QString("OWD12_1:Inputs-"));
        QCOMPARE(m_f->eingangName[7]->text(), QString("8"));
        // Low boxes 0 and 2 give 1 + 4 = 5, and high box 1 gives 2, the numbers expected in the
        // file below.
        QTest::mouseClick(m_f->alarmLow[0], Qt::LeftButton);
        QTest::mouseClick(m_f->alarmLow[2], Qt::LeftButton);
        QTest::mouseClick(m_f->alarmHigh[1], Qt::LeftButton);
        m_f->eingangName[0]->setText("door");
        m_f->close();
        IniDatei ini(pfad());
        QCOMPARE(ini.leseText("12-1", "AlarmMin", ""), QString("5"));
        QCOMPARE(ini.leseText("12-1", "AlarmMax", ""), QString("2"));
        // Opening the window again runs the other direction: the masks 5 and 2 must be split back
        // into exactly the boxes clicked before.
        m_f->MyShow(12, 1);
        QCOMPARE(m_f->eingangName[0]->text(), QString("door"));
        for (int e = 0; e < 8; ++e) {
            QCOMPARE(m_f->alarmLow[e]->isChecked(), e == 0 || e == 2);
            QCOMPARE(m_f->alarmHigh[e]->isChecked(), e == 1);
        }
    }

    // The two boxes are the bits 1 and 2 of a single mask, so ticking both stores 3 in AlarmMin.
    void seite2Bitmaske()
    {
        m_f->MyShow(5, 1);
        for (QCheckBox *b : {m_f->CheckBox22, m_f->CheckBox23})
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); // on the box
        m_f->close();
        QCOMPARE(IniDatei(pfad()).leseText("5-1", "AlarmMin", ""), QString("3"));
        m_f->MyShow(5, 1);
        QVERIFY(m_f->CheckBox22->isChecked() && m_f->CheckBox23->isChecked());
    }

    void schreibfehlerMeldetUndLaedtTrotzdem()
    {
        // A directory that already bears the name of the settings file makes opening it for
        // writing fail, whatever rights the test runs with.
        QDir(m_dir.path()).mkdir("Dashboard77.ini");
        m_t->ControllerSerienNr = QStringLiteral("77");
        m_f->MyShow(2, 1);
        m_f->close();
        // The message quotes the folder, including its trailing slash, and not the name of the
        // file.
        QCOMPARE(m_p.meldungen, QStringList{"INFORMATION 2|ERROR WRITING \n\r\"" + m_t->PfadDateienIntern + "\""});
        // A failed save must not break off the close sequence, so the dashboard still gets its
        // frames back.
        QVERIFY(m_p.aufrufe.contains("FramesAktualisieren"));
    }

    void fokusverlustSchliesst()
    {
        QWidget anderes;
        anderes.show();
        m_f->MyShow(2, 1);
        QApplication::setActiveWindow(m_f.get());
        // Activation arrives through the event loop. The form must really be active first, since
        // only then can it lose the focus to the other window.
        QTRY_VERIFY(m_f->isActiveWindow());
        m_f->Edit1->setText("focus lost");
        QApplication::setActiveWindow(&anderes);
        QTRY_VERIFY(!m_f->isVisible());
        // Losing the focus has to save just as closing does, not discard the entry.
        QCOMPARE(IniDatei(pfad()).leseText("2-1", "Text", ""), QString("focus lost"));
    }

    void ungueltigeNummernOeffnenNichts()
    {
        m_f->MyShow(0, 0);
        QVERIFY(!m_f->isVisible());
    }

    void farbschemaFuelltMitEndfarbe()
    {
        const QColor ende(0x60, 0xA6, 0x43);
        m_f->setFarben(QColor(0x20, 0x40, 0x60), ende);
        m_f->MyShow(2, 1);
        const QImage bild = m_f->grab().toImage();
        // Sampled in the fourth row from the top and the fourth from the bottom. Both show the end
        // colour, so the start colour does not appear as a gradient between them.
        QCOMPARE(bild.pixelColor(3, 3), ende);
        QCOMPARE(bild.pixelColor(3, bild.height() - 4), ende);
    }

    // Styles 0 and 9 lie outside the frame kinds 1 to 7. Such a value must survive a save unless
    // the user picks another style.
    void stilOhneRahmenart_data()
    {
        QTest::addColumn<int>("stil");
        QTest::addColumn<bool>("waehlen"); // the user clicks BAR before closing
        QTest::addColumn<int>("gespeichert");
        QTest::newRow("style 9 kept by a save without a style click") << 9 << false << 9;
        QTest::newRow("style 0 kept likewise") << 0 << false << 0;
        QTest::newRow("a clicked style replaces it") << 9 << true << 1;
    }
    void stilOhneRahmenart()
    {
        QFETCH(int, stil);
        QFETCH(bool, waehlen);
        QFETCH(int, gespeichert);
        QFile datei(pfad());
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.write(QStringLiteral("[2-1]\nOwdGruppe=2100\nVisualisierung=1\nStil=%1\n").arg(stil).toLatin1());
        // Closed before the loader runs, so that the text is on disk and not still in the write
        // buffer.
        datei.close();
        QWidget fenster;
        auto *flaeche = new QWidget(&fenster);
        flaeche->resize(700, 400);
        DashboardSeite seite(*m_t, flaeche, new QScrollBar(&fenster));
        seite.anordnung().zustand.LayoutSperre = 0;
        // The recorder now passes these calls on to a real page, so the test can check actual
        // frames as well as the recorded order.
        m_p.beiAlleFramesLoeschen = [&seite] { seite.AlleFramesLoeschen(); };
        m_p.beiFramesAktualisieren = [&seite] { seite.FramesAktualisieren(); };
        fenster.show();
        m_f->LadeInstrumenteneinstellungen();
        QCOMPARE(m_t->AutoOwdInstrumentTyp[2][1], stil);
        // The loader keeps the odd style number as it is, and the layout then creates no frame of
        // any kind for this channel.
        for (int art = 1; art <= 7; ++art)
            QVERIFY(!seite.frame(art, 2, 1));
        QVERIFY(seite.frame(5, 2, 2)); // the other channels are laid out as usual

        m_f->MyShow(2, 1);
        QCOMPARE(m_f->TabControl1->currentIndex(), 0);
        if (waehlen)
            QTest::mouseClick(m_f->RadioButton1, Qt::LeftButton);
        m_f->close();
        // The default of -1 tells a missing key apart from a stored style 0.
        QCOMPARE(IniDatei(pfad()).leseInt("2-1", "Stil", -1), gespeichert);
        QCOMPARE(m_t->AutoOwdInstrumentTyp[2][1], gespeichert);
        // A bar frame exists just in the row where BAR was clicked; in the other two the channel
        // stays without one.
        QCOMPARE(seite.frame(1, 2, 1) != nullptr, gespeichert == 1);
        // The callbacks capture the local page by reference and must not outlive it, as the
        // recorder does.
        m_p.beiAlleFramesLoeschen = m_p.beiFramesAktualisieren = nullptr;
    }

    void klickAufRahmenOeffnetKanal()
    {
        QWidget fenster;
        auto *flaeche = new QWidget(&fenster);
        auto *bar = new QScrollBar(&fenster);
        flaeche->resize(700, 400);
        DashboardSeite seite(*m_t, flaeche, bar);
        seite.anordnung().zustand.LayoutSperre = 0;
        m_p.beiAlleFramesLoeschen = [&seite] { seite.AlleFramesLoeschen(); };
        m_p.beiFramesAktualisieren = [&seite] { seite.FramesAktualisieren(); };
        // Joins both halves of the loop: a click on a frame opens the form for its channel, and
        // closing the form rebuilds the page through the two callbacks above.
        seite.setKlick([this](int o, int k) { m_f->MyShow(o, k); });
        fenster.show();
        m_f->LadeInstrumenteneinstellungen();
        // Channel 1 of this sensor starts with style 2, the trend, so its frame is looked up under
        // kind 2.
        InstrumentFrame *f = seite.frame(2, 2, 1);
        QVERIFY(f);
        QCOMPARE(f->objectName(), QString("MeinFrame2_Owd02Par1"));
        QTest::mouseClick(f->Rectangle1, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(m_f->isVisible());
        QCOMPARE(m_f->KonfigOwdNr, 2);
        QCOMPARE(m_f->KonfigKanalNr, 1);
        QVERIFY(m_f->RadioButton5->isChecked()); // TREND
        // Switching it to BAR replaces the trend frame by a bar frame.
        QTest::mouseClick(m_f->RadioButton1, Qt::LeftButton);
        m_f->close();
        // The frame must have moved from kind 2 to kind 1. Finding both would mean the old one was
        // left behind by the rebuild.
        QVERIFY(!seite.frame(2, 2, 1));
        QVERIFY(seite.frame(1, 2, 1));
        m_p.beiAlleFramesLoeschen = m_p.beiFramesAktualisieren = nullptr;
    }
};

// Supplies a main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstTForm4)
#include "tst_tform4.moc"
