// The chart page offscreen: page buttons and counters, zoom by rectangle, wheel and double click,
// dense lines thinned on all cores, the value read-out over a right-axis line, legend highlight,
// help callout and bitmap export, dense lines drawn as spans per pixel column with the look of the
// polyline through each column's points.

#include "chart/logic/Chartlines.h"
#include "chart/ui/ChartSeite.h"
#include "chart/ui/LinienPlottable.h"
#include "core/logic/Meldungsfenster.h"

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <qcustomplot.h>

using namespace velquor;

namespace {

class FakeMeldung : public Meldungsfenster {
public:
    int antwort = 0;
    QStringList aufrufe;
    int meldung(const QString &c, const QString &t, int b) override
    {
        aufrufe << c + "|" + t + "|" + QString::number(b);
        return antwort;
    }
};

struct Aufbau {
    QTemporaryDir dir;
    OwdTabellen t;
    Chartlines c{t};
    FakeMeldung meldung;
    ChartSeite seite;

    Aufbau()
    {
        t.PfadDateienIntern = dir.path() + "/";
        c.aufzeichnung().ChartEinstellungenGeladen = true;
        seite.verbinde(c, &meldung);
        seite.setBildOrdner(dir.path() + "/");
        seite.resize(900, 500);
        seite.show();
        c.einstellungen().setEdit(5, "500");
        for (int i = 0; i < 20; ++i)
            c.daten().serie(i).titel = "-";
    }
    void binde(int linie, int owd, int kanal, bool rechts = false)
    {
        LinienEinstellungen &e = c.einstellungen();
        e.setComboIndex(LinienEinstellungen::owdCombo(linie), owd);
        e.setComboIndex(LinienEinstellungen::kanalCombo(linie), kanal);
        e.setCheck(LinienEinstellungen::zeigenCheck(linie), true);
        e.setCheck(LinienEinstellungen::rechtsCheck(linie), rechts);
        for (int i = 1; i <= 20; ++i)
            if (!e.gezeigt(i))
                c.daten().serie(i - 1).aktiv = false;
    }
    void maus(QEvent::Type typ, QPoint pos, Qt::MouseButton knopf, Qt::MouseButtons gehalten)
    {
        QMouseEvent ev(typ, pos, seite.Chart1->mapToGlobal(pos), knopf, gehalten, Qt::NoModifier);
        QApplication::sendEvent(seite.Chart1, &ev);
    }
    void ziehe(QPoint von, QPoint bis)
    {
        maus(QEvent::MouseButtonPress, von, Qt::LeftButton, Qt::LeftButton);
        maus(QEvent::MouseMove, (von + bis) / 2, Qt::NoButton, Qt::LeftButton);
        maus(QEvent::MouseMove, bis, Qt::NoButton, Qt::LeftButton);
        maus(QEvent::MouseButtonRelease, bis, Qt::LeftButton, Qt::NoButton);
    }
    QCPRange x() const { return seite.Chart1->xAxis->range(); }
};

} // namespace

class TstChartSeite : public QObject {
    Q_OBJECT
private slots:
    void seitenUndZaehler()
    {
        Aufbau f;
        f.binde(1, 1, 1);
        for (int i = 0; i < 1200; ++i)
            f.c.ChartdarstellungFloat(1, 1, i % 50);
        f.seite.aktualisieren();
        // 1200 points at 500 per page fill X 1 to 500, 501 to 1000 and 1001 to 1200, and the view
        // stands on the last page.
        QCOMPARE(f.seite.Text10->text(), QString("3 / 3"));
        QCOMPARE(f.seite.Text12->text(), QString("1200"));
        // A page starts half a step before its first point, here 1001 - 0.5, so that the point
        // doesn't sit on the axis edge.
        QCOMPARE(f.x().lower, 1000.5);

        QTest::mouseClick(f.seite.CornerButton2, Qt::LeftButton);
        QCOMPARE(f.seite.Text10->text(), QString("2 / 3"));
        QCOMPARE(f.x().lower, 500.5);
        QCOMPARE(f.x().upper, 1000.5);
        QTest::mouseClick(f.seite.CornerButton3, Qt::LeftButton);
        QCOMPARE(f.seite.Text10->text(), QString("3 / 3"));

        // All points on one page.
        f.c.einstellungen().setEdit(5, "0");
        // 0 means no limit per page, so the range runs from half a step before point 1 to half a
        // step after point 1200.
        f.seite.aktualisieren();
        QCOMPARE(f.seite.Text10->text(), QString("1 / 1"));
        QCOMPARE(f.x().lower, 0.5);
        QCOMPARE(f.x().upper, 1200.5);

        // CLEAR CHART from the menu.
        f.seite.MenuItem2->trigger();
        QCOMPARE(f.seite.Text12->text(), QString("0"));
        QCOMPARE(f.c.daten().serie(0).punkte.anzahl(), 0);
    }

    void zoom()
    {
        Aufbau f;
        f.binde(1, 1, 1);
        for (int i = 0; i < 300; ++i)
            f.c.ChartdarstellungFloat(1, 1, i);
        f.seite.aktualisieren();
        // The unzoomed range; every undo below has to restore exactly this.
        const QCPRange seite = f.x();
        // The plot area in widget pixels. Drags are placed relative to it, so they stay inside
        // whatever the axis labels take up.
        const QRect r = f.seite.Chart1->axisRect()->rect();

        // Left to right: zoom in; new values leave the view alone.
        f.ziehe(r.topLeft() + QPoint(50, 20), r.center());
        QVERIFY(f.c.daten().gezoomt());
        const QCPRange gezoomt = f.x();
        // The rectangle spans less than half the width: in an area 800 pixels wide, 350 of 800, or
        // 44 %. The limit of 67 % leaves room for rounding.
        QVERIFY(gezoomt.size() < seite.size() / 1.5);
        f.c.ChartdarstellungFloat(1, 1, 7);
        f.seite.aktualisieren();
        QCOMPARE(f.x(), gezoomt);

        // Right to left: undo.
        f.ziehe(r.center(), r.topLeft() + QPoint(50, 20));
        QVERIFY(!f.c.daten().gezoomt());
        // The value added while zoomed is the 301st and still fits the first page of 500, so the
        // page range is the same as before.
        QCOMPARE(f.x(), seite);

        // A short drag is a click, not a zoom.
        f.ziehe(r.center(), r.center() + QPoint(3, 3));
        QVERIFY(!f.c.daten().gezoomt());

        // The wheel zooms; a double click undoes it.
        QWheelEvent rad(QPointF(r.center()), QPointF(f.seite.Chart1->mapToGlobal(r.center())), QPoint(),
                        QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // An angle delta of 120 is one notch of a usual wheel, in eighths of a degree; positive
        // means turned away from the user.
        QApplication::sendEvent(f.seite.Chart1, &rad);
        QVERIFY(f.c.daten().gezoomt());
        QVERIFY(f.x().size() < seite.size());
        f.maus(QEvent::MouseButtonDblClick, r.center(), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!f.c.daten().gezoomt());
        QCOMPARE(f.x(), seite);

        // Moving with the right button shifts the view and keeps it there.
        f.maus(QEvent::MouseButtonPress, r.center(), Qt::RightButton, Qt::RightButton);
        f.maus(QEvent::MouseMove, r.center() + QPoint(60, 0), Qt::NoButton, Qt::RightButton);
        f.maus(QEvent::MouseButtonRelease, r.center() + QPoint(60, 0), Qt::RightButton, Qt::NoButton);
        QVERIFY(f.c.daten().gezoomt());
        // The data follow the pointer to the right, so the range slides to lower X. Its width goes
        // through floating-point arithmetic, hence the tolerance in the next check.
        QVERIFY(f.x().lower < seite.lower);
        QVERIFY(qAbs(f.x().size() - seite.size()) < 1e-6);
    }

    void zeitachse_data()
    {
        QTest::addColumn<bool>("linie2Verborgen");
        QTest::addColumn<bool>("gezoomt");
        // Line 2 takes every value, line 1 every other one, so line 1 has points at odd X only.
        QTest::newRow("both lines, page wider than the data") << false << false;
        QTest::newRow("line 2 hidden: line 1 has gaps") << true << false;
        QTest::newRow("line 2 hidden, zoomed in to single samples") << true << true;
    }
    void zeitachse()
    {
        QFETCH(bool, linie2Verborgen);
        QFETCH(bool, gezoomt);
        Aufbau f;
        f.binde(1, 1, 1);
        f.binde(2, 1, 2);
        for (int i = 0; i < 150; ++i) {
            f.c.ChartdarstellungFloat(1, 2, i);
            f.c.ChartdarstellungFloat(1, 2, i);
            f.c.ChartdarstellungFloat(1, 1, 100 + i);
        }
        if (linie2Verborgen)
            f.c.einstellungen().setCheck(LinienEinstellungen::zeigenCheck(2), false);
        f.seite.aktualisieren();
        // Sets flag and range by hand, as a zoom would leave them. The range holds only the twelve
        // whole X from 41 to 52. The axis works out its ticks during a replot, so without it the
        // old ones would be read below.
        if (gezoomt) {
            f.c.daten().setGezoomt(true);
            f.seite.Chart1->xAxis->setRange(40.5, 52.5);
            f.seite.Chart1->replot();
        }
        const QCPAxis *achse = f.seite.Chart1->xAxis;
        const QVector<double> ticks = achse->tickVector();
        const QVector<QString> texte = achse->tickVectorLabels();
        // With fewer ticks the loops below would have little or nothing to check and would pass
        // anyway.
        QVERIFY2(ticks.size() >= 3, qPrintable(QString::number(ticks.size())));
        for (int i = 0; i < ticks.size(); ++i) {
            // Every label is the date and time of a shown point at exactly that X.
            qint64 zeit = -1;
            // Takes the time from the first active line with a point at this X. A hidden line is
            // skipped, so a tick that only fits a hidden point leaves zeit at -1 and fails.
            for (int s = 0; s < 2 && zeit < 0; ++s) {
                const ChartSerie &serie = f.c.daten().serie(s);
                const qsizetype p = serie.aktiv ? serie.punkte.indexVonX(ticks[i]) : -1;
                if (p >= 0)
                    zeit = serie.punkte.zeit(p);
            }
            QVERIFY2(zeit >= 0, qPrintable(QString("tick %1 \"%2\"").arg(ticks[i]).arg(texte[i])));
            QCOMPARE(texte[i], zeitstempelText(zeit));
        }
        // Moved onto points, the ticks keep their even spacing, so no two labels overlap.
        double weitester = 0;
        // The widest gap is the measure: if it is 20, every other gap must be at least 18.
        for (int i = 1; i < ticks.size(); ++i)
            weitester = std::max(weitester, ticks[i] - ticks[i - 1]);
        for (int i = 1; i < ticks.size(); ++i)
            QVERIFY2(ticks[i] - ticks[i - 1] >= 0.9 * weitester, qPrintable(QString::number(ticks[i])));
    }

    void dichteLinienAufAllenKernen()
    {
        // Thousands of points per line on one page: thinned for all lines at once on the
        // processor's cores, drawn the same as when each line thins its own range. Two colour
        // runs, a line on the right axis, X stepping back from the leader rule.
        Aufbau f;
        f.binde(1, 1, 1);
        f.binde(2, 1, 2, true);
        f.binde(3, 2, 1);
        f.c.einstellungen().setEdit(5, "0");
        for (int i = 0; i < 6000; ++i) {
            if (i == 3500)
                f.c.einstellungen().setFarbe(LinienEinstellungen::farbCombo(1), 0xFFDC143C); // crimson
            f.c.ChartdarstellungFloat(1, 1, 20 + 10 * std::sin(i * 0.01));
            // Jumps by 37 modulo 101, so 0, 37, 74, 10 and so on: neighbouring points lie far
            // apart, and a peak lost in thinning would show in the picture.
            f.c.ChartdarstellungFloat(1, 2, (i * 37) % 101);
            if (i % 3 != 1)
                f.c.ChartdarstellungFloat(2, 1, i % 500);
        }
        QCOMPARE(f.c.daten().serie(0).punkte.farbLaeufe().size(), std::size_t(2));
        f.seite.aktualisieren();
        const QImage vorab = f.seite.Chart1->grab().toImage();
        LinienPlottable::setAlleVorab(false);
        f.seite.Chart1->replot();
        const QImage einzeln = f.seite.Chart1->grab().toImage();
        // Put back before the comparison, because a failing QVERIFY leaves the function at once
        // and later tests would then run with the switch off.
        LinienPlottable::setAlleVorab(true);
        QVERIFY(vorab == einzeln);
        // The lines are drawn: the second run's colour shows.
        bool rot = false;
        // Looks for the exact colour, so a pixel merely blended with crimson at a line's edge
        // doesn't count.
        for (int y = 0; y < vorab.height() && !rot; ++y)
            for (int x = 0; x < vorab.width() && !rot; ++x)
                rot = vorab.pixel(x, y) == 0xFFDC143C;
        QVERIFY(rot);
    }

    void dichteLinienAlsSpannen()
    {
        // Dense lines are drawn as one span per pixel column; the picture is that of the
        // polyline through each column's first, lowest, highest and last point, but for a pixel
        // at a span's end: few pixels differ, and each near the same colours. Slow and steep waves, noise, a sawtooth, a flat line, X gaps,
        // two colour runs, both axes, and a window of 1000 x 600 as in the benchmark.
        Aufbau f;
        f.seite.resize(1000, 600);
        for (int l = 1; l <= 8; ++l)
            f.binde(l, (l - 1) / 4 + 1, (l - 1) % 4 + 1, l > 5);
        LinienEinstellungen &e = f.c.einstellungen();
        for (int l = 1; l <= 8; ++l)
            e.setFarbe(LinienEinstellungen::farbCombo(l), QColor::fromHsv(l * 40, 255, 200).rgba());
        e.setEdit(5, "0");
        QRandomGenerator zufall(35);
        for (int i = 0; i < 60'000; ++i) {
            if (i == 40'000)
                e.setFarbe(LinienEinstellungen::farbCombo(2), 0xFFDC143C);
            f.c.ChartdarstellungFloat(1, 1, 20 + 10 * std::sin(i * 0.0003));
            f.c.ChartdarstellungFloat(1, 2, 20 + 10 * std::sin(i * 0.05));
            f.c.ChartdarstellungFloat(1, 3, 15 + zufall.bounded(10.0));
            f.c.ChartdarstellungFloat(1, 4, 10 + (i % 7000) / 350.0);
            f.c.ChartdarstellungFloat(2, 1, 25);
            if ((i / 5000) % 3 != 1)
                f.c.ChartdarstellungFloat(2, 2, 30 + 5 * std::cos(i * 0.001));
            f.c.ChartdarstellungFloat(2, 3, 40 + 20 * std::sin(i * 0.002) * std::sin(i * 0.00007));
            f.c.ChartdarstellungFloat(2, 4, (i % 1000 == 0) ? 60 : 35);
        }
        f.seite.aktualisieren();
        const QImage spannen = f.seite.Chart1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        LinienPlottable::setSpannen(false);
        f.seite.Chart1->replot();
        const QImage linie = f.seite.Chart1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        LinienPlottable::setSpannen(true);
        QCOMPARE(spannen.size(), linie.size());
        // The colour (within a few levels: the plot's background shades) within r pixels.
        const auto inDerNaehe = [](const QImage &bild, int x, int y, QRgb farbe, int r) {
            const auto gleich = [](QRgb p, QRgb q) {
                return std::abs(qRed(p) - qRed(q)) <= 3 && std::abs(qGreen(p) - qGreen(q)) <= 3
                    && std::abs(qBlue(p) - qBlue(q)) <= 3;
            };
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (bild.valid(x + dx, y + dy) && gleich(bild.pixel(x + dx, y + dy), farbe))
                        return true;
            return false;
        };
        qsizetype anders = 0, farbig = 0;
        for (int y = 0; y < linie.height(); ++y)
            for (int x = 0; x < linie.width(); ++x) {
                const QRgb a = linie.pixel(x, y), b = spannen.pixel(x, y);
                farbig += a != linie.pixel(0, 0);
                if (a == b)
                    continue;
                ++anders;
                // A line's pixel stays within a pixel. What shows instead was near in the old
                // picture too, or lay beneath the end of a span one pixel longer there.
                const bool spannenEnde = (spannen.valid(x, y - 1) && spannen.pixel(x, y - 1) == a)
                                      || (spannen.valid(x, y + 1) && spannen.pixel(x, y + 1) == a);
                if (!inDerNaehe(spannen, x, y, a, 1) || !(inDerNaehe(linie, x, y, b, 1) || spannenEnde))
                    QFAIL(qPrintable(QString("pixel %1,%2: %3 drawn as %4").arg(x).arg(y).arg(a, 0, 16).arg(b, 0, 16)));
            }
        qInfo() << "pixels differing" << anders << "of" << farbig << "coloured";
        QVERIFY2(anders * 1000 < farbig, qPrintable(QString("%1 of %2").arg(anders).arg(farbig)));
        QVERIFY(farbig > 50'000);
    }

    void wertanzeigeRechteAchse()
    {
        Aufbau f;
        f.binde(1, 1, 1);
        f.binde(2, 1, 2, true);
        f.c.daten().achse(true).werteFormat = "0.00";
        f.t.AutoOwdParametername[1][2] = "Pressure";
        for (int i = 0; i < 20; ++i) {
            f.c.ChartdarstellungFloat(1, 1, 1000.0); // a flat line in the middle, away from line 2
            f.c.ChartdarstellungFloat(1, 2, 2.5 + i);
        }
        f.seite.aktualisieren();
        const QPoint p = f.seite.serie(1)->pixelVon(3).toPoint();
        f.maus(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        QVERIFY(f.seite.CornerButton1->isVisible());
        QCOMPARE(f.seite.CornerButton1->text(), QString("R-Pressure\n5.50"));
        QCOMPARE(f.seite.Text16->text(), f.seite.CornerButton1->text());
        QCOMPARE(f.seite.wertanzeigeCountdown(), 0);
        QCOMPARE(f.c.daten().serie(1).stiftBreite, 3);
        QCOMPARE(f.c.daten().serie(0).stiftBreite, 1);
        // The bubble sits centred above the pointer.
        QVERIFY(f.seite.CornerButton1->geometry().bottom() < p.y() + 5);
        QVERIFY(qAbs(f.seite.CornerButton1->geometry().center().x() - p.x()) <= 1);

        // A pressed button hides it and stops the search until released.
        f.maus(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!f.seite.CornerButton1->isVisible());
        f.maus(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        QVERIFY(!f.seite.CornerButton1->isVisible());
        f.maus(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);

        // Away from the points both countdowns start; the main timer then ends highlight and bubble.
        f.maus(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        QVERIFY(f.seite.CornerButton1->isVisible());
        f.maus(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
        QCOMPARE(f.seite.hervorhebungCountdown(), 40);
        QCOMPARE(f.seite.wertanzeigeCountdown(), 40);
        QCOMPARE(f.c.daten().serie(1).stiftBreite, 1);
        f.seite.wertanzeigeAus();
        QVERIFY(!f.seite.CornerButton1->isVisible());
    }

    void legendeHebtHervor()
    {
        Aufbau f;
        f.binde(1, 1, 1);
        f.binde(2, 1, 2);
        f.c.ChartdarstellungFloat(1, 2, 1.0);
        f.seite.aktualisieren();
        QCPLegend *legende = f.seite.Chart1->legend;
        QCOMPARE(legende->itemCount(), 2);
        const QPoint p = legende->item(1)->rect().center();
        f.maus(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        QCOMPARE(f.c.daten().serie(1).tiefe, 3);
        QCOMPARE(f.c.daten().serie(1).stiftBreite, 3);
        QCOMPARE(f.c.daten().serie(0).tiefe, 1);
        // In the 3D view only the depth grows.
        f.c.einstellungen().setCheck(45, true);
        f.maus(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        QCOMPARE(f.c.daten().serie(1).tiefe, 3);
        // The pen drops back from 3 to 1 although the pointer hasn't left the entry.
        QCOMPARE(f.c.daten().serie(1).stiftBreite, 1);
        f.seite.hervorhebungAus();
        QCOMPARE(f.c.daten().serie(1).tiefe, 1);
        // Hiding a line takes it out of the legend.
        f.c.einstellungen().setCheck(LinienEinstellungen::zeigenCheck(1), false);
        f.seite.aktualisieren();
        QCOMPARE(legende->itemCount(), 1);
    }

    void hilfe()
    {
        Aufbau f;
        f.seite.MenuItem5->trigger();
        QVERIFY(f.seite.CalloutPanel1->isVisible());
        QCOMPARE(f.seite.Text8->text().split('\n').size(), 5);
        QVERIFY(f.seite.Text8->text().contains("draw a rectangle from right to left."));
        // A click on the help text itself closes the callout.
        QTest::mouseClick(f.seite.Text8, Qt::LeftButton);
        QVERIFY(!f.seite.CalloutPanel1->isVisible());
    }

    // Only answer 4 may replace an existing file; a closed question counts as a refusal.
    void bitmap_data()
    {
        QTest::addColumn<bool>("vorhanden");
        QTest::addColumn<int>("antwort");
        QTest::addColumn<bool>("geschrieben");
        QTest::newRow("new file") << false << 0 << true;
        QTest::newRow("existing file, YES") << true << 4 << true;
        QTest::newRow("existing file, NO") << true << 2 << false;
        QTest::newRow("existing file, question closed") << true << 0 << false;
    }
    void bitmap()
    {
        QFETCH(bool, vorhanden);
        QFETCH(int, antwort);
        Aufbau f;
        const QString pfad = f.dir.path() + "/chart.bmp";
        if (vorhanden) {
            QFile alt(pfad);
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("old");
        }
        f.meldung.antwort = antwort;
        // Replaces the file dialog, which would block the test. The lambda holds pfad by
        // reference, so pfad must live until the menu item has been triggered.
        f.seite.setDateiWahl([&] { return pfad; });
        f.seite.MenuItem4->trigger();
        // The question is asked for an existing file only; for a new one the log stays empty.
        QCOMPARE(f.meldung.aufrufe, vorhanden ? QStringList{"QUESTION|FILE OVERRIDE?|6"} : QStringList{});
        QFile datei(pfad);
        QVERIFY(datei.open(QIODevice::ReadOnly));
        // Bitmap files begin with "BM", while the old content begins with "ol", so two bytes tell
        // whether the file was replaced. QTEST compares with the column of the current row.
        QTEST(datei.read(2) == "BM", "geschrieben");
    }

    void bitmapNichtSchreibbar()
    {
        Aufbau f;
        // The folder "fehlt" is never created, so opening the file for writing fails.
        const QString pfad = f.dir.path() + "/fehlt/chart.bmp";
        f.seite.setDateiWahl([&] { return pfad; });
        f.seite.MenuItem4->trigger();
        QCOMPARE(f.meldung.aufrufe, QStringList{"INFORMATION|ERROR WRITING \n\r\"" + pfad + "\"|1"});
        QVERIFY(!QFile::exists(pfad));
        // Cancelled dialog: nothing at all.
        f.seite.setDateiWahl([] { return QString(); });
        f.seite.MenuItem4->trigger();
        // Still the one entry from the failed write above: an empty path adds no message.
        QCOMPARE(f.meldung.aufrufe.size(), 1);
    }
};

// Supplies main() with a QApplication, which the widgets need.
QTEST_MAIN(TstChartSeite)
#include "tst_chartseite.moc"
