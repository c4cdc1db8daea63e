// Recording of channel values on the chart lines, without a display: the X and leader rule, values
// that are counted but not drawn, automatic binding, names and titles, paging, and the point store.

#include "chart/logic/Chartlines.h"
#include "support/ChartAufbau.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace velquor;

namespace {

// A chart ready to record, on a data folder without chart settings and no shipped defaults.
struct Aufbau : testhilfe::ChartAufbau {
    Aufbau() : ChartAufbau(QString(), "keinprogramm", "4711") { aufnahmebereit(); }
    const LinienSpeicher &punkte(int linie) { return d.serie(linie - 1).punkte; }
    double letztesX(int linie) { return punkte(linie).x(punkte(linie).anzahl() - 1); }
};

} // namespace

class TstChartAufzeichnung : public QObject {
    Q_OBJECT
private slots:
    void fuehrerRegel_data()
    {
        QTest::addColumn<int>("zaehlerVorher1");
        QTest::addColumn<int>("zaehlerVorher2");
        QTest::addColumn<int>("linie");
        QTest::addColumn<int>("zaehler1");
        QTest::addColumn<int>("zaehler2");
        QTest::addColumn<int>("x");
        QTest::newRow("line 1 behind leader 2 lands one after it") << 3 << 5 << 1 << 4 << 5 << 6;
        QTest::newRow("the leader itself takes no extra step") << 5 << 5 << 2 << 5 << 6 << 6;
        QTest::newRow("first value after a clear gets X 1") << 0 << 0 << 1 << 1 << 0 << 1;
        QTest::newRow("line 2 catching up: leader line 1 is lower") << 5 << 4 << 2 << 5 << 5 << 5;
        QTest::newRow("line 1 ties leader 2 and becomes leader: X steps back") << 4 << 5 << 1 << 5 << 5 << 5;
    }
    void fuehrerRegel()
    {
        QFETCH(int, zaehlerVorher1);
        QFETCH(int, zaehlerVorher2);
        QFETCH(int, linie);
        Aufbau f;
        f.binde(1, 3, 1);
        f.binde(2, 3, 2);
        f.a.LinienPunktzahl[1] = zaehlerVorher1;
        f.a.LinienPunktzahl[2] = zaehlerVorher2;
        f.a.ChartdarstellungFloat(3, linie, 21.5);
        QTEST(int(f.a.LinienPunktzahl[1]), "zaehler1");
        QTEST(int(f.a.LinienPunktzahl[2]), "zaehler2");
        QTEST(int(f.letztesX(linie)), "x");
        QCOMPARE(f.punkte(linie).y(0), 21.5);
    }

    void nichtGezeichneteWerteZaehlen_data()
    {
        QTest::addColumn<double>("wert");
        QTest::addColumn<bool>("gezeichnet");
        QTest::newRow("the no-value mark") << -999999.0 << false;
        QTest::newRow("below the mark") << -1e7 << false;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false;
        QTest::newRow("just above the mark") << -999998.5 << true;
    }
    void nichtGezeichneteWerteZaehlen()
    {
        QFETCH(double, wert);
        QFETCH(bool, gezeichnet);
        Aufbau f;
        f.binde(1, 2, 1);
        f.binde(2, 2, 2);
        f.a.ChartdarstellungFloat(2, 2, wert);
        f.a.ChartdarstellungFloat(2, 2, wert);
        QCOMPARE(f.a.LinienPunktzahl[2], 2);
        QCOMPARE(f.punkte(2).anzahl(), gezeichnet ? 2 : 0);
        QVERIFY(std::isnan(wert) ? std::isnan(f.a.WertF[2]) : f.a.WertF[2] == wert);
        // The count takes part in the X of later points like any other: line 2 leads with 2.
        f.a.ChartdarstellungFloat(2, 1, 5.0);
        QCOMPARE(f.letztesX(1), 3.0);
        QCOMPARE(f.d.Text12(), QString("1"));
    }

    void zweiLinienEinKanal()
    {
        Aufbau f;
        f.binde(3, 3, 1);
        f.binde(7, 3, 1);
        f.binde(9, 3, 2);
        // A device reply for OWD 3 comes as channel 1.
        f.a.ChartdarstellungFloat(3, 1, 23.5);
        QCOMPARE(f.a.LinienPunktzahl[3], 1);
        QCOMPARE(f.a.LinienPunktzahl[7], 1);
        QCOMPARE(f.a.LinienPunktzahl[9], 0);
        QCOMPARE(f.punkte(3).y(0), 23.5);
        QCOMPARE(f.punkte(7).y(0), 23.5);
        // Line 7 comes after the leader line 3 and gets the same X: the leader is not behind it.
        QCOMPARE(f.letztesX(3), 1.0);
        QCOMPARE(f.letztesX(7), 1.0);
    }

    void ungebundeneLinienNehmenNichts()
    {
        Aufbau f;
        f.binde(1, 3, 1);
        f.e.setComboIndex(LinienEinstellungen::owdCombo(2), 0);         // OFF
        f.e.setComboIndex(LinienEinstellungen::kanalCombo(2), 1);
        f.e.setComboIndex(LinienEinstellungen::owdCombo(3), 3);
        f.e.setComboIndex(LinienEinstellungen::kanalCombo(3), 0);       // empty channel item
        f.a.ChartdarstellungFloat(3, 1, 1.0);
        f.a.ChartdarstellungFloat(0, 0, 1.0);
        QCOMPARE(f.a.LinienPunktzahl[1], 1);
        QCOMPARE(f.a.LinienPunktzahl[2], 0);
        QCOMPARE(f.a.LinienPunktzahl[3], 0);
        // Nothing is recorded while the settings load.
        f.a.ChartEinstellungenGeladen = false;
        f.a.ChartdarstellungFloat(3, 1, 1.0);
        QCOMPARE(f.a.LinienPunktzahl[1], 1);
    }

    void automatischeZuordnung()
    {
        Aufbau f;
        for (int o = 1; o <= 5; ++o)
            for (int k = 1; k <= 6; ++k)
                f.t.ProductsCsvOwdKanalVisible[o][k] = true;
        f.t.ProductsCsvOwdKanalVisible[5][1] = false;
        f.binde(20, 9, 6); // line 20 has its own setting
        // Channels deliver in this order; channel 6 and 7 and a hidden product channel never bind.
        QList<QPair<int, int>> folge;
        for (int k = 5; k >= 1; --k)
            for (int o = 1; o <= 5; ++o)
                folge << qMakePair(o, k);
        QList<QPair<int, int>> erwartet;
        for (auto [o, k] : folge) {
            f.a.ChartdarstellungFloat(o, 6, 1.0);
            f.a.ChartdarstellungFloat(o, 7, 1.0);
            f.a.ChartdarstellungFloat(o, k, 1.0);
            f.a.ChartdarstellungFloat(o, k, 2.0); // a second value binds nothing more
            if (!(o == 5 && k == 1) && erwartet.size() < 19)
                erwartet << qMakePair(o, k);
        }
        QCOMPARE(f.a.AutoZuordnungAnzahl, 19);
        for (int l = 1; l <= 19; ++l) {
            QCOMPARE(qMakePair(f.e.owdWahl(l), f.e.kanalWahl(l)), erwartet[l - 1]);
            QVERIFY(f.e.gezeigt(l));
        }
        QCOMPARE(qMakePair(f.e.owdWahl(20), f.e.kanalWahl(20)), qMakePair(9, 6));
        // Binding a new line while recording does not clear what the others hold.
        QCOMPARE(f.punkte(1).anzahl(), 2);
        QCOMPARE(f.punkte(19).anzahl(), 2);

        // After CONNECT the next values bind from line 1 again.
        f.a.MyInit();
        f.a.ChartdarstellungFloat(4, 4, 1.0);
        QCOMPARE(qMakePair(f.e.owdWahl(1), f.e.kanalWahl(1)), qMakePair(4, 4));
    }

    void bindungNurOhneDatei()
    {
        Aufbau f;
        f.t.ProductsCsvOwdKanalVisible[2][3] = true;
        QFile datei(f.c.chartDatei());
        QVERIFY(datei.open(QIODevice::WriteOnly));
        datei.close();
        f.a.ChartdarstellungFloat(2, 3, 1.0);
        // Count and marks advance, the lines stay as they are.
        QCOMPARE(f.a.AutoZuordnungAnzahl, 1);
        QVERIFY(f.a.AutoZugeordnet[2][3]);
        QCOMPARE(f.e.owdWahl(1), -1);
        QVERIFY(!f.e.gezeigt(1));
    }

    void titel()
    {
        Aufbau f;
        f.binde(1, 3, 1);
        f.t.ProductsCsvOwdParametername[3][1] = QString("Temperature");
        f.a.ChartdarstellungFloat(3, 1, 1.0);
        QCOMPARE(f.d.serie(0).titel, QString("L-OWD3_1:Temperature"));
        QCOMPARE(f.a.LinienName[1], QString("OWD3_1:Temperature"));

        // A side change puts the prefix in front; the next point makes the new form.
        f.e.setCheck(LinienEinstellungen::rechtsCheck(1), true);
        QCOMPARE(f.d.serie(0).titel, QString("R L-OWD3_1:Temperature"));
        f.t.AutoOwdParametername[3][1] = "Living room";
        f.a.ChartdarstellungFloat(3, 1, 1.0);
        QCOMPARE(f.d.serie(0).titel, QString("R-Living room"));

        // Digital inputs take the caption of column 0.
        f.t.AutoOwdInstrumentTyp[3][1] = 6;
        f.t.AutoOwdParametername[3][0] = "Inputs";
        f.a.ChartdarstellungFloat(3, 1, 1.0);
        QCOMPARE(f.d.serie(0).titel, QString("R-Inputs"));

        // After a clear every title reads "-"; one without "-" is not refreshed by new points.
        f.a.chartLeeren();
        for (int i = 0; i < 20; ++i)
            QCOMPARE(f.d.serie(i).titel, QString("-"));
        f.e.setCheck(LinienEinstellungen::rechtsCheck(1), false);
        QCOMPARE(f.d.serie(0).titel, QString("L -"));
        f.d.serie(0).titel.clear();
        f.a.ChartdarstellungFloat(3, 1, 1.0);
        QCOMPARE(f.d.serie(0).titel, QString());
        QCOMPARE(f.letztesX(1), 1.0);
    }

    void loeschenNurWennErlaubt()
    {
        Aufbau f;
        f.binde(1, 3, 1);
        f.a.ChartdarstellungFloat(3, 1, 1.0);
        f.a.ChartLoeschenErlaubt = false;
        f.a.chartLeeren();
        QCOMPARE(f.punkte(1).anzahl(), 1);
        f.a.ChartLoeschenErlaubt = true;
        f.a.chartLeeren();
        QCOMPARE(f.punkte(1).anzahl(), 0);
        QCOMPARE(f.a.WertF[1], ChartAufzeichnung::KeinWert);
        QCOMPARE(f.a.LinienPunktzahl[1], 0);
        QCOMPARE(f.d.Text12(), QString("0"));
        QCOMPARE(f.d.Text10(), QString("1 / 1"));
    }

    void seiten()
    {
        Aufbau f;
        f.binde(1, 1, 1);
        f.binde(2, 1, 2);
        f.d.setPunkteProSeite(500);
        for (int i = 0; i < 1200; ++i)
            f.a.ChartdarstellungFloat(1, 2, i);
        // "POINTS:" counts line 1 only; the page count follows the longest shown line.
        QCOMPARE(f.d.Text12(), QString("0"));
        QCOMPARE(f.d.Text10(), QString("3 / 3"));
        double lo = 0, hi = 0;
        QVERIFY(f.d.seitenBereich(lo, hi));
        QCOMPARE(lo, 1001.0);
        QCOMPARE(hi, 1500.0); // the last page keeps the width of a full one

        f.a.seiteZurueck();
        QCOMPARE(f.d.Text10(), QString("2 / 3"));
        f.a.ChartdarstellungFloat(1, 1, 1.0);
        QCOMPARE(f.d.Text10(), QString("3 / 3"));
        QCOMPARE(f.d.Text12(), QString("1"));

        // While zoomed new values leave the page alone; PAGE - undoes the zoom.
        f.a.seiteZurueck();
        f.d.setGezoomt(true);
        f.a.ChartdarstellungFloat(1, 2, 1.0);
        QCOMPARE(f.d.seite(), 2);
        QVERIFY(f.d.gezoomt());
        f.a.seiteZurueck();
        QVERIFY(!f.d.gezoomt());
        QCOMPARE(f.d.Text10(), QString("1 / 3"));
        f.a.seiteZurueck();
        QCOMPARE(f.d.Text10(), QString("1 / 3"));

        // A hidden line does not count for pages; 0 points per page is one page.
        f.e.setCheck(LinienEinstellungen::zeigenCheck(2), false);
        QCOMPARE(f.d.seitenAnzahl(), 1);
        f.e.setCheck(LinienEinstellungen::zeigenCheck(2), true);
        f.d.setPunkteProSeite(0);
        QCOMPARE(f.d.seitenAnzeige(), QString("1 / 1"));
        QVERIFY(f.d.seitenBereich(lo, hi));
        QCOMPARE(lo, 1.0);
        QCOMPARE(hi, 1201.0);
    }

    void laengsteLinieBleibtBekannt()
    {
        // The longest shown line is kept up to date per recorded value instead of looked for
        // among all lines: after appends to lines of equal length, hiding and showing lines and
        // clearing, the pages are those a fresh look at every line gives.
        Aufbau f;
        for (int l = 1; l <= 4; ++l)
            f.binde(l, 3, l);
        f.d.setPunkteProSeite(7);
        QRandomGenerator zufall(41);
        for (int schritt = 0; schritt < 3000; ++schritt) {
            const int r = int(zufall.bounded(100));
            if (r < 92)
                f.a.ChartdarstellungFloat(3, 1 + int(zufall.bounded(4)), float(zufall.bounded(50.0)));
            else if (r < 99)
                f.e.setCheck(LinienEinstellungen::zeigenCheck(1 + int(zufall.bounded(4))), zufall.bounded(3) != 0);
            else
                f.a.chartLeeren();
            const int seiten = f.d.seitenAnzahl();
            double lo = 0, hi = 0;
            const bool bereich = f.d.seitenBereich(lo, hi);
            f.d.serie(0); // taken for a change: the next look goes over every line
            QCOMPARE(f.d.seitenAnzahl(), seiten);
            double lo2 = 0, hi2 = 0;
            QCOMPARE(f.d.seitenBereich(lo2, hi2), bereich);
            QCOMPARE(lo2, lo);
            QCOMPARE(hi2, hi);
        }
    }

    void speicherFolgtAnkunft()
    {
        // X that grows with small steps back, as the leader rule makes them, and colour runs.
        LinienSpeicher s;
        QList<double> xs;
        auto *zufall = QRandomGenerator::global();
        double x = 0;
        for (int i = 0; i < 3 * LinienSpeicher::BlockGroesse + 17; ++i) {
            x += zufall->bounded(3) - (zufall->bounded(4) == 0 ? 1 : 0);
            xs << x;
            s.anhaengen(x, std::sin(i * 0.01) * 100, 1000 + i, i < 5000 ? 0xFF0000FFu : 0xFFFF0000u);
        }
        QCOMPARE(s.anzahl(), xs.size());
        QCOMPARE(s.farbLaeufe().size(), std::size_t(2));
        QCOMPARE(s.farbe(4999), 0xFF0000FFu);
        QCOMPARE(s.farbe(5000), 0xFFFF0000u);
        QCOMPARE(s.zeit(12000), qint64(1000 + 12000));
        for (qsizetype i = 0; i < s.anzahl(); i += 997)
            QCOMPARE(s.x(i), xs[i]);

        // Range searches never miss a point of the range.
        for (int r = 0; r < 200; ++r) {
            const double lo = zufall->bounded(int(x)), hi = lo + zufall->bounded(300);
            const qsizetype von = s.ersterAb(lo), bis = s.endeNach(hi);
            for (qsizetype i = 0; i < s.anzahl(); ++i)
                if (xs[i] >= lo && xs[i] <= hi)
                    QVERIFY2(i >= von && i < bis, qPrintable(QString("point %1 outside [%2,%3)").arg(i).arg(von).arg(bis)));
            double mn, mx, bmn = 1e300, bmx = -1e300;
            const qsizetype a = qMin(von, s.anzahl() - 1);
            const qsizetype b = qMax(bis, a + 1);
            QVERIFY(s.yBereich(a, b, mn, mx));
            for (qsizetype i = a; i < b; ++i) {
                bmn = qMin(bmn, s.y(i));
                bmx = qMax(bmx, s.y(i));
            }
            QCOMPARE(mn, bmn);
            QCOMPARE(mx, bmx);
        }
        const qsizetype k = s.indexVonX(xs[4321]);
        QVERIFY(k >= 0);
        QCOMPARE(s.x(k), xs[4321]);
        QCOMPARE(s.indexVonX(x + 10), -1);

        s.leeren();
        QCOMPARE(s.anzahl(), 0);
        QCOMPARE(s.belegteBytes(), 0);
    }

    void wertFormat_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("wert");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("groups and up to three decimals") << "en_US" << 12345.6789 << "#,##0.###" << "12,345.679";
        QTest::newRow("trailing zeros dropped") << "en_US" << 2.5 << "#,##0.###" << "2.5";
        QTest::newRow("whole number") << "en_US" << 3.0 << "#,##0.###" << "3";
        QTest::newRow("comma locale") << "de_DE" << 1234.5 << "#,##0.###" << "1.234,5";
        QTest::newRow("fixed decimals") << "en_US" << 2.5 << "0.00" << "2.50";
        QTest::newRow("no integer digit") << "en_US" << 0.5 << "#.##" << ".5";
        QTest::newRow("negative rounding to zero") << "en_US" << -0.0001 << "#,##0.###" << "0";
    }
    void wertFormat()
    {
        QFETCH(QString, locale);
        QFETCH(double, wert);
        QFETCH(QString, format);
        const QLocale alt;
        QLocale::setDefault(QLocale(locale));
        const QString s = formatiereWert(wert, format);
        QLocale::setDefault(alt);
        QTEST(s, "text");
    }
};

QTEST_GUILESS_MAIN(TstChartAufzeichnung)
#include "tst_chartaufzeichnung.moc"
