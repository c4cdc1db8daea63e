// The dashboard file against real files in a temporary folder: first start, class changes and
// unknown classes, the -1 marker, bit masks, locale decimals and damaged files.

#include "catalogue/logic/Produktliste.h"
#include "core/logic/IniDatei.h"
#include "core/logic/Meldungsfenster.h"
#include "dashboard/logic/DashboardIni.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace velquor;

namespace {
// Answers every message with KnopfOk at once and drops system messages, so that loading the
// product list can run without a window or a user.
struct KeineMeldung : Meldungsfenster {
    int meldung(const QString &, const QString &, int) override { return KnopfOk; }
    void systemMeldung(const QString &, const QString &) override {}
};
} // namespace

// Each test takes fresh tables from controller(), puts a file in place through schreibeDatei() or
// DashboardIni::speichere, loads it and then compares both the tables and the file left on disk.
// The folder and the product list are shared by all tests; the tables are not.
class TstDashboardIni : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Filled once in initTestCase(). controller() takes the class data of its OWDs from here, so
    // no test can build its tables before that has succeeded.
    Produktliste m_produkte;

    // A controller with a room temperature sensor "Boiler" at OWD 3 (class 1060) and a humidity
    // sensor at OWD 4 (class 2100, channels 1..3), all channels that have values present.
    std::unique_ptr<OwdTabellen> controller()
    {
        auto t = std::make_unique<OwdTabellen>();
        // Folder and serial number together give the path of the file. init() removes exactly
        // Dashboard987654.ini in this folder, so a change to either value here has to be made
        // there too, or one test would read what another one saved.
        t->PfadDateienIntern = m_dir.path() + QLatin1Char('/');
        t->ControllerSerienNr = QStringLiteral("987654");
        t->OWD_Name[3] = QStringLiteral("Boiler");
        t->OWD_Name[4] = QStringLiteral("Cellar");
        m_produkte.LoadProductlistParameter(*t, 1060, 3);
        m_produkte.LoadProductlistParameter(*t, 2100, 4);
        // Channel 2 of OWD 3 stays absent on purpose: sichtbarAberNichtVorhanden() needs a channel
        // whose class is known but which has no values.
        t->OWD_Kanal_vorhanden[3][1] = true;
        for (int k = 1; k <= 3; ++k)
            t->OWD_Kanal_vorhanden[4][k] = true;
        return t;
    }
    QString pfad(const OwdTabellen &t) const { return DashboardIni::dateiPfad(t); }
    void schreibeDatei(const OwdTabellen &t, const QByteArray &inhalt)
    {
        QFile f(pfad(t));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
    }
    // The two calls in the order a program start needs them. With no file on disk the pair leaves
    // one that holds only [Intern] with dummy=true, which ersterStartLegtDateiAnUndNimmtVorgaben()
    // checks.
    static void laden(OwdTabellen &t)
    {
        DashboardIni::dummySchreiben(t);
        DashboardIni::laden(t);
    }
    // The global instrument list counts from 1, so the loop includes InstrumentenanzahlGlobal and
    // leaves entry 0 out.
    static QList<QPair<int, int>> liste(const OwdTabellen &t)
    {
        QList<QPair<int, int>> l;
        for (int i = 1; i <= t.InstrumentenanzahlGlobal; ++i)
            l << qMakePair(t.OwdNrGlobal[i], t.KanalNrGlobal[i]);
        return l;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        KeineMeldung m;
        QVERIFY(m_produkte.LoadProductlist(QStringLiteral(VELQUOR_DATA_SOURCE "/../"), m));
    }
    void init()
    {
        // The default locale belongs to the whole process, and gleitzahlenImGebietsschema()
        // changes it. Without this reset a failure there would leave the comma as decimal sign for
        // the tests that follow.
        QLocale::setDefault(QLocale::c());
        QFile::remove(m_dir.path() + QStringLiteral("/Dashboard987654.ini"));
    }

    void ersterStartLegtDateiAnUndNimmtVorgaben()
    {
        auto t = controller();
        laden(*t);
        IniDatei ini(pfad(*t));
        QVERIFY(ini.gelesen());
        // Only the internal section is written at the first start. The defaults checked below live
        // in the tables alone and reach the file when a channel is saved.
        QCOMPARE(ini.sektionen(), QStringList{"Intern"});
        QCOMPARE(ini.leseText("Intern", "dummy", ""), QString("true"));

        // The default caption joins OWD and channel number, the kind of measurement and the name
        // of the OWD.
        QCOMPARE(t->AutoOwdParametername[3][1], QString("OWD3_1:Temperature-Boiler"));
        QCOMPARE(t->AutoOwdInstrumentTyp[3][1], 2);
        QCOMPARE(t->AutoOwdMin[3][1], 0.0);
        QCOMPARE(t->AutoOWDMax[3][1], 40.0);
        QCOMPARE(t->AutoOWDAlarmMax[3][1], 26.0);
        // OWD-major order, one entry per present and visible channel, kinds from the catalogue.
        QCOMPARE(liste(*t), (QList<QPair<int, int>>{{3, 1}, {4, 1}, {4, 2}, {4, 3}}));
        QCOMPARE(t->InstrumententypGlobal[2], 2);
        QCOMPARE(t->InstrumententypGlobal[3], 5);
        QCOMPARE(t->InstrumententypGlobal[4], 4);
    }

    void ohneSeriennummerBleibtDieListe()
    {
        auto t = controller();
        t->ControllerSerienNr.clear();
        // A value the list could not get by itself: a rebuild from these tables would give 4
        // entries, so a 7 afterwards shows that the list was left alone.
        t->InstrumentenanzahlGlobal = 7;
        laden(*t);
        QVERIFY(!QFile::exists(pfad(*t)));
        QCOMPARE(t->InstrumentenanzahlGlobal, 7);
    }

    void klassenwechselUndUnbekannteKlasseLoeschen()
    {
        auto t = controller();
        // OWD 4 has class 2100 in the tables. So 4-1 matches and stays, 4-2 was saved for class
        // 1100 and goes, 4-3 has no class to compare, 12-1 names a class for an OWD that has none
        // now and goes, and Fremd is no channel section.
        schreibeDatei(*t, "[4-1]\nOwdGruppe=2100\nText=kept\n"
                          "[4-2]\nOwdGruppe=1100\nText=old device\nStil=1\n"
                          "[4-3]\nText=no class saved\n"
                          "[12-1]\nOwdGruppe=4010\nText=gone device\n"
                          "[Fremd]\nx=1\n");
        laden(*t);
        IniDatei ini(pfad(*t));
        QVERIFY(ini.hatSektion("4-1"));
        QVERIFY(!ini.hatSektion("4-2"));
        QVERIFY(ini.hatSektion("4-3")); // a missing class never erases by itself
        QVERIFY(!ini.hatSektion("12-1"));
        QVERIFY(ini.hatSektion("Fremd"));
        QCOMPARE(t->AutoOwdParametername[4][1], QString("kept"));
        // With its section erased, channel 2 is back at the catalogue defaults: neither the old
        // text nor Stil=1 survives, and the kind is 5 again.
        QCOMPARE(t->AutoOwdParametername[4][2], QString("OWD4_2:Humidity-Cellar"));
        QCOMPARE(t->AutoOwdInstrumentTyp[4][2], 5);
        QCOMPARE(t->AutoOwdParametername[4][3], QString("no class saved"));
    }

    // Before the dashboard loads: every channel of the OWDs asked for, reported or not, as laden
    // would read it; the file, the instrument list and the other OWDs stay as they are.
    void kanaeleFuerAussenOhneDashboard()
    {
        auto t = controller();
        for (int k = 1; k <= 3; ++k)
            t->OWD_Kanal_vorhanden[4][k] = false; // no value yet
        const QByteArray inhalt = "[4-1]\nOwdGruppe=2100\nText=Cellar air\nAlarmMax=70\n"
                                  "[4-2]\nOwdGruppe=1100\nText=old device\nStil=1\n";
        schreibeDatei(*t, inhalt);
        // Again a count no rebuild would give, to show that reading for others does not touch the
        // list.
        t->InstrumentenanzahlGlobal = 7;
        OwdRow<bool> welche{};
        welche[4] = true;
        welche[12] = true; // named, but no class: nothing to read
        DashboardIni::kanaeleLesen(*t, welche);

        QVERIFY(t->BeschriftungGeladen[4]);
        QVERIFY(!t->BeschriftungGeladen[3]);
        QVERIFY(!t->BeschriftungGeladen[12]);
        QCOMPARE(t->AutoOwdParametername[4][1], QString("Cellar air"));
        QCOMPARE(t->AutoOWDAlarmMax[4][1], 70.0);
        QCOMPARE(t->AutoOwdParametername[4][2], QString("OWD4_2:Humidity-Cellar")); // another class's section
        QCOMPARE(t->AutoOwdInstrumentTyp[4][2], 5);
        QCOMPARE(t->AutoOwdInstrumentTyp[4][3], 4);
        QCOMPARE(t->AutoOwdParametername[3][1], QString());
        QCOMPARE(t->InstrumentenanzahlGlobal, 7);
        QFile f(pfad(*t));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared byte for byte. Section 4-2 belongs to class 1100 and is ignored for the tables,
        // yet it stays in the file, whereas laden() would erase it.
        QCOMPARE(f.readAll(), inhalt);
    }

    void markeMinusEinsHaeltUnbekannteKlasse()
    {
        auto t = controller();
        t->OWD_Kanal_vorhanden[12][1] = true; // values, but no class from the device list
        DashboardIni::Seite0 s;
        s.sichtbar = true;
        s.text = QStringLiteral("Garage");
        s.max = 10;
        s.stil = 3;
        // Saving for an OWD without a class puts -1 both into the file and into the tables. The
        // laden() below therefore finds the two equal and keeps the section; with the marker on
        // one side only they would count as a class change.
        QCOMPARE(DashboardIni::speichere(*t, 12, 1, s), DashboardIni::Schreiben::Geschrieben);
        QCOMPARE(t->ProductsCsvOwdTypNr[12], -1);
        QCOMPARE(IniDatei(pfad(*t)).leseInt("12-1", "OwdGruppe", 0), -1);
        laden(*t);
        QCOMPARE(t->AutoOwdParametername[12][1], QString("Garage"));
        QVERIFY(liste(*t).contains(qMakePair(12, 1)));

        // The next run does not know the class either: the section goes.
        auto neu = controller();
        neu->OWD_Kanal_vorhanden[12][1] = true;
        laden(*neu);
        QVERIFY(!IniDatei(pfad(*neu)).hatSektion("12-1"));
    }

    // The visible flag is read for an absent channel, but Min=5 and Stil=1 are not: both fields
    // keep the 0 of fresh tables, and the channel gets no entry in the instrument list.
    void sichtbarAberNichtVorhanden()
    {
        auto t = controller();
        schreibeDatei(*t, "[3-2]\nOwdGruppe=1060\nVisualisierung=1\nMin=5\nStil=1\n");
        laden(*t);
        QVERIFY(t->AutoOwdKanalVisible[3][2]);
        QCOMPARE(t->AutoOwdMin[3][2], 0.0);
        QCOMPARE(t->AutoOwdInstrumentTyp[3][2], 0);
        QVERIFY(!liste(*t).contains(qMakePair(3, 2)));
    }

    void bitmaskenDerDigitaleingaenge()
    {
        auto t = controller();
        m_produkte.LoadProductlistParameter(*t, 4010, 12);
        t->OWD_Kanal_vorhanden[12][1] = true;
        DashboardIni::Seite1 s;
        s.sichtbar = true;
        s.text = QStringLiteral("Garage inputs");
        for (int e = 0; e < 8; ++e)
            s.eingang[e] = QStringLiteral("in %1").arg(e + 1);
        // Input e sets bit e, counted from 0: inputs 1 and 3 give 1 + 4 = 5 in AlarmMin, and input
        // 8 gives 128 in AlarmMax.
        s.alarmLow[0] = s.alarmLow[2] = true;
        s.alarmHigh[7] = true;
        QCOMPARE(DashboardIni::speichere(*t, 12, 1, s), DashboardIni::Schreiben::Geschrieben);
        IniDatei ini(pfad(*t));
        QCOMPARE(ini.leseText("12-1", "AlarmMin", ""), QString("5"));
        QCOMPARE(ini.leseText("12-1", "AlarmMax", ""), QString("128"));
        // This page saves no style, so the kind 6 found after loading does not come from the file.
        QVERIFY(!ini.hatSchluessel("12-1", "Stil"));

        laden(*t);
        QCOMPARE(t->AutoOwdInstrumentTyp[12][1], 6);
        QCOMPARE(DashboardIni::maske(t->AutoOwdAlarmMin[12][1]), 5);
        QCOMPARE(DashboardIni::maske(t->AutoOWDAlarmMax[12][1]), 128);
        // For digital inputs the second index has another meaning than elsewhere: 0 holds the
        // caption of the whole device and 1 to 8 hold the names of the inputs.
        QCOMPARE(t->AutoOwdParametername[12][0], QString("Garage inputs"));
        QCOMPARE(t->AutoOwdParametername[12][8], QString("in 8"));

        DashboardIni::Seite2 g;
        // The third page packs its two flags into AlarmMin as well, as bits worth 1 and 2, so both
        // together are saved as 3.
        g.nichtVorhanden = g.spannung = true;
        DashboardIni::speichere(*t, 5, 1, g);
        QCOMPARE(IniDatei(pfad(*t)).leseText("5-1", "AlarmMin", ""), QString("3"));
        // The masks travel in the floating-point alarm fields, so a fraction is possible; 2.5
        // gives the mask 2.
        QCOMPARE(DashboardIni::maske(2.5), 2);
    }

    void gleitzahlenImGebietsschema()
    {
        auto t = controller();
        // Saving and loading both use the default locale, so 12.5 goes to the file as 12,5 and
        // comes back as 12.5.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        DashboardIni::Seite0 s;
        s.sichtbar = true;
        s.max = 12.5;
        s.alarmMin = -0.25;
        s.stil = 1;
        DashboardIni::speichere(*t, 3, 1, s);
        IniDatei ini(pfad(*t));
        QCOMPARE(ini.leseText("3-1", "Max", ""), QString("12,5"));
        laden(*t);
        QCOMPARE(t->AutoOWDMax[3][1], 12.5);
        QCOMPARE(t->AutoOwdAlarmMin[3][1], -0.25);

        // Read with a point locale, the comma value is no number: the default applies.
        QLocale::setDefault(QLocale::c());
        laden(*t);
        // The table still held 12.5 from the load before, so 40 shows that the default replaces
        // the old value and is not merely left in place.
        QCOMPARE(t->AutoOWDMax[3][1], 40.0);
    }

    void beschaedigteDatei()
    {
        auto t = controller();
        // Long enough to show that neither reading nor saving cuts a text: its size is compared
        // after both.
        const QByteArray riesig(200000, 'x');
        schreibeDatei(*t, "garbage line without equals\n[3-1\n=no key\n"
                          "[3-1]\nOwdGruppe=1060\nStil=9\nMin=abc\nMax=\nAlarmMin=1e999\nVisualisierung=yes\n"
                          "[4-1]\nOwdGruppe=2100\nStil=0\nText=" + riesig + "\n"
                          "[4-2]\nOwdGruppe=2100\nText=my humidity\n"
                          "[99-1]\nText=foreign\n");
        laden(*t);
        // Styles without a frame kind are taken over as they are, into the instrument list too.
        QCOMPARE(t->AutoOwdInstrumentTyp[3][1], 9);
        QCOMPARE(t->InstrumententypGlobal[1], 9);
        // Each unusable value falls back on its own: abc gives the default 0, the empty Max gives
        // 40, and 1e999, beyond the range of a double, gives 16. The word yes leaves the channel
        // visible.
        QCOMPARE(t->AutoOwdMin[3][1], 0.0);
        QCOMPARE(t->AutoOWDMax[3][1], 40.0);
        QCOMPARE(t->AutoOwdAlarmMin[3][1], 16.0);
        QVERIFY(t->AutoOwdKanalVisible[3][1]);
        // A saved 0 counts as a style and not as a missing one; the catalogue default of this
        // channel would be 2.
        QCOMPARE(t->AutoOwdInstrumentTyp[4][1], 0);
        QCOMPARE(t->AutoOwdParametername[4][1].size(), riesig.size());

        // Saving another channel keeps what the user saved for the other devices.
        DashboardIni::Seite0 s;
        s.sichtbar = true;
        s.text = QStringLiteral("changed");
        s.stil = 4;
        QCOMPARE(DashboardIni::speichere(*t, 4, 3, s), DashboardIni::Schreiben::Geschrieben);
        IniDatei ini(pfad(*t));
        QCOMPARE(ini.leseText("4-2", "Text", ""), QString("my humidity"));
        QCOMPARE(ini.leseText("99-1", "Text", ""), QString("foreign"));
        QCOMPARE(ini.leseText("4-1", "Text", "").size(), riesig.size());
        QCOMPARE(ini.leseInt("4-3", "Stil", 0), 4);
    }

    void schreibfehlerVerliertNichts()
    {
        auto t = controller();
        // A folder where the file should be: nothing can be written there.
        QDir(m_dir.path()).mkdir(QStringLiteral("Dashboard555.ini"));
        // The serial number now leads to the folder made above. The path exists but cannot be
        // opened as a file, which is reported as Fehler; a folder that is missing altogether, as
        // further down, gives Uebersprungen.
        t->ControllerSerienNr = QStringLiteral("555");
        DashboardIni::Seite0 s;
        QCOMPARE(DashboardIni::speichere(*t, 3, 1, s), DashboardIni::Schreiben::Fehler);

        t->ControllerSerienNr = QStringLiteral("987654");
        t->PfadDateienIntern = m_dir.path() + QStringLiteral("/missing/");
        QCOMPARE(DashboardIni::speichere(*t, 3, 1, s), DashboardIni::Schreiben::Uebersprungen);
        // Neither failed attempt may change the class in the tables, since the next load compares
        // the sections of the file with it.
        QCOMPARE(t->ProductsCsvOwdTypNr[3], 1060);
    }
};

// Starts a QCoreApplication only, so nothing in these tests may create a widget.
QTEST_GUILESS_MAIN(TstDashboardIni)
#include "tst_dashboardini.moc"
