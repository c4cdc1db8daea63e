// Instrument frames of kinds 1 to 3 on the offscreen platform: display rules, the busy look,
// the trend history that outlives its frame, the hover read-out, clicks, scrolling.

#include "dashboard/ui/DashboardSeite.h"
#include "dashboard/ui/TFrame1.h"
#include "dashboard/ui/TFrame2.h"
#include "dashboard/ui/TFrame3.h"
#include "support/DashboardAufbau.h"

#include <QLabel>
#include <QScrollBar>
#include <QtTest>
#include <qcustomplot.h>

using namespace velquor;

namespace {
// The page records the channels clicked.
struct Seite : testhilfe::DashboardAufbau {
    // In the order of the clicks, as pairs of OWD and channel.
    QList<QPair<int, int>> klicks;

    // The size matters to the scroll test: 680 is wide enough for two trend frames in a row, and
    // 400 is the visible height its overhang is worked out from. The click handler keeps a pointer
    // to this object, so it must stay where it was built. The window is shown because isVisible()
    // is false for children of a hidden one.
    Seite() : DashboardAufbau(680, 400)
    {
        seite.setKlick([this](int o, int k) { klicks << qMakePair(o, k); });
        fenster.show();
    }
    // Hides the method of the base to give it defaults: range 0 to 100 with limits 20 and 80, so
    // that a value such as 50 raises no alarm.
    void instrument(int owd, int kanal, int art, double min = 0, double max = 100, double aMin = 20, double aMax = 80)
    {
        DashboardAufbau::instrument(owd, kanal, art, min, max, aMin, aMax);
    }
};
} // namespace

// The frame tests share one path: instrument() fills the tables, FramesAktualisieren() creates and
// places the frames, and NeuerOwdWert() brings the current values into them. Its argument 0 means
// a normal update; the tests pass 1 for the busy state.
class TstFrames : public QObject {
    Q_OBJECT
private slots:
    // balkenRahmen() switches the process-wide locale to German; the expected texts of the others
    // need the decimal point.
    void init() { QLocale::setDefault(QLocale::c()); }

    // The last two columns are the widths of the lower and upper alarm zones. With limits 20 and
    // 80 on a range of 0 to 100 each takes a fifth of the bar.
    void balken_data()
    {
        QTest::addColumn<QList<float>>("zahlen"); // min, max, alarmMin, alarmMax, value
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<double>("nadel");
        QTest::addColumn<double>("links");
        QTest::addColumn<double>("rechts");
        const double w = BalkenW, x0 = BalkenX0;
        QTest::newRow("value 50.004 rounds to 50, needle at W/2 ties to even")
            << QList<float>{0, 100, 20, 80, 50.004f} << "50" << false << x0 + 84 << w * 0.2 << w * 0.2;
        QTest::newRow("value 85 above the upper limit") << QList<float>{0, 100, 20, 80, 85} << "85" << true
                                                        << x0 + std::nearbyint(w * 0.85) << w * 0.2 << w * 0.2;
        QTest::newRow("value 120 clamps to the right end, text unclamped")
            << QList<float>{0, 100, 20, 80, 120} << "120" << true << x0 + w << w * 0.2 << w * 0.2;
        // The limits -10 and 500 are pulled to 0 and 100, and a value equal to a limit is already
        // an alarm. The zones then have no width. The text is empty because leading zeros are
        // dropped, which leaves nothing of a plain 0.
        QTest::newRow("limits outside the range clamp: 0 is an alarm")
            << QList<float>{0, 100, -10, 500, 0} << "" << true << x0 << 0.0 << 0.0;
        QTest::newRow("limits outside the range clamp: 100 is an alarm")
            << QList<float>{0, 100, -10, 500, 100} << "100" << true << x0 + w << 0.0 << 0.0;
        QTest::newRow("limits outside the range clamp: 50 is none")
            << QList<float>{0, 100, -10, 500, 50} << "50" << false << x0 + 84 << 0.0 << 0.0;
        QTest::newRow("fraction without leading zero") << QList<float>{0, 1, 0.2f, 0.8f, 0.5f} << ".5" << false
                                                       << x0 + 84 << w * 0.2 << w * 0.2;
        // A range of zero would mean a division by zero for the needle. The limits 0 and 20 are
        // both pulled to 10, so 12 lies above the upper one and is an alarm.
        QTest::newRow("max equal to min: needle at the left end, no zones")
            << QList<float>{10, 10, 0, 20, 12} << "12" << true << x0 << 0.0 << 0.0;
    }
    void balken()
    {
        QFETCH(QList<float>, zahlen);
        QFETCH(QString, text);
        QFETCH(bool, alarm);
        QFETCH(double, nadel);
        QFETCH(double, links);
        QFETCH(double, rechts);
        const BalkenAnzeige b =
            berechneBalken(Messwerte::gerundet(zahlen[0], zahlen[1], zahlen[2], zahlen[3], zahlen[4]));
        QCOMPARE(b.wertText, text);
        QCOMPARE(b.alarm, alarm);
        QCOMPARE(b.nadelX, nadel);
        // Compared with an absolute tolerance: the limits are floats, so 0.2f does not give
        // exactly w * 0.2, and the expected width can be 0, where a relative comparison is no
        // help.
        QVERIFY(qAbs(b.untereZoneBreite - links) < 1e-3);
        QVERIFY(qAbs(b.obereZoneBreite - rechts) < 1e-3);
        // The upper zone is aligned to the right end: it starts at that end less its own width.
        QVERIFY(qAbs(b.obereZoneX - (x0() + BalkenW - rechts)) < 1e-3);
    }

    void balkenRahmen()
    {
        Seite s;
        s.instrument(3, 1, 1, -20, 60, 5, 30);
        s.t->OWD_Kanal_Wert[3][1] = 21.456f;
        s.seite.FramesAktualisieren();
        s.seite.NeuerOwdWert(0);
        auto *f = s.frame<TFrame1>(1, 3, 1);
        QVERIFY(f);
        // The name is made of the kind, the OWD number with two digits and the channel, so it is
        // unique among the frames.
        QCOMPARE(f->objectName(), QString("MeinFrame1_Owd03Par1"));
        QCOMPARE(f->beschriftung()->text(), QString("OWD3_1"));
        QCOMPARE(f->Text2->text(), QString("-20"));
        QCOMPARE(f->Text3->text(), QString("60"));
        QCOMPARE(f->Text4->text(), QString("21.46"));
        QVERIFY(!f->busy());
        QVERIFY(f->Text4->isVisible());
        // Right after a reconfiguration: busy, needle and value hidden.
        s.seite.NeuerOwdWert(1);
        QVERIFY(f->busy());
        QVERIFY(!f->Text4->isVisible());
        QLocale::setDefault(QLocale(QLocale::German));
        // Range and locale are read anew at each update: the existing frame shows the new maximum
        // with a comma, without FramesAktualisieren().
        s.t->AutoOWDMax[3][1] = 12.5;
        s.seite.NeuerOwdWert(0);
        QCOMPARE(f->Text3->text(), QString("12,5"));
        QCOMPARE(f->Text4->text(), QString("21,46"));
    }

    void balkenWirdInHoherZeileGestreckt()
    {
        Seite s;
        s.instrument(1, 1, 1);
        s.instrument(1, 2, 2);
        s.seite.FramesAktualisieren();
        auto *f = s.frame<TFrame1>(1, 1, 1);
        QCOMPARE(f->height(), 266); // 177 x 1.5, half to even
        // At its own height of 88 the value sits at 66. Scaled by 1.5 that is 99, and the stretch
        // to the row height of the trend frame, 177 / 88, takes it to 199.
        QCOMPARE(f->Text4->y(), int(std::lround(66 * 1.5 * 177 / 88)));
        // Caption and spinner keep their size and place, level with the neighbour's.
        auto *nachbar = s.frame<TFrame2>(2, 1, 2);
        QCOMPARE(f->beschriftung()->geometry(), nachbar->beschriftung()->geometry());
        QCOMPARE(f->AniIndicator1->geometry(), nachbar->AniIndicator1->geometry());
        // Without the taller neighbour the row shrinks to 88 x 1.5 = 132 and the value returns to
        // 99. The pointer f is used again, so the new layout has to keep the existing frame.
        s.t->InstrumentenanzahlGlobal = 1;
        s.seite.FramesAktualisieren();
        QCOMPARE(f->height(), 132);
        QCOMPARE(f->Text4->y(), 99);
    }

    void nieEmpfangenZeichnetNichts()
    {
        Seite s;
        s.instrument(5, 2, 2);
        // Present and received are separate flags. As long as nothing was received, an update must
        // not add a point, or the curve would begin with a reading that never came.
        s.t->OWD_Kanal_empfangen[5][2] = false; // present, but its reading was held back
        s.seite.FramesAktualisieren();
        s.seite.NeuerOwdWert(0);
        QCOMPARE(s.seite.trend().verlauf(5, 2).TrendAnzahl, 0);
        s.t->OWD_Kanal_Wert[5][2] = 21.5f;
        s.t->OWD_Kanal_empfangen[5][2] = true;
        s.seite.NeuerOwdWert(0);
        QCOMPARE(s.seite.trend().verlauf(5, 2).TrendAnzahl, 1);
    }

    void trendVerlauf()
    {
        Seite s;
        s.instrument(5, 2, 2);
        s.seite.FramesAktualisieren();
        auto *f = s.frame<TFrame2>(2, 5, 2);
        QVERIFY(f);
        // One value more than the history holds: the 1 drops out, so 2 is the oldest at index 0
        // and 101 the newest at index 99.
        for (int v = 1; v <= 101; ++v) {
            s.t->OWD_Kanal_Wert[5][2] = float(v);
            s.seite.NeuerOwdWert(0);
        }
        const TrendVerlauf &h = s.seite.trend().verlauf(5, 2);
        QCOMPARE(h.TrendAnzahl, 100);
        QCOMPARE(h.TrendWerte[0], 2.0f);
        QCOMPARE(h.TrendWerte[99], 101.0f);
        QCOMPARE(f->Series1->dataCount(), 100);
        QCOMPARE(f->Text6->text(), QString("101"));
        QCOMPARE(h.TrendZeiten[50], QLocale().toString(QTime::currentTime(), QLocale::ShortFormat).left(10));

        // Busy update: nothing recorded.
        s.seite.NeuerOwdWert(1);
        QCOMPARE(h.TrendWerte[99], 101.0f);
        QVERIFY(f->busy());

        // The history outlives the frame: a new frame continues the curve.
        s.seite.AlleFramesLoeschen();
        QVERIFY(!s.seite.frame(2, 5, 2));
        s.seite.FramesAktualisieren();
        auto *neu = s.frame<TFrame2>(2, 5, 2);
        QVERIFY(neu && neu != f);
        s.t->OWD_Kanal_Wert[5][2] = 7;
        s.seite.NeuerOwdWert(0);
        // The 7 went to index 99 and moved the 101 down by one; deleting the frame left no gap and
        // no restart.
        QCOMPARE(h.TrendWerte[98], 101.0f);
        QCOMPARE(neu->Series1->dataCount(), 100);
    }

    // The two kinds treat the limit itself differently: at exactly 20 the trend is still green,
    // while the bar chart is already red. The trend turns red only below it, here at 19.99.
    void trendGrenzwertIstGruen()
    {
        Messwerte w = Messwerte::gerundet(0, 100, 20, 80, 20);
        QCOMPARE(trendFarbe(w), Farbe::Seegruen);
        QCOMPARE(saeulenFarbe(w), Farbe::Rot);
        w.akt = 19.99f;
        QCOMPARE(trendFarbe(w), Farbe::Rot);
        w.akt = 50;
        QCOMPARE(saeulenFarbe(w), Farbe::Hellgruen);
    }

    // 7 March is chosen because day and month differ, which shows their order, and both need a
    // leading zero to reach two digits.
    void trendDatum_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("datum");
        QTest::newRow("C: numbers, day first") << "C" << "07/03/2026";
        QTest::newRow("German: points") << "de_DE" << "07.03.2026";
        QTest::newRow("US: month first") << "en_US" << "03/07/2026";
        QTest::newRow("Swedish: year first, dashes") << "sv_SE" << "2026-03-07";
        QTest::newRow("Korean: year first, point and blank") << "ko_KR" << "2026.03.07";
        // The expected text is built by QLocale, so the row checks order and separator whatever
        // digits the locale writes.
        QTest::newRow("Arabic: direction marks are no separator") << "ar_EG" << QLocale("ar_EG").toString(QDate(2026, 3, 7), "dd/MM/yyyy");
    }
    void trendDatum()
    {
        QFETCH(QString, locale);
        QFETCH(QString, datum);
        // The qualifier is needed: inside this class the plain name means the test slot, which
        // hides the free function.
        const QString text = velquor::trendDatum(QDate(2026, 3, 7), QLocale(locale));
        QCOMPARE(text, datum);
        // Ten characters is the space the read-out has for a date, so a longer text would be cut.
        QCOMPARE(text.size(), 10);
    }

    void trendHinweis()
    {
        Seite s;
        s.instrument(1, 1, 2);
        s.seite.FramesAktualisieren();
        auto *f = s.frame<TFrame2>(2, 1, 1);
        // Five points at positions 0 to 4; the hover below aims at position 3, which holds 40.5.
        for (float v : {10.f, 20.f, 30.f, 40.5f, 50.f}) {
            s.t->OWD_Kanal_Wert[1][1] = v;
            s.seite.NeuerOwdWert(0);
        }
        // The axis gets its final pixel range when the chart is drawn; coordToPixel() before that
        // could point the mouse at the wrong place.
        f->Chart1->replot();
        const TrendVerlauf &h = s.seite.trend().verlauf(1, 1);
        const double x = f->Chart1->xAxis->coordToPixel(3);
        QTest::mouseMove(f->Chart1, QPoint(int(x), f->Chart1->height() / 2));
        const QString erwartet = h.TrendDaten[3] + " " + h.TrendZeiten[3] + "    40.5";
        QCOMPARE(f->Text6->text(), erwartet);
        // The C locale's long date ("14 Dec 2026") would lose a year digit to the cut.
        QVERIFY2(erwartet.startsWith(QDate::currentDate().toString("dd/MM/yyyy ")), qPrintable(erwartet));
        // A new value while hovering does not replace the read-out.
        s.t->OWD_Kanal_Wert[1][1] = 60;
        s.seite.NeuerOwdWert(0);
        QCOMPARE(f->Text6->text(), erwartet);
        // The read-out lasts ten ticks after the mouse moved. Nine leave it standing, and the
        // tenth brings back the current value, the 60 that arrived meanwhile.
        for (int i = 0; i < 9; ++i)
            s.seite.trendTakt(1, 1);
        QCOMPARE(f->Text6->text(), erwartet);
        s.seite.trendTakt(1, 1);
        QCOMPARE(f->Text6->text(), QString("60"));
        // A position outside the stored points gives five blanks instead of reading past the end.
        QCOMPARE(h.hinweis(100), QString("     "));
    }

    void saeulenRahmen()
    {
        Seite s;
        s.instrument(2, 1, 3);
        // Exactly the upper limit, which counts as an alarm for this kind, hence the red bar.
        s.t->OWD_Kanal_Wert[2][1] = 80;
        s.seite.FramesAktualisieren();
        s.seite.NeuerOwdWert(0);
        auto *f = s.frame<TFrame3>(3, 2, 1);
        QVERIFY(f);
        QCOMPARE(f->balkenFarbe(), Farbe::Rot);
        QCOMPARE(f->Series2->dataCount(), 1);
        QCOMPARE(f->Text8->text(), QString("80"));
        QCOMPARE(f->Chart2->yAxis->range().upper, 100.0);
        s.seite.NeuerOwdWert(1);
        // The busy state takes the bar out of the chart, so no old value stays on show beside the
        // spinner.
        QCOMPARE(f->Series2->dataCount(), 0);
        QVERIFY(f->busy());
        QVERIFY(!f->Text8->isVisible());
    }

    void klickOeffnetDenKanal()
    {
        Seite s;
        s.instrument(17, 4, 2);
        s.instrument(3, 1, 1);
        s.instrument(30, 8, 3);
        s.seite.FramesAktualisieren();
        QTest::mouseClick(s.frame<TFrame2>(2, 17, 4)->Rectangle1, Qt::LeftButton, {}, QPoint(5, 5));
        // Kinds 1 and 3: anywhere on the frame, also over the caption, value and chart.
        auto *balken = s.frame<TFrame1>(1, 3, 1);
        // Rectangle1 lies above the value and receives the mouse there. If another child came to
        // the top, clicks on the text would no longer open the channel.
        QWidget *ziel = balken->childAt(balken->Text4->geometry().center());
        QCOMPARE(ziel, balken->Rectangle1);
        // The click position must be in the coordinates of the widget that gets it, so the centre
        // is converted from the frame to Rectangle1.
        QTest::mouseClick(ziel, Qt::LeftButton, {}, ziel->mapFrom(balken, balken->Text4->geometry().center()));
        auto *saeule = s.frame<TFrame3>(3, 30, 8);
        QCOMPARE(saeule->childAt(saeule->Chart2->geometry().center()), saeule->Rectangle1);
        saeule->Rectangle1Click();
        QCOMPARE(s.klicks, (QList<QPair<int, int>>{{17, 4}, {3, 1}, {30, 8}}));
    }

    void scrollenMitLeisteUndRad()
    {
        Seite s;
        for (int k = 1; k <= 8; ++k)
            s.instrument(1, k, 2);
        s.seite.FramesAktualisieren(); // two per row, four rows of 265.5
        // The bar counts in percent of the overhang and not in pixels, so its maximum does not
        // depend on the number of rows.
        QCOMPARE(s.bar->maximum(), 100);
        // One notch of the wheel, 120 units, towards the user; it moves the bar by 10 percent.
        QWheelEvent rad(QPointF(5, 5), s.bar->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s.bar, &rad);
        QCOMPARE(s.bar->value(), 10);
        // The part of the content that does not fit into the visible height of 400. At 10 percent
        // the frames move up by a tenth of it, so the offset is negative.
        const double ueberhang = s.seite.anordnung().GesamtHoehe - 400;
        QCOMPARE(s.seite.anordnung().ScrollVersatz, -ueberhang * 0.1);
        QCOMPARE(s.frame<TFrame2>(2, 1, 1)->y(), int(std::nearbyint(-ueberhang * 0.1)));
        // A resize puts the bar and the offset back to the top and relays out two ticks later.
        s.flaeche->resize(650, 400);
        QCOMPARE(s.bar->value(), 0);
        QCOMPARE(s.frame<TFrame2>(2, 1, 1)->y(), 0);
        QCOMPARE(s.seite.anordnung().zustand.LayoutVerzoegerung, 2);
    }

private:
    static double x0() { return BalkenX0; }
};

// Unlike the tests without a window, these need a full QApplication, since they create widgets.
QTEST_MAIN(TstFrames)
#include "tst_frames.moc"
