// Display rules of the LCD, gauge, digital-input and status instruments, without a display:
// holds over a value sequence and their RESET, colours at the limits, the gauge's sections and
// needle angle, latched rings, the voltage bounds, when RESET is offered.

#include "dashboard/logic/HalteRegeln.h"
#include "dashboard/logic/Lampenregeln.h"

#include <QtTest>
#include <cmath>

using namespace velquor;

namespace {
// Eight Booleans as a bit field, bit 0 first.
int bits(const std::array<bool, 8> &a)
{
    // Index n becomes bit n, so flags 0 and 2 set give 1 + 4 = 5. The tests can then compare a
    // whole row of lamps or rings with one binary literal.
    int b = 0;
    for (int n = 0; n < 8; ++n)
        b |= int(a[n]) << n;
    return b;
}
} // namespace

// The rules under test are free functions that work on plain structs. What must survive from one
// value to the next, such as holds and latched rings, lives in the struct the caller passes in, so
// a test that reuses its struct checks a sequence and one with a fresh struct checks a single
// update. Each slot ending in _data fills the table for the slot of the same name, and the column
// names must match the strings given to QFETCH and QTEST.
class TstInstrumentregeln : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. gaugeZahl leaves German as the default
    // locale, so without this the following row would start with a decimal comma.
    void init() { QLocale::setDefault(QLocale::c()); }

    // --- LCD -----------------------------------------------------------------------------------

    void lcd_data()
    {
        QTest::addColumn<bool>("halteMin");
        QTest::addColumn<bool>("halteMax");
        // The values are fed in this order into one set of holds; the expectations describe the
        // display after the last of them.
        QTest::addColumn<QList<float>>("werte"); // lower limit 5, upper limit 30
        QTest::addColumn<float>("haupt");
        QTest::addColumn<quint32>("hauptFarbe");
        QTest::addColumn<float>("minimum");
        QTest::addColumn<quint32>("minFarbe");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<quint32>("maxFarbe");
        // A data row checks the type of each streamed value against its column, so the colours are
        // held as quint32 like the columns.
        const quint32 gruen = Farbe::Hellgruen, rot = Farbe::Rot, grau = Farbe::Mattgrau;
        // The last value 10 lies between 5 and 30 and is green, while the held 35 stays red
        // because it passed 30. The minimum hold is off and shows 0 in grey, although 10 was the
        // lowest value.
        QTest::newRow("only the maximum hold: 20, 35, 10")
            << false << true << QList<float>{20, 35, 10} << 10.f << gruen << 0.f << grau << 35.f << rot;
        QTest::newRow("both holds inside the limits")
            << true << true << QList<float>{20, 12, 25, 18} << 18.f << gruen << 12.f << gruen << 25.f << gruen;
        QTest::newRow("maximum equal to the upper limit is red")
            << true << true << QList<float>{20, 30} << 30.f << rot << 20.f << gruen << 30.f << rot;
        // The value has recovered to 6 and is green again, but the held minimum 5 keeps its red:
        // each number is coloured by its own value, not by the current one.
        QTest::newRow("minimum equal to the lower limit is red")
            << true << true << QList<float>{20, 5, 6} << 6.f << gruen << 5.f << rot << 20.f << gruen;
        // Unrounded, 29.996 would be below 30 and green. Rounding comes before both the limit
        // check and the hold, so the value and the maximum each read 30 in red.
        QTest::newRow("values round to two decimals first: 29.996 is 30")
            << false << true << QList<float>{29.996f} << 30.f << rot << 0.f << grau << 30.f << rot;
        QTest::newRow("no holds: both hold displays dim grey at 0")
            << false << false << QList<float>{1, 50} << 50.f << rot << 0.f << grau << 0.f << grau;
    }
    void lcd()
    {
        QFETCH(bool, halteMin);
        QFETCH(bool, halteMax);
        QFETCH(QList<float>, werte);
        // Declared outside the loop because the holds build up here from call to call; a fresh one
        // per value would make the minimum and maximum equal the last value.
        HalteWerte h;
        LcdAnzeige a;
        for (float v : werte)
            a = berechneLcd(h, 5, 30, v, halteMin, halteMax, 0);
        QTEST(a.haupt.wert, "haupt");
        QTEST(a.haupt.farbe, "hauptFarbe");
        QTEST(a.minimum.wert, "minimum");
        QTEST(a.minimum.farbe, "minFarbe");
        QTEST(a.maximum.wert, "maximum");
        QTEST(a.maximum.farbe, "maxFarbe");
        // One active hold is enough to set this flag.
        QCOMPARE(a.halte, halteMin || halteMax);
        QVERIFY(!a.busy);
    }

    void lcdBusyUndReset()
    {
        HalteSpeicher speicher;
        // The reference is used again after neu() below, so this test relies on the store
        // resetting an entry in place rather than replacing it.
        HalteWerte &h = speicher.werte(7, 2);
        berechneLcd(h, 5, 30, 20, true, true, 0);
        // Right after a reconfiguration nothing shows, but the holds still follow.
        LcdAnzeige a = berechneLcd(h, 5, 30, 40, true, true, 1);
        QVERIFY(a.busy);
        QCOMPARE(a.haupt, (LcdZiffer{0, Farbe::Mattgrau}));
        QCOMPARE(a.maximum, (LcdZiffer{0, Farbe::Mattgrau}));
        a = berechneLcd(h, 5, 30, 25, true, true, 0);
        // 40 was passed only in the busy call, so finding it here proves that the holds took it in
        // while the display showed 0. The minimum is still the 20 from the first call.
        QCOMPARE(a.maximum.wert, 40.f);
        QCOMPARE(a.minimum.wert, 20.f);

        // RESET of the channel: the next value starts both holds.
        speicher.neu(7, 2);
        // Without the reset the holds would still read 40 and 20; 12 in both shows that the first
        // value after it sets minimum and maximum together.
        a = berechneLcd(h, 5, 30, 12, true, true, 0);
        QCOMPARE(a.maximum.wert, 12.f);
        QCOMPARE(a.minimum.wert, 12.f);

        // A new LCD frame restarts the holds of every channel.
        HalteWerte &anderer = speicher.werte(3, 1);
        // 99 is far above the 1 that follows, so a hold that survived alleNeu() would show up as a
        // maximum of 99.
        berechneLcd(anderer, 5, 30, 99, true, true, 0);
        speicher.alleNeu();
        QVERIFY(!speicher.werte(7, 2).gesetzt);
        QCOMPARE(berechneLcd(anderer, 5, 30, 1, true, true, 0).maximum.wert, 1.f);
        // Numbers that address no channel share one spare entry instead of writing elsewhere.
        QCOMPARE(&speicher.werte(0, 0), &speicher.werte(99, 9));
    }

    // --- Gauge ---------------------------------------------------------------------------------

    void gaugeSektionen_data()
    {
        QTest::addColumn<QList<float>>("zahlen"); // min, max, alarmMin, alarmMax, value
        QTest::addColumn<QList<float>>("unten");  // from, to
        QTest::addColumn<quint32>("untenFarbe");
        QTest::addColumn<QList<float>>("oben");
        QTest::addColumn<quint32>("obenFarbe");
        QTest::addColumn<quint32>("aussen");
        const quint32 gruen = Farbe::Hellgruen, rot = Farbe::Rot, grau = Farbe::Mattgrau;
        // The limit -5 is raised to the range start 0, which leaves a lower section of zero width
        // from 0 to 0. 50 lies strictly between 0 and 80, so both sections stay green and the
        // outer circle grey.
        QTest::newRow("lower limit below the range clamps to 0; 50 is fine")
            << QList<float>{0, 100, -5, 80, 50} << QList<float>{0, 0} << gruen << QList<float>{80, 100} << gruen << grau;
        QTest::newRow("90 is above the upper limit")
            << QList<float>{0, 100, -5, 80, 90} << QList<float>{0, 0} << gruen << QList<float>{80, 100} << rot << rot;
        // The value is checked against the clamped limit: 0 equals 0 and alarms, whereas 0 against
        // the configured -5 would not.
        QTest::newRow("value on the clamped lower limit is an alarm")
            << QList<float>{0, 100, -5, 80, 0} << QList<float>{0, 0} << rot << QList<float>{80, 100} << gruen << rot;
        QTest::newRow("value on the lower limit is an alarm")
            << QList<float>{0, 100, 20, 80, 20} << QList<float>{0, 20} << rot << QList<float>{80, 100} << gruen << rot;
        // 500 is cut to 60, so the upper section shrinks to 60..60. The value 59.99 stays just
        // under that clamped limit and must not alarm.
        QTest::newRow("upper limit above the range clamps to the maximum")
            << QList<float>{-20, 60, 5, 500, 59.99f} << QList<float>{-20, 5} << gruen << QList<float>{60, 60} << gruen
            << grau;
        // The limits cross: 150 becomes 100 and -10 becomes 0, so each section covers the whole
        // dial. 50 is at most 100 and at least 0, which turns both sections red at once.
        QTest::newRow("limits beyond the other end clamp to it")
            << QList<float>{0, 100, 150, -10, 50} << QList<float>{0, 100} << rot << QList<float>{0, 100} << rot << rot;
    }
    void gaugeSektionen()
    {
        QFETCH(QList<float>, zahlen);
        QFETCH(QList<float>, unten);
        QFETCH(QList<float>, oben);
        GaugeAnzeige a;
        HalteWerte h;
        // Both hold flags are off, which is why the checks below expect no RESET and an invisible
        // needle.
        aktualisiereGauge(a, h, Messwerte::gerundet(zahlen[0], zahlen[1], zahlen[2], zahlen[3], zahlen[4]), false,
                          false, 0);
        QVERIFY(a.sektionen);
        QCOMPARE(a.unten.von, unten[0]);
        QCOMPARE(a.unten.bis, unten[1]);
        QTEST(a.unten.farbe, "untenFarbe");
        QCOMPARE(a.oben.von, oben[0]);
        QCOMPARE(a.oben.bis, oben[1]);
        QTEST(a.oben.farbe, "obenFarbe");
        QTEST(a.aussenkreis, "aussen");
        // Clamping touches only the sections; the range and the value reach the dial unchanged.
        QCOMPARE(a.min, zahlen[0]);
        QCOMPARE(a.max, zahlen[1]);
        QCOMPARE(a.wert, zahlen[4]);
        QVERIFY(!a.reset);
        QCOMPARE(a.nadelMin.farbe, Farbe::Unsichtbar);
    }

    void gaugeHalteNadeln()
    {
        // One display and one set of holds run through the whole test, so each step depends on
        // those before it and the order of the calls matters.
        GaugeAnzeige a;
        HalteWerte h;
        // The defaults are a regular update with both holds on; the steps below override the mode
        // for busy and the flag for holds off.
        auto wert = [&](float v, int modus = 0, bool halte = true) {
            aktualisiereGauge(a, h, Messwerte::gerundet(0, 100, 20, 80, v), halte, halte, modus);
        };
        wert(50); // the first value moves both needles
        QCOMPARE(a.nadelMin.wert, 50.f);
        QCOMPARE(a.nadelMax.wert, 50.f);
        wert(30);
        wert(70);
        QCOMPARE(a.nadelMin.wert, 30.f);
        QCOMPARE(a.nadelMin.farbe, Farbe::Hellgruen);
        QCOMPARE(a.nadelMin.glanz, Farbe::Grau);
        QCOMPARE(a.nadelMax.wert, 70.f);
        QCOMPARE(a.nadelMax.farbe, Farbe::Hellgruen);
        QVERIFY(a.reset);
        // 80 equals the upper limit, and equality counts as an alarm here just as it does for the
        // sections.
        wert(80); // a maximum on the upper limit is red
        QCOMPARE(a.nadelMax.farbe, Farbe::Rot);
        QCOMPARE(a.aussenkreis, Farbe::Rot);

        // Busy: the dial empties, the holds still move, the outer circle stays as it was.
        wert(10, 1);
        QVERIFY(a.busy);
        QVERIFY(!a.sektionen);
        QVERIFY(!a.animation);
        QCOMPARE(a.min, 0.f);
        QCOMPARE(a.max, 0.f);
        QCOMPARE(a.wert, 0.f);
        // The dial shows 0, yet the needle moves to 10 and turns red because 10 is below the lower
        // limit 20.
        QCOMPARE(a.nadelMin.wert, 10.f);
        QCOMPARE(a.nadelMin.farbe, Farbe::Rot);
        QCOMPARE(a.aussenkreis, Farbe::Rot);
        wert(40);
        QVERIFY(!a.busy);
        QVERIFY(a.animation);
        QCOMPARE(a.wert, 40.f);

        // RESET: needles gone until the next value, which starts both holds at that value.
        gaugeReset(a, h);
        QCOMPARE(a.nadelMin.farbe, Farbe::Unsichtbar);
        QCOMPARE(a.nadelMax.glanz, Farbe::Unsichtbar);
        // Before the RESET the holds were 10 and 80, so both reading 45 shows that neither old
        // extreme survived.
        wert(45);
        QCOMPARE(a.nadelMin.wert, 45.f);
        QCOMPARE(a.nadelMax.wert, 45.f);

        // Holds off: no needles and no RESET, but the hold values keep following.
        wert(5, 0, false);
        QCOMPARE(a.nadelMin.farbe, Farbe::Unsichtbar);
        QVERIFY(!a.reset);
        // The minimum drops from 45 to 5 although no needle is shown, so switching the holds on
        // again would not start from a stale value.
        QCOMPARE(h.min, 5.f);
    }

    void gaugeWinkel_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("wert");
        QTest::addColumn<double>("winkel");
        QTest::newRow("minimum at the start") << 0.0 << 100.0 << 0.0 << -135.0;
        QTest::newRow("maximum at the end") << 0.0 << 100.0 << 100.0 << 135.0;
        QTest::newRow("middle straight up") << 0.0 << 100.0 << 50.0 << 0.0;
        // The dial sweeps 270 degrees from -135 to 135, so a quarter of the range gives -135 +
        // 0.25 * 270 = -67.5.
        QTest::newRow("quarter") << 0.0 << 100.0 << 25.0 << -67.5;
        // The range start is subtracted first: (20 + 20) / 80 = 0.5, the middle of the sweep.
        QTest::newRow("offset range") << -20.0 << 60.0 << 20.0 << 0.0;
        QTest::newRow("below the range stops at the start") << 0.0 << 100.0 << -50.0 << -135.0;
        QTest::newRow("above the range stops at the end") << 800.0 << 1200.0 << 5000.0 << 135.0;
        // A busy dial has the range 0 to 0, so the share of the range would divide by zero; the
        // needle must rest at the start instead.
        QTest::newRow("range of zero width (busy dial)") << 0.0 << 0.0 << 5.0 << -135.0;
        // The share is (25 - 100) / (0 - 100) = 0.75, and -135 + 0.75 * 270 = 67.5. The stop at
        // the ends must not assume that min is below max.
        QTest::newRow("reversed range runs backwards") << 100.0 << 0.0 << 25.0 << 67.5;
        QTest::newRow("not a number") << 0.0 << 100.0 << double(NAN) << -135.0;
    }
    void gaugeWinkel()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, wert);
        // The qualifier is needed because this slot has the same name and would hide the free
        // function.
        QTEST(velquor::gaugeWinkel(min, max, wert), "winkel");
    }

    void gaugeZahl_data()
    {
        QTest::addColumn<double>("wert");
        QTest::addColumn<QString>("punkt");
        QTest::addColumn<QString>("komma");
        QTest::newRow("three integer digits") << 50.0 << "050.00" << "050,00";
        // The German locale would normally group thousands as 1.013,25; the expected text has no
        // group separator.
        QTest::newRow("more digits stay") << 1013.25 << "1013.25" << "1013,25";
        QTest::newRow("negative") << -5.0 << "-005.00" << "-005,00";
        QTest::newRow("rounds to two decimals") << 0.004 << "000.00" << "000,00";
        // Rounding -0.001 to two decimals leaves zero, and its minus sign must not reach the
        // display.
        QTest::newRow("tiny negative shows no sign") << -0.001 << "000.00" << "000,00";
    }
    void gaugeZahl()
    {
        QFETCH(double, wert);
        QTEST(velquor::gaugeZahl(wert), "punkt");
        // The function gets no locale argument, so changing the default locale is what switches
        // the decimal separator.
        QLocale::setDefault(QLocale(QLocale::German));
        QTEST(velquor::gaugeZahl(wert), "komma");
    }

    // --- Digital inputs ------------------------------------------------------------------------

    void digital_data()
    {
        QTest::addColumn<float>("wert");
        QTest::addColumn<float>("alarmMin");
        QTest::addColumn<float>("alarmMax");
        QTest::addColumn<int>("lampen");
        QTest::addColumn<int>("ringe");
        QTest::addColumn<bool>("reset");
        // 5 is 0b101, so input 2 is off and input 3 is on. The low mask 2 watches input 2 and the
        // high mask 4 watches input 3; both alarm, giving rings 0b110.
        QTest::newRow("inputs 1 and 3 on; alarm when 2 off or 3 on") << 5.f << 2.f << 4.f << 0b101 << 0b110 << true;
        QTest::newRow("no masks: no rings, no RESET") << 5.f << 0.f << 0.f << 0b101 << 0 << false;
        // Input 8 is off, so its high alarm does not fire; RESET depends on a mask being set, not
        // on a ring being lit.
        QTest::newRow("upper mask only shows RESET") << 0.f << 0.f << 128.f << 0 << 0 << true;
        QTest::newRow("input 8 on with its high alarm") << 255.f << 0.f << 128.f << 255 << 128 << true;
        QTest::newRow("all off with every low alarm") << 0.f << 255.f << 0.f << 0 << 255 << true;
        // 2.5 becomes 2, which lights input 2 alone; rounding halves up would give 3 and light
        // input 1 as well.
        QTest::newRow("bit field rounds half to even") << 2.5f << 0.f << 0.f << 0b010 << 0 << false;
        // Truncating 1.5 would give mask 1 and put the ring on input 1 instead of input 2.
        QTest::newRow("masks round too: 1.5 is 2") << 0.f << 1.5f << 0.f << 0 << 0b010 << true;
    }
    void digital()
    {
        QFETCH(float, wert);
        QFETCH(float, alarmMin);
        QFETCH(float, alarmMax);
        DigitalAnzeige a;
        aktualisiereDigital(a, alarmMin, alarmMax, wert, 0);
        QTEST(bits(a.an), "lampen");
        QTEST(bits(a.ring), "ringe");
        QTEST(a.reset, "reset");
    }

    void digitalRingeBleibenBisReset()
    {
        DigitalAnzeige a;
        aktualisiereDigital(a, 2, 4, 5, 0);
        QCOMPARE(bits(a.ring), 0b110);
        // The inputs return to normal: lamps follow, rings stay.
        aktualisiereDigital(a, 2, 4, 2, 0);
        QCOMPARE(bits(a.an), 0b010);
        QCOMPARE(bits(a.ring), 0b110);
        // Busy updates still show the inputs and can still latch.
        aktualisiereDigital(a, 2, 4, 1, 1);
        QVERIFY(a.busy);
        QCOMPARE(bits(a.an), 0b001);
        digitalReset(a);
        QCOMPARE(bits(a.ring), 0);
        // 2 means input 2 on and input 3 off, which breaks neither mask, so the cleared rings stay
        // dark.
        aktualisiereDigital(a, 2, 4, 2, 0);
        QCOMPARE(bits(a.ring), 0);
        // Input 2 goes off and its low alarm latches again: a reset clears the rings but does not
        // disarm them.
        aktualisiereDigital(a, 2, 4, 0, 0);
        QCOMPARE(bits(a.ring), 0b010);
    }

    // --- Device status -------------------------------------------------------------------------

    void spannung_data()
    {
        QTest::addColumn<float>("u");
        QTest::addColumn<bool>("gut");
        QTest::newRow("5.0") << 5.0f << true;
        QTest::newRow("4.7 lower bound excluded") << 4.7f << false;
        QTest::newRow("4.71") << 4.71f << true;
        // As a float, 5.2 is slightly less than the double 5.2, so an unrounded comparison against
        // a double bound would let it through. Keep this in mind when changing the type of the
        // bounds.
        QTest::newRow("5.2 upper bound excluded") << 5.2f << false;
        QTest::newRow("5.19") << 5.19f << true;
        // 1 lies far outside the voltage window and is accepted only as an exact value, which the
        // 0.99 row confirms.
        QTest::newRow("exactly 1: supply reported good") << 1.0f << true;
        QTest::newRow("0.99") << 0.99f << false;
        QTest::newRow("0") << 0.0f << false;
        // Comparisons with NaN are false, so the rule has to ask whether the voltage is inside the
        // window; asking whether it is outside would report NaN as good.
        QTest::newRow("not a number") << float(NAN) << false;
    }
    void spannung()
    {
        QFETCH(float, u);
        QTEST(spannungGut(u), "gut");
    }

    void status()
    {
        StatusAnzeige a;
        // Present with a good voltage.
        aktualisiereStatus(a, true, 3, 5.0f, 0);
        QVERIFY(a.vorhanden && a.spannung);
        QVERIFY(!a.ringVorhanden && !a.ringSpannung);
        QVERIFY(a.reset);
        // The device stopped answering: lamps silver, the present ring latches.
        aktualisiereStatus(a, false, 3, 5.0f, 0);
        // The voltage lamp needs a present device, so it goes out although 5.0 is good. The
        // voltage ring judges the number alone and therefore stays off here.
        QVERIFY(!a.vorhanden && !a.spannung);
        QVERIFY(a.ringVorhanden);
        QVERIFY(!a.ringSpannung);
        // It answers again with a bad voltage: present, voltage lamp off, both rings.
        aktualisiereStatus(a, true, 3, 4.0f, 0);
        QVERIFY(a.vorhanden && !a.spannung);
        QVERIFY(a.ringVorhanden && a.ringSpannung);
        // A busy update changes no lamp and no ring.
        aktualisiereStatus(a, false, 3, 5.0f, 1);
        QVERIFY(a.busy);
        // The busy call reported the device as absent, so a lamp still lit shows that the call
        // left the earlier state alone.
        QVERIFY(a.vorhanden);
        statusReset(a);
        QVERIFY(!a.ringVorhanden && !a.ringSpannung);
        // A good update after the reset must not bring the rings back, which rules out a latch
        // kept somewhere else.
        aktualisiereStatus(a, true, 3, 5.0f, 0);
        QVERIFY(!a.ringVorhanden && !a.ringSpannung);
    }

    void statusMaskenbits_data()
    {
        QTest::addColumn<float>("maske");
        QTest::addColumn<bool>("ringVorhanden");
        QTest::addColumn<bool>("ringSpannung");
        QTest::addColumn<bool>("reset");
        QTest::newRow("no mask: no rings, no RESET") << 0.f << false << false << false;
        QTest::newRow("bit 0: absence only") << 1.f << true << false << true;
        QTest::newRow("bit 1: voltage only") << 2.f << false << true << true;
        QTest::newRow("both") << 3.f << true << true << true;
    }
    void statusMaskenbits()
    {
        QFETCH(float, maske);
        StatusAnzeige a;
        // Absent and 0 volts are both faults at once, so the mask alone decides which rings latch.
        aktualisiereStatus(a, false, maske, 0.0f, 0);
        QTEST(a.ringVorhanden, "ringVorhanden");
        QTEST(a.ringSpannung, "ringSpannung");
        QTEST(a.reset, "reset");
    }
};

QTEST_MAIN(TstInstrumentregeln)
#include "tst_instrumentregeln.moc"
