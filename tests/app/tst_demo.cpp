// The demo's files (each simulated controller's dashboard and chart, the further controllers'
// links in "VisuSetup.ini") and the program's --demo --controllers.

#include "app/DemoDateien.h"
#include "core/logic/ControllerListe.h"
#include "core/logic/IniDatei.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;

namespace {

// The expected link texts further down spell this address out, so a change here has to be made
// there too.
const QString Host = QStringLiteral("127.0.0.2");

// A data folder with the shipped settings in Dateien/ beside it, as the program has.
struct TestOrdner {
    // The folder is deleted with the object, so each test that creates a TestOrdner starts without
    // files from another test.
    QTemporaryDir d;
    // The closing slash belongs to the result: callers append a bare file name.
    QString intern() const { return d.path() + QStringLiteral("/intern/"); }
    QString exe() const { return d.path() + QStringLiteral("/exe/"); }
    TestOrdner()
    {
        // QFile::copy creates no folders, so both trees must exist before the copy below.
        QDir().mkpath(intern());
        QDir().mkpath(exe() + QStringLiteral("Dateien"));
        // Only exe() gets the file. intern() has no "VisuSetup.ini" until linksSchreiben() puts
        // one there.
        QFile::copy(QStringLiteral(VELQUOR_DATA_SOURCE "/VisuSetup.ini"), exe() + QStringLiteral("Dateien/VisuSetup.ini"));
    }
    // Reads the file again on each call, so a list taken earlier has to be fetched anew after
    // another linksSchreiben().
    ControllerListe liste() const { return ControllerListe::lese(IniDatei(intern() + QStringLiteral("VisuSetup.ini"))); }
};

// A file that can't be opened gives an empty array, which then fails the caller's contains() or
// startsWith() check.
QByteArray inhalt(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstDemo : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this table with the slot of the same name without "_data" and runs that slot
    // once per row.
    void controllerHabenEigeneSeriennummern_data()
    {
        QTest::addColumn<int>("verlangt");
        QTest::addColumn<int>("anzahl");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("four") << 4 << 4;
        // The count is brought into 1 to 4 instead of being refused: 0 becomes 1, and 9 becomes 4.
        QTest::newRow("none asked: one") << 0 << 1;
        QTest::newRow("too many: four") << 9 << 4;
    }
    void controllerHabenEigeneSeriennummern()
    {
        QFETCH(int, verlangt);
        QFETCH(int, anzahl);
        const QList<DemoController> c = DemoDateien::controller(verlangt);
        // A mismatch leaves the function here, so c[0] below is read only when the list has an
        // element.
        QCOMPARE(c.size(), anzahl);
        // The first is the shipped scenario's controller, whose files earlier demos wrote.
        QCOMPARE(c[0].key(), QStringLiteral("987654"));
        // Sets drop duplicates: four controllers with two equal keys would leave 3 and fail
        // against 4.
        QSet<QString> keys, namen;
        for (int i = 0; i < c.size(); ++i) {
            QCOMPARE(c[i].nummer, i + 1);
            keys.insert(c[i].key());
            namen.insert(c[i].name);
        }
        QCOMPARE(keys.size(), anzahl);
        QCOMPARE(namen.size(), anzahl);
    }

    // The links of controllers 2.. are written beside the shipped settings, and fewer
    // controllers in a later run take out the sections of the ones left over.
    void linksDerWeiterenController()
    {
        TestOrdner o;
        const QList<DemoController> drei = DemoDateien::controller(3);
        // Ports go by list position, the first controller's included: 5001 is for drei[0], 5002
        // for drei[1].
        QVERIFY(DemoDateien::linksSchreiben(o.intern(), o.exe(), drei, Host, {5001, 5002, 5003}));
        ControllerListe l = o.liste();
        QVERIFY2(l.abgelehnt.isEmpty(), qPrintable(l.abgelehnt.join(u'\n')));
        QCOMPARE(l.eintraege.size(), 3);
        // Starts at 1 because the sections under test are those of the second and third
        // controllers.
        for (int i = 1; i < 3; ++i) {
            const ControllerEintrag &e = l.eintraege[i];
            QCOMPARE(e.nummer, i + 1);
            QCOMPARE(e.name, drei[i].name);
            QVERIFY(e.ethernet());
            QVERIFY(e.link.tcp);
            // For i = 1 this expects port 5002, the second of the list passed in.
            QCOMPARE(e.linkText(), QStringLiteral("127.0.0.2:%1").arg(5001 + i));
        }
        // The shipped file's settings are kept, not replaced by the demo's sections alone.
        const IniDatei ini(o.intern() + QStringLiteral("VisuSetup.ini"));
        const IniDatei geliefert(o.exe() + QStringLiteral("Dateien/VisuSetup.ini"));
        // Compares section names in one direction only, so the added controller sections don't
        // disturb it.
        for (const QString &s : geliefert.sektionen())
            QVERIFY2(ini.hatSektion(s), qPrintable(s));

        // Must use the same folder as the first call: the third controller's section is there to
        // be removed, and the new ports show that a section already present is rewritten.
        QVERIFY(DemoDateien::linksSchreiben(o.intern(), o.exe(), DemoDateien::controller(2), Host, {6001, 6002}));
        l = o.liste();
        QCOMPARE(l.eintraege.size(), 2);
        QCOMPARE(l.eintraege[1].linkText(), QStringLiteral("127.0.0.2:6002"));
        QVERIFY(DemoDateien::linksSchreiben(o.intern(), o.exe(), DemoDateien::controller(1), Host, {6001}));
        QCOMPARE(o.liste().eintraege.size(), 1);
    }

    // Each controller has its dashboard and chart by its key; a file the user changed stays.
    void dashboardsJeController()
    {
        TestOrdner o;
        const QList<DemoController> c = DemoDateien::controller(3);
        const QString geaendert = o.intern() + QStringLiteral("Dashboard") + c[1].key() + QStringLiteral(".ini");
        QFile f(geaendert);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Intern]\r\nmine=1\r\n");
        // Closing flushes the text to disk before dashboardsAnlegen() looks for the file.
        f.close();
        DemoDateien::dashboardsAnlegen(o.intern(), c);
        QCOMPARE(inhalt(geaendert), QByteArray("[Intern]\r\nmine=1\r\n"));
        // Index 1 is left out, since its dashboard holds the user's text. The differing titles
        // show that the others aren't copies of one dashboard.
        for (int i : {0, 2}) {
            const QByteArray d = inhalt(o.intern() + QStringLiteral("Dashboard") + c[i].key() + QStringLiteral(".ini"));
            QVERIFY2(d.contains("[12-1]"), qPrintable(c[i].key()));
            QVERIFY(d.contains(i == 0 ? "Text=OWD12_1:Garage inputs" : "Text=OWD12_1:Workshop inputs"));
        }
        // Covers index 1 as well: a dashboard that was kept doesn't hold back the same
        // controller's chart.
        for (const DemoController &d : c)
            QVERIFY(inhalt(o.intern() + QStringLiteral("Chart") + d.key() + QStringLiteral(".ini")).startsWith("[Chart]"));
    }

    void programmMitZweiControllern()
    {
        QTemporaryDir d;
        QProcess p;
        // setProcessEnvironment() replaces the whole environment, so the copy keeps what the
        // program needs to start, such as library paths.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELQUOR_PASSTHROUGH_PORT"), QStringLiteral("0"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELQUOR_PROGRAM_PATH),
                {"--demo", "--controllers", "2", "--data-dir", d.path(), "--quit-after", "1"});
        // Also false when the program could not be started, not just after 60 s.
        QVERIFY(p.waitForFinished(60000));
        // Checked before the exit code, which means something only after a normal exit.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        const QString intern = d.path() + QStringLiteral("/ORLIX-Automation/InternDashboard/");
        const ControllerListe l = ControllerListe::lese(IniDatei(intern + QStringLiteral("VisuSetup.ini")));
        QVERIFY2(l.abgelehnt.isEmpty(), qPrintable(l.abgelehnt.join(u'\n')));
        QCOMPARE(l.eintraege.size(), 2);
        QCOMPARE(l.eintraege[1].name, QStringLiteral("Annex"));
        // The port is chosen at run time, so only the address part can be compared.
        QVERIFY(l.eintraege[1].linkText().startsWith(QStringLiteral("127.0.0.2:")));
        // Its own simulator: another port than the first controller's.
        QVERIFY(!l.eintraege[0].gleicherLink(l.eintraege[1]));
        for (const char *datei : {"Dashboard987654.ini", "Dashboard987655.ini", "Chart987655.ini"})
            QVERIFY2(QFile::exists(intern + QLatin1String(datei)), datei);
    }

    // Unlike DemoDateien::controller(), the command line refuses a count outside 1 to 4: 0 and 5
    // lie just beyond each end. The last row has a valid count but lacks the option it depends on.
    void falscheAnzahlEndetMitMeldung_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("zero") << QStringList{"--demo", "--controllers", "0"};
        QTest::newRow("five") << QStringList{"--demo", "--controllers", "5"};
        QTest::newRow("text") << QStringList{"--demo", "--controllers", "two"};
        QTest::newRow("without --demo") << QStringList{"--controllers", "2"};
    }
    void falscheAnzahlEndetMitMeldung()
    {
        QFETCH(QStringList, args);
        QTemporaryDir d;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // Each row gets its own data folder, so a run that failed to refuse its arguments would
        // not write into the user's settings.
        p.start(QStringLiteral(VELQUOR_PROGRAM_PATH), args << "--data-dir" << d.path());
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(p.readAllStandardError().contains("--controllers"));
    }
};

// The test opens no window itself. The program under test runs as a separate process with its own
// platform setting.
QTEST_GUILESS_MAIN(TstDemo)
#include "tst_demo.moc"
