// The chart settings file and the line settings as controls, without a display: loading with its
// defaults and fallback, broken files, when and how the file is written, restoring defaults, the
// handlers that carry each setting to the chart, and Componente.

#include "chart/logic/ChartFarben.h"
#include "chart/logic/Chartlines.h"
#include "core/logic/IniDatei.h"
#include "support/ChartAufbau.h"
#include "widgets/Buttonfarben.h"
#include "support/Dateien.h"

#include <QColor>
#include <QtTest>
#include <cmath>

using namespace velquor;
using testhilfe::schreibe;

namespace {

struct Aufbau : testhilfe::ChartAufbau {
    Aufbau() : ChartAufbau("intern", "programm", "987654") {}
    QStringList schluesselImFile(const QString &pfad)
    {
        QFile f(pfad);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList k;
        for (const QByteArray &z : f.readAll().split('\n'))
            if (z.contains('='))
                k << QString::fromUtf8(z.left(z.indexOf('=')));
        return k;
    }
    // The shipped defaults as the read fallback.
    void mitVorgabe()
    {
        QVERIFY(QFile::copy(QStringLiteral(VELQUOR_DATA_SOURCE) + "/VisuSetup.ini", c.vorgabeDatei()));
    }
    // One channel taken by the automatic assignment, as after the first value of a controller.
    void einKanalGenommen()
    {
        t.ProductsCsvOwdKanalVisible[1][1] = true;
        c.aufzeichnung().ChartdarstellungFloat(1, 1, 20.0);
    }
};

// Contrast ratio of two colours by their relative luminance (1 = same brightness, 21 = black on white).
double kontrast(const QColor &a, const QColor &b)
{
    auto leucht = [](const QColor &c) {
        auto kanal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * kanal(c.redF()) + 0.7152 * kanal(c.greenF()) + 0.0722 * kanal(c.blueF());
    };
    const double la = leucht(a), lb = leucht(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TstChartlines : public QObject {
    Q_OBJECT
private slots:
    void nurKopfzeile()
    {
        Aufbau f;
        schreibe(f.c.chartDatei(), "[Chart]\n");
        f.c.MyShow();
        QVERIFY(f.c.aufzeichnung().ChartEinstellungenGeladen);
        const quint32 farben[] = {0xFF000000, 0xFFFF0000, 0xFF0000FF, 0xFF008000, 0xFF000000};
        for (int l = 1; l <= 20; ++l) {
            QCOMPARE(f.e.owdWahl(l), 0);
            QCOMPARE(f.e.kanalWahl(l), l <= 4 ? l : 1);
            QCOMPARE(f.e.linienFarbe(l), farben[qMin(l, 5) - 1]);
            QVERIFY(!f.e.gezeigt(l));
            QVERIFY(!f.d.serie(l - 1).aktiv);
            QVERIFY(!f.e.rechts(l));
        }
        QCOMPARE(f.d.serie(1).farbe, 0xFFFF0000u);
        QVERIFY(f.e.check(35) && f.e.check(36));
        QVERIFY(!f.e.check(33) && !f.e.check(34) && !f.e.check(45));
        QVERIFY(f.d.achse(false).automatisch && f.d.achse(true).automatisch);
        QCOMPARE(f.e.edit(1), QString("0"));
        QCOMPARE(f.e.edit(2), QString("0"));
        QCOMPARE(f.e.edit(3), QString("65535"));
        QCOMPARE(f.e.edit(4), QString("65535"));
        QCOMPARE(f.e.edit(5), QString("500"));
        QCOMPARE(f.d.punkteProSeite(), 500);
    }

    void kaputteDatei()
    {
        Aufbau f;
        schreibe(f.c.chartDatei(),
                   "[Chart]\nOWD-Nr1=3\nOWD-Nr2=31\nOWD-Nr3=-1\nOWD-Nr4=abc\ngarbage line\n=5\nOWD-Par1=6\n"
                   "OWD-Par2=7\nOWD-Par3=-2\nFarbe1=12345\nFarbe2=red\nFarbe3=-16776961\nVisible1=x\n"
                   "Visible2=2\nLinksRechts2=1\nScalingAutomLinks=0\nLinksMin=abc\nLinksMax=9e9\n"
                   "PointsPerPage=zehn\n[Chart\nOWD-Nr5=4\n");
        f.c.MyShow();
        QCOMPARE(f.e.owdWahl(1), 3);
        QCOMPARE(f.e.owdWahl(2), -1); // outside 0..30: nothing selected
        QCOMPARE(f.e.owdWahl(3), -1);
        QCOMPARE(f.e.owdWahl(4), 0);  // not a number: the default
        QCOMPARE(f.e.kanalWahl(1), 6);
        QCOMPARE(f.e.kanalWahl(2), -1);
        QCOMPARE(f.e.kanalWahl(3), -1);
        QCOMPARE(f.e.linienFarbe(1), 0u);          // outside the table: unchanged
        QCOMPARE(f.e.linienFarbe(2), 0xFFFF0000u); // not a number: the default
        QCOMPARE(f.e.linienFarbe(3), 0xFF0000FFu);
        QVERIFY(!f.e.gezeigt(1));
        QVERIFY(f.e.gezeigt(2));
        QVERIFY(f.d.serie(1).rechts);
        QCOMPARE(f.e.edit(1), QString("0"));
        QCOMPARE(f.e.edit(3), QString("65535"));
        QCOMPARE(f.e.edit(5), QString("500"));
        // The fixed left scale was applied with the edit texts from before the load (empty).
        QVERIFY(!f.d.achse(false).automatisch);
        QCOMPARE(f.d.achse(false).minimum, 0.0);
        QCOMPARE(f.d.achse(false).maximum, 200.0);
        // Lines without a valid choice take no value.
        f.c.aufzeichnung().ChartdarstellungFloat(1, 7, 1.0);
        for (int l = 1; l <= 20; ++l)
            QCOMPARE(f.c.aufzeichnung().LinienPunktzahl[l], 0);
    }

    void rueckfallAufVisuSetup()
    {
        Aufbau f;
        f.mitVorgabe();
        f.c.MyShow();
        QCOMPARE(f.e.kanalWahl(3), 3);
        QCOMPARE(f.e.linienFarbe(4), 0xFF008000u);
        QCOMPARE(f.e.edit(5), QString("500"));
        // Twenty colours a user can tell apart on the chart: lines 1 to 4 keep black, red, blue
        // and green; every colour is a named one, clearly unlike the others and dark enough
        // for the light top of the chart background.
        const quint32 vorgabe[] = {0xFF000000, 0xFFFF0000, 0xFF0000FF, 0xFF008000};
        const QColor hintergrund = QColor::fromRgba(ButtonfarbeInaktivEnd);
        for (int l = 1; l <= 20; ++l) {
            const QColor c = QColor::fromRgba(f.e.linienFarbe(l));
            if (l <= 4)
                QCOMPARE(f.e.linienFarbe(l), vorgabe[l - 1]);
            QVERIFY2(farbIndex(f.e.linienFarbe(l)) >= 0, qPrintable(c.name()));
            QVERIFY2(kontrast(c, hintergrund) >= 2.5, qPrintable(c.name()));
            for (int m = 1; m < l; ++m) {
                const QColor d = QColor::fromRgba(f.e.linienFarbe(m));
                const double abstand = std::hypot(c.red() - d.red(), c.green() - d.green(), c.blue() - d.blue());
                QVERIFY2(abstand >= 48, qPrintable(QString("line %1 %2 vs line %3 %4").arg(l).arg(c.name()).arg(m).arg(d.name())));
            }
        }

        // Neither file: the controls keep their state and recording starts all the same.
        Aufbau leer;
        leer.c.MyShow();
        QCOMPARE(leer.e.owdWahl(1), -1);
        QVERIFY(leer.c.aufzeichnung().ChartEinstellungenGeladen);
    }

    void neueDateiSchluesselUndRundlauf()
    {
        Aufbau f;
        f.mitVorgabe();
        f.c.MyShow();
        f.einKanalGenommen();
        f.e.setFarbe(LinienEinstellungen::farbCombo(7), 0xFFDC143C);
        f.e.setCheck(LinienEinstellungen::rechtsCheck(7), true);
        f.e.setCheck(34, true);
        f.e.setEdit(2, "-5");
        f.e.setEdit(5, "250");
        QVERIFY(f.c.MyClose(true));
        QCOMPARE(f.schluesselImFile(f.c.chartDatei()), Chartlines::schluesselReihenfolge());
        const IniDatei ini(f.c.chartDatei());
        QCOMPARE(ini.leseText("Chart", "OWD-Nr1", ""), QString("1"));
        QCOMPARE(ini.leseText("Chart", "Farbe1", ""), QString("-16777216"));
        QCOMPARE(ini.leseText("Chart", "Visible1", ""), QString("1"));

        // The next start for the same controller gets the same settings back.
        Aufbau g;
        g.t.PfadDateienIntern = f.t.PfadDateienIntern;
        g.c.MyShow();
        QCOMPARE(g.e.owdWahl(1), 1);
        QVERIFY(g.e.gezeigt(1));
        QCOMPARE(g.e.linienFarbe(7), 0xFFDC143Cu);
        QVERIFY(g.d.serie(6).rechts);
        QVERIFY(g.d.achse(true).gitter);
        QCOMPARE(g.e.edit(2), QString("-5"));
        QCOMPARE(g.d.punkteProSeite(), 250);
    }

    void schreibBedingungen_data()
    {
        QTest::addColumn<bool>("genommen");
        QTest::addColumn<bool>("sichtbar");
        QTest::addColumn<bool>("ordnerDa");
        QTest::addColumn<bool>("geschrieben");
        QTest::newRow("all conditions met") << true << true << true << true;
        QTest::newRow("no channel taken since connect") << false << true << true << false;
        QTest::newRow("window not visible") << true << false << true << false;
        QTest::newRow("internal folder missing") << true << true << false << false;
    }
    void schreibBedingungen()
    {
        QFETCH(bool, genommen);
        QFETCH(bool, sichtbar);
        QFETCH(bool, ordnerDa);
        Aufbau f;
        f.c.MyShow();
        if (genommen)
            f.einKanalGenommen();
        if (!ordnerDa)
            f.t.PfadDateienIntern = f.dir.path() + "/fehlt/";
        QTEST(f.c.MyClose(sichtbar), "geschrieben");
        QTEST(QFile::exists(f.c.chartDatei()), "geschrieben");
    }

    void standardWiederherstellen()
    {
        Aufbau f;
        f.t.ProductsCsvOwdKanalVisible[2][2] = true;
        schreibe(f.c.chartDatei(), "[Chart]\nOWD-Nr1=5\nOWD-Par1=3\nVisible1=1\nLinksRechts1=1\nFarbe1=-65536\n"
                                     "PointsPerPage=100\n");
        f.c.MyShow();
        f.c.aufzeichnung().ChartdarstellungFloat(5, 3, 1.0);
        QCOMPARE(f.d.serie(0).punkte.anzahl(), 1);
        f.c.standardEinstellungenLaden();
        QVERIFY(!QFile::exists(f.c.chartDatei()));
        QCOMPARE(f.d.serie(0).punkte.anzahl(), 0);
        for (int l = 1; l <= 20; ++l) {
            QCOMPARE(f.e.owdWahl(l), 0);
            QCOMPARE(f.e.kanalWahl(l), 1);
            QVERIFY(!f.e.gezeigt(l) && !f.e.rechts(l));
        }
        QVERIFY(!f.d.serie(0).rechts && !f.d.serie(0).aktiv);
        QCOMPARE(f.e.linienFarbe(1), 0xFFFF0000u); // colours and paging stay
        QCOMPARE(f.d.punkteProSeite(), 100);
        // With the file gone, lines bind from line 1 again.
        f.c.aufzeichnung().ChartdarstellungFloat(2, 2, 1.0);
        QCOMPARE(f.e.owdWahl(1), 2);
        QCOMPARE(f.e.kanalWahl(1), 2);

        // Without a file the button changes nothing.
        f.c.standardEinstellungenLaden();
        QCOMPARE(f.e.owdWahl(1), 2);
        QCOMPARE(f.d.serie(0).punkte.anzahl(), 1);
    }

    void einstellungenWirkenSofort()
    {
        Aufbau f;
        f.mitVorgabe();
        f.c.MyShow();
        f.e.setComboIndex(LinienEinstellungen::owdCombo(1), 1);
        f.e.setComboIndex(LinienEinstellungen::kanalCombo(1), 1);
        f.c.aufzeichnung().ChartdarstellungFloat(1, 1, 3.0);
        // Another channel for a line clears the chart.
        f.e.setComboIndex(LinienEinstellungen::kanalCombo(1), 2);
        QCOMPARE(f.d.serie(0).punkte.anzahl(), 0);

        f.e.setFarbe(LinienEinstellungen::farbCombo(5), 0xFF008000);
        QCOMPARE(f.d.serie(4).farbe, 0xFF008000u);
        QCOMPARE(f.d.serie(4).stiftFarbe, 0xFF008000u);
        f.e.setFarbe(LinienEinstellungen::farbCombo(5), 0x12345678); // not a named colour
        QCOMPARE(f.e.linienFarbe(5), 0xFF008000u);

        f.e.setCheck(LinienEinstellungen::zeigenCheck(12), true);
        QVERIFY(f.d.serie(11).aktiv);
        f.e.setCheck(LinienEinstellungen::rechtsCheck(12), true);
        QVERIFY(f.d.serie(11).rechts);
        f.e.setCheck(33, true);
        QVERIFY(f.d.achse(false).gitter);
        f.e.setCheck(45, true);
        QVERIFY(f.d.view3D());

        // Fixed left scale from the edits; a text that is not a number gives 200 as maximum.
        f.e.setEdit(1, "10");
        f.e.setEdit(3, "viel");
        f.e.setCheck(35, false);
        QVERIFY(!f.d.achse(false).automatisch);
        QCOMPARE(f.d.achse(false).minimum, 10.0);
        QCOMPARE(f.d.achse(false).maximum, 200.0);

        // Letters in the points-per-page edit become "0": all points on one page.
        f.e.setEdit(5, "abc");
        QCOMPARE(f.e.edit(5), QString("0"));
        QCOMPARE(f.d.punkteProSeite(), 0);
        QCOMPARE(f.d.Text10(), QString("1 / 1"));
    }

    void componente_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<int>("wert");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("item index of the line 1 OWD choice") << "17" << "GetComboBoxItemIndex" << "33" << 0 << "4";
        QTest::newRow("item text of the line 1 OWD choice") << "17" << "ComboBox" << "33" << 0 << "OWD4";
        QTest::newRow("item text of the line 1 channel choice") << "17" << "ComboBox" << "34" << 0 << "_2";
        QTest::newRow("nothing selected") << "17" << "GetComboBoxItemIndex" << "1" << 0 << "-1";
        QTest::newRow("colour as signed decimal") << "17" << "ColorComboBox" << "17" << 0 << "-16776961";
        QTest::newRow("shown box of line 1") << "17" << "CheckBox" << "37" << 0 << "1";
        QTest::newRow("right box of line 5") << "17" << "CheckBox" << "1" << 0 << "0";
        QTest::newRow("another window") << "4" << "CheckBox" << "37" << 0 << "";
        QTest::newRow("unknown control") << "17" << "CheckBox" << "46" << 0 << "";
        QTest::newRow("setting gives nothing back") << "17" << "SetComboBoxItemIndex" << "35" << 2 << "";
    }
    void componente()
    {
        QFETCH(QString, form);
        QFETCH(QString, typ);
        QFETCH(QString, nr);
        QFETCH(int, wert);
        Aufbau f;
        f.e.setComboIndex(33, 4);
        f.e.setComboIndex(34, 2);
        f.e.setFarbe(17, 0xFF0000FF);
        f.e.setCheck(37, true);
        QTEST(f.c.Componente(form, typ, nr, wert), "ergebnis");
    }

    void componenteLoestHandlerAus()
    {
        Aufbau f;
        f.c.MyShow();
        f.e.setComboIndex(33, 1);
        f.e.setComboIndex(34, 1);
        f.c.aufzeichnung().ChartdarstellungFloat(1, 1, 3.0);
        QCOMPARE(f.d.serie(0).punkte.anzahl(), 1);
        // Setting a choice fires its handler as a user change would: the chart is cleared.
        f.c.Componente("17", "SetComboBoxItemIndex", "35", 2);
        QCOMPARE(f.e.owdWahl(2), 2);
        QCOMPARE(f.d.serie(0).punkte.anzahl(), 0);
        f.c.Componente("17", "CheckBoxChecked", "41", 1);
        QVERIFY(f.d.serie(0).rechts);
        QCOMPARE(f.d.serie(0).titel, QString("R -"));
    }
};

QTEST_GUILESS_MAIN(TstChartlines)
#include "tst_chartlines.moc"
