// The history window offscreen: the time axis labels at a few ranges (as text), the channel tree
// and the 20-line limit, range presets and the choice of raw values or rollups, gaps, the read-out,
// exports, a file of version 0, earlier/later and the box zoom, what it remembers per controller,
// the read-out following new values, Escape, and of the wiring the names it records and the
// delete question.

#include "support/HistorieHilfen.h"
#include "core/logic/KanalModell.h"
#include "core/logic/OwdTabellen.h"
#include "history/logic/Zeitachse.h"
#include "history/ui/HistorieAnbindung.h"
#include "history/logic/HistorieFensterZustand.h"
#include "history/ui/HistorieFenster.h"
#include "history/ui/HistorieLegende.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QtTest>
#include <qcustomplot.h>

using namespace velquor;
using namespace velquor::historie;
using namespace testhilfe;

// Drives HistorieFenster and its wiring against real database files in temporary folders.
// initTestCase records one file for controller 4711 that several tests open; tests that delete,
// convert or reopen a window use folders of their own. The usual path: an Aufnahme or a
// HistorieAnbindung records values, flush() brings them into the file, setzeOrdner() opens it in a
// window, and the test compares range, graphs, read-out or exported text. Where a test sets a
// clock, it does so with setzeUhr() before setzeOrdner(), which makes the ranges exact to the
// millisecond. Expected local times hold for Berlin, set in main() before the application object
// exists.
class TstHistorieFenster : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // A fixed now, 13:00 in Berlin on a winter Monday. Recorded times and the clock given to
    // windows both derive from it, so ranges can be compared exactly instead of within a
    // tolerance.
    const qint64 m_jetzt = utc("2026-12-14T12:00:00Z");

private slots:
    // Runs once before the tests and fills the file they share. Expected numbers elsewhere follow
    // from these values, among them the 121 points, the read-out of 23, the nine tree entries and
    // the fitted range, so a change here has to be carried over there.
    void initTestCase()
    {
        // Read-outs and exports are compared as text; the C locale keeps decimal points and month
        // names the same on a machine set to another language.
        QLocale::setDefault(QLocale::c());
        // Channels of OWD 1..3; OWD 1 main value every 5 s for a day, with a 20-minute pause.
        Aufnahme a(m_tmp.path());
        // Captions exist for channel 0 alone. The others get an empty one, which is why the tree
        // names them by number, such as ch 3.
        a.rec->setzeMetadatenQuelle([](int owd, int kanal) {
            return Metadaten{owd == 1 ? QStringLiteral("Living room") : QStringLiteral("Dev %1").arg(owd), 1050,
                             kanal == 0 ? QStringLiteral("Temperature") : QString()};
        });
        a.rec->setzeController(QStringLiteral("4711"));
        for (qint64 t = m_jetzt - TagMs; t <= m_jetzt; t += 5000) {
            // Strict on both sides: the values at exactly 50 and 30 minutes before now stay, the
            // 239 between them are left out. The pause lies within the last hour, so the one-hour
            // preset shows it.
            if (t > m_jetzt - 50 * MinuteMs && t < m_jetzt - 30 * MinuteMs)
                continue;
            // Cycles through 20 to 26, so neighbouring values differ and a read-out that picks the
            // wrong one is noticed.
            a.wert(t, 1, 0, 20.0 + double((t / 5000) % 7));
        }
        // One value per channel, k seconds before now. OWD 2 and 3 get no main value, so the
        // window has to fall back to their channel 1 when it chooses the first lines.
        for (int owd = 1; owd <= 3; ++owd)
            for (int k = 1; k <= 8; ++k)
                a.wert(m_jetzt - k * 1000, owd, k, k);
        a.rec->flush();
    }

    void zeitachsenText_data()
    {
        QTest::addColumn<QString>("von");
        QTest::addColumn<qint64>("spanne");
        // An upper limit, not a target: the axis picks a round step that stays within it, as with
        // five labels for a limit of six.
        QTest::addColumn<int>("maxStriche");
        QTest::addColumn<QStringList>("texte");

        // 09:58:30Z is 10:58:30 in Berlin, so the first whole minute is 10:59 and the last one
        // before the end at 11:03:30 is 11:03.
        QTest::newRow("five minutes: whole minutes, the date once")
            << "2026-12-14T09:58:30Z" << 5 * MinuteMs << 6
            << QStringList{"10:59\n14 Dec 2026", "11:00", "11:01", "11:02", "11:03"};
        // Both ends fall on a ten-second step and both are labelled: 30 s in steps of 10 s give
        // four labels, exactly the limit.
        QTest::newRow("seconds across midnight: the new date where it changes")
            << "2026-12-14T22:59:50Z" << qint64(30'000) << 4
            << QStringList{"23:59:50\n14 Dec 2026", "00:00:00\n15 Dec 2026", "00:00:10", "00:00:20"};
        QTest::newRow("a day: six hours on local time")
            << "2026-12-14T23:00:00Z" << TagMs << 5
            << QStringList{"00:00\n15 Dec 2026", "06:00", "12:00", "18:00", "00:00\n16 Dec 2026"};
        // Three real hours lead from 00:00 to 04:00 on the clock, because 01:00 is followed
        // directly by 03:00. Steps worked out on the clock face alone would produce a label for
        // 02:00.
        QTest::newRow("night of the change to summer time: 02:00 does not exist")
            << "2026-03-28T23:00:00Z" << 3 * StundeMs << 4 << QStringList{"00:00\n29 Mar 2026", "01:00", "03:00", "04:00"};
        // The range starts at 00:00 on 1 December in Berlin, a Tuesday. The weekly labels stand on
        // the calendar's Mondays, not at multiples of seven days from the start.
        QTest::newRow("a month: Mondays, the year once")
            << "2026-11-30T23:00:00Z" << 30 * TagMs << 6 << QStringList{"7 Dec\n2026", "14 Dec", "21 Dec", "28 Dec"};
        // Twelve month starts lie in this range, January to December 2027. That is too many for
        // eight labels, and taking every second one leaves six.
        QTest::newRow("a year: every other month, the year where it changes")
            << "2026-12-14T00:00:00Z" << 365 * TagMs << 8 << QStringList{"Jan\n2027", "Mar", "May", "Jul", "Sep", "Nov"};
    }

    void zeitachsenText()
    {
        QFETCH(QString, von);
        QFETCH(qint64, spanne);
        QFETCH(int, maxStriche);
        QFETCH(QStringList, texte);
        const qint64 v = utc(von.toLatin1());
        QStringList ist;
        // Zone and locale are passed in, so these rows do not depend on the process's own
        // settings.
        for (const Teilstrich &s : zeitachse(v, v + spanne, maxStriche, QTimeZone("Europe/Berlin"), QLocale::c()))
            ist << s.text;
        QCOMPARE(ist, texte);
    }

    void kanalbaumUndBereiche()
    {
        HistorieFenster f;
        f.setzeUhr([this] { return m_jetzt; });
        f.resize(1000, 600);
        f.setzeOrdner(m_tmp.path(), QStringLiteral("4711"));
        QCOMPARE(f.baum()->topLevelItemCount(), 3);
        QTreeWidgetItem *owd1 = f.baum()->topLevelItem(0);
        QCOMPARE(owd1->text(0), QStringLiteral("OWD 1  Living room"));
        // The main value plus channels 1 to 8. With the main value first, a child's index here
        // equals its channel number.
        QCOMPARE(owd1->childCount(), 9);
        QCOMPARE(owd1->child(0)->text(0), QStringLiteral("main  Temperature"));
        QCOMPARE(owd1->child(3)->text(0), QStringLiteral("ch 3"));

        // At first each device's first channel: the main value where it was recorded.
        QCOMPARE(f.gewaehlteKanaele(), (QList<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 1}}));
        // Leaves OWD 1's main value as the sole line, so the graph counts below are those of one
        // channel.
        QVERIFY(f.waehleKanal(2, 1, false));
        QVERIFY(f.waehleKanal(3, 1, false));
        struct Fall {
            Bereich b;
            qint64 dauer;
            int graphen; // 1: raw values; 3: mean with its min/max band
        };
        for (const Fall &fall : {Fall{Bereich::Stunde, StundeMs, 1}, Fall{Bereich::Tag, TagMs, 3},
                                 Fall{Bereich::Jahr, 365 * TagMs, 3}}) {
            f.setzeBereich(fall.b);
            QCOMPARE(f.zeitraum(), std::make_pair(m_jetzt - fall.dauer, m_jetzt));
            QCOMPARE(f.plot()->graphCount(), fall.graphen);
            // The last graph's index depends on the case: 0 for raw values, 2 for a mean with its
            // band.
            QVERIFY(f.plot()->graph(fall.graphen - 1)->dataCount() > 0);
        }
        // Zooming in far enough brings back the raw values.
        f.zeigeZeitraum(m_jetzt - 10 * MinuteMs, m_jetzt);
        // A range set from outside belongs to no preset, so the choice box has to move to From/to.
        QCOMPARE(f.bereichsWahl()->currentIndex(), int(Bereich::VonBis));
        QCOMPARE(f.plot()->graphCount(), 1);
        // Ten minutes at 5 s are 120 steps; with the values on both ends that makes 121 points.
        QCOMPARE(f.plot()->graph(0)->dataCount(), 121);
        // A range reaching back to before the recording began is still raw.
        f.zeigeZeitraum(m_jetzt - TagMs - 30 * MinuteMs, m_jetzt - TagMs + 10 * MinuteMs);
        QCOMPARE(f.plot()->graphCount(), 1);
        // The range is 40 minutes wide, but recording began 10 minutes before its end, hence 121
        // points again.
        QCOMPARE(f.plot()->graph(0)->dataCount(), 121);

        // At most twenty lines.
        int an = 1;
        // The count starts at 1 for OWD 1's main value, which is still ticked. Of the 24 channels
        // tried, 19 are accepted; for the remaining five waehleKanal returns false and leaves the
        // selection as it was.
        for (int owd = 1; owd <= 3; ++owd)
            for (int k = 1; k <= 8; ++k)
                an += f.waehleKanal(owd, k, true) ? 1 : 0;
        QCOMPARE(an, HistorieFenster::MaxLinien);
        QCOMPARE(f.gewaehlteKanaele().size(), HistorieFenster::MaxLinien);
    }

    void lueckenUndAblesung()
    {
        HistorieFenster f;
        f.setzeUhr([this] { return m_jetzt; });
        f.setzeOrdner(m_tmp.path(), QStringLiteral("4711"));
        // With the two other devices unticked, graph 0 is certain to be OWD 1's main value.
        QVERIFY(f.waehleKanal(2, 1, false));
        QVERIFY(f.waehleKanal(3, 1, false));
        f.setzeBereich(Bereich::Stunde);
        // One break in the line where the 20 minutes are missing.
        int luecken = 0;
        // QCustomPlot interrupts a line at a NaN value. A count of 0 would mean the pause is drawn
        // as a straight line, a higher one that the normal 5 s spacing is taken for a gap.
        for (auto it = f.plot()->graph(0)->data()->constBegin(); it != f.plot()->graph(0)->data()->constEnd(); ++it)
            luecken += qIsNaN(it->value) ? 1 : 0;
        QCOMPARE(luecken, 1);
        const qint64 t = m_jetzt - 10 * MinuteMs + 2000; // 2 s after a value of 20 + (t/5000 % 7)
        // Worked out: ten minutes before now, time / 5000 is 359449800, which leaves 3 modulo 7,
        // so the read-out must end in 23.
        const double w = 20.0 + double(((t - 2000) / 5000) % 7);
        QVERIFY2(f.ablesung(t).endsWith(QStringLiteral("Living room / Temperature: %1").arg(w)), qPrintable(f.ablesung(t)));
        // The middle of the pause: a dash is expected, not the last value from ten minutes
        // earlier.
        QVERIFY(f.ablesung(m_jetzt - 40 * MinuteMs).endsWith(QStringLiteral("Temperature: -")));

        f.einpassen();
        // Fitting reaches from the first recorded value to 1 ms past the last, so the value at
        // m_jetzt itself lies inside the range.
        QCOMPARE(f.zeitraum().first, m_jetzt - TagMs);
        QCOMPARE(f.zeitraum().second, m_jetzt + 1);
    }

    void exporte()
    {
        HistorieFenster f;
        f.setzeUhr([this] { return m_jetzt; });
        f.resize(800, 500);
        f.setzeOrdner(m_tmp.path(), QStringLiteral("4711"));
        // Unticks what was chosen at first, so that the CSV's first data row can come from no
        // other channel than OWD 2 channel 3, whose one value lies 3 s before now.
        for (const auto &[owd, kanal] : f.gewaehlteKanaele())
            QVERIFY(f.waehleKanal(owd, kanal, false));
        QVERIFY(f.waehleKanal(2, 3, true));
        f.setzeBereich(Bereich::Stunde);
        const QString csv = m_tmp.path() + "/a.csv", png = m_tmp.path() + "/a.png", svg = m_tmp.path() + "/a.svg";
        QVERIFY(f.exportiereCsv(csv));
        QFile c(csv);
        QVERIFY(c.open(QIODevice::ReadOnly));
        // Row 0 is the header. Columns 2 to 6 are controller, device, channel, name and value;
        // without a caption the name is the device's alone.
        QCOMPARE(c.readAll().split('\n').at(1).split(',').mid(2, 5),
                 (QList<QByteArray>{"4711", "2", "3", "Dev 2", "3"}));
        QVERIFY(f.exportierePng(png));
        // Loading the image again shows that it can be decoded, not merely that a file was
        // created.
        QVERIFY(!QImage(png).isNull());
        QVERIFY(f.exportiereSvg(svg));
        QFile s(svg);
        QVERIFY(s.open(QIODevice::ReadOnly));
        QVERIFY(s.readAll().contains("<svg"));
    }

    void alteDateiZeigtDenHauptwertWieDasProgramm()
    {
        // A file of version 0 (main value of class 2100 unscaled) seen in the window: the main
        // value ticked at first, its read-out and its CSV give it as the chart shows it now.
        QTemporaryDir d;
        {
            // The recorder lives in this block so that it is gone before the file is turned into
            // one of version 0 and opened by the window.
            Aufnahme a(d.path());
            a.rec->setzeMetadatenQuelle([](int, int kanal) {
                return Metadaten{QStringLiteral("Boiler"), 2100, kanal == 0 ? QStringLiteral("Temperature") : QString()};
            });
            a.rec->setzeController(QStringLiteral("55"));
            // The main value goes in unscaled and must come out as 2450 / 100 = 24.5. Channel 1 is
            // recorded as 24.5 from the start, since the old scaling concerned the main value.
            a.wert(m_jetzt - 10 * MinuteMs, 1, 0, 2450.0);
            a.wert(m_jetzt - 10 * MinuteMs, 1, 1, 24.5);
            a.rec->flush();
        }
        QVERIFY(alsVersion0(d.path() + "/History55.sqlite"));
        HistorieFenster f;
        f.setzeUhr([this] { return m_jetzt; });
        f.setzeOrdner(d.path(), QStringLiteral("55"));
        QCOMPARE(f.gewaehlteKanaele(), (QList<std::pair<int, int>>{{1, 0}}));
        f.setzeBereich(Bereich::Stunde);
        QCOMPARE(f.plot()->graph(0)->data()->at(0)->value, 24.5);
        QVERIFY2(f.ablesung(m_jetzt - 10 * MinuteMs).endsWith(QStringLiteral("Boiler / Temperature: 24.5")),
                 qPrintable(f.ablesung(m_jetzt - 10 * MinuteMs)));
        QVERIFY(f.exportiereCsv(d.path() + "/a.csv"));
        QFile c(d.path() + "/a.csv");
        QVERIFY(c.open(QIODevice::ReadOnly));
        // Columns 3 to 6: device, channel, name and value. Here a caption exists, so the name is
        // made of device and caption.
        QCOMPARE(c.readAll().split('\n').at(1).split(',').mid(3, 4), (QList<QByteArray>{"1", "0", "Boiler / Temperature", "24.5"}));
    }

    void bereicheUndVerschieben()
    {
        HistorieFenster f;
        f.setzeUhr([this] { return m_jetzt; });
        f.setzeOrdner(m_tmp.path(), QStringLiteral("4711"));
        QStringList namen;
        for (int i = 0; i < f.bereichsWahl()->count(); ++i)
            namen << f.bereichsWahl()->itemText(i);
        // The order of the entries has to match the values of Bereich: the tests convert between
        // the two with int(Bereich::...). An entry added on one side alone would make an index
        // select the wrong preset.
        QCOMPARE(namen, (QStringList{"15 minutes", "1 hour", "6 hours", "Today", "24 hours", "7 days", "30 days",
                                     "A year", "From/to"}));
        // Today is local: 13:00 in Berlin, since 00:00 in Berlin.
        f.bereichsWahl()->setCurrentIndex(int(Bereich::Heute));
        const qint64 mitternacht = utc("2026-12-13T23:00:00Z");
        QCOMPARE(f.zeitraum(), std::make_pair(mitternacht, m_jetzt));
        // Today has lasted 13 hours so far, yet a step back shows the whole previous day, midnight
        // to midnight, not the 13 hours before. It no longer ends at now, so it counts as From/to.
        QTest::keyClick(&f, Qt::Key_Left);
        QCOMPARE(f.bereich(), Bereich::VonBis);
        QCOMPARE(f.zeitraum(), std::make_pair(mitternacht - TagMs, mitternacht));
        f.findChild<QPushButton *>(QStringLiteral("frueher"))->click();
        QCOMPARE(f.zeitraum(), std::make_pair(mitternacht - 2 * TagMs, mitternacht - TagMs));
        // Two steps forward undo the two back, one by button and one by key. The second reaches
        // the current day, which becomes the preset again and ends at now, not at the coming
        // midnight.
        f.findChild<QPushButton *>(QStringLiteral("spaeter"))->click();
        QTest::keyClick(&f, Qt::Key_Right);
        QCOMPARE(f.bereich(), Bereich::Heute); // following new values again
        QCOMPARE(f.zeitraum(), std::make_pair(mitternacht, m_jetzt));

        f.setzeBereich(Bereich::Min15);
        QCOMPARE(f.zeitraum(), std::make_pair(m_jetzt - 15 * MinuteMs, m_jetzt));
    }

    void boxZoomUndZurueck()
    {
        HistorieFenster f;
        f.setzeUhr([this] { return m_jetzt; });
        f.resize(1000, 650);
        f.setzeOrdner(m_tmp.path(), QStringLiteral("4711"));
        // The plot needs its real layout first: the box below is computed from the pixels of the
        // axis rectangle.
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(f.waehleKanal(2, 1, false));
        QVERIFY(f.waehleKanal(3, 1, false));
        f.setzeBereich(Bereich::Stunde);
        QCustomPlot *p = f.plot();
        const QCPRange werteVorher = p->yAxis->range();
        const QRect r = p->axisRect()->rect();
        const QPoint a(r.left() + r.width() / 4, r.top() + r.height() / 4);
        const QPoint b(r.left() + r.width() / 2, r.top() + r.height() / 2);
        // The time axis counts in seconds, the window in milliseconds, hence the factor 1000.
        // Pixels grow downwards, so the lower corner b gives the smaller value w1 and the upper
        // corner a the larger w2.
        const double t1 = p->xAxis->pixelToCoord(a.x()) * 1000, t2 = p->xAxis->pixelToCoord(b.x()) * 1000;
        const double w1 = p->yAxis->pixelToCoord(b.y()), w2 = p->yAxis->pixelToCoord(a.y());
        // The right button draws the box; the range and the values follow it.
        QTest::mousePress(p, Qt::RightButton, {}, a);
        QTest::mouseMove(p, b);
        QTest::mouseRelease(p, Qt::RightButton, {}, b);
        QVERIFY(f.gezoomt());
        QCOMPARE(f.bereich(), Bereich::Stunde); // a zoom of the preset
        // An hour across fewer than 1000 pixels is more than 3.6 s per pixel, so a tolerance of 1
        // s allows for rounding but not for a box that is one pixel off.
        QVERIFY(std::abs(double(f.zeitraum().first) - t1) <= 1000 && std::abs(double(f.zeitraum().second) - t2) <= 1000);
        QVERIFY(qFuzzyCompare(p->yAxis->range().lower, w1) && qFuzzyCompare(p->yAxis->range().upper, w2));
        auto *zurueck = f.findChild<QPushButton *>(QStringLiteral("zoomZurueck"));
        QVERIFY(zurueck->isEnabled());
        // Wheel or drag afterwards move the time only; the values stay zoomed until the reset.
        f.zeigeAusschnitt(f.zeitraum().first - MinuteMs, f.zeitraum().second - MinuteMs);
        QVERIFY(qFuzzyCompare(p->yAxis->range().lower, w1));
        // One click takes back both the box and the shift by a minute: the preset's hour up to now
        // and the earlier value range return together.
        zurueck->click();
        QVERIFY(!f.gezoomt() && !zurueck->isEnabled());
        QCOMPARE(f.bereich(), Bereich::Stunde);
        QCOMPARE(f.zeitraum(), std::make_pair(m_jetzt - StundeMs, m_jetzt));
        QCOMPARE(p->yAxis->range(), werteVorher);
    }

    // One wheel notch zooms the preset: the preset stays chosen and is what the window
    // remembers, Reset zoom comes back to it; the window remembers being maximised.
    void radZoomIstZoomDerVorlage()
    {
        QTemporaryDir d;
        {
            Aufnahme a(d.path());
            a.rec->setzeController(QStringLiteral("9"));
            for (qint64 t = m_jetzt - 50 * MinuteMs; t <= m_jetzt; t += 10000)
                a.wert(t, 1, 0, double(t % 7));
            a.rec->flush();
        }
        // A variable captured by reference instead of m_jetzt, so that the clock can be moved on a
        // day for the second window.
        qint64 jetzt = m_jetzt;
        {
            HistorieFenster f;
            f.setzeUhr([&] { return jetzt; });
            f.resize(1000, 650);
            f.setzeOrdner(d.path(), QStringLiteral("9"));
            f.setzeBereich(Bereich::Stunde);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QCustomPlot *p = f.plot();
            const QPointF mitte = QRectF(p->axisRect()->rect()).center();
            // An angle delta of 120 is one notch of an ordinary mouse wheel, and a positive one
            // zooms in here.
            QWheelEvent rad(mitte, p->mapToGlobal(mitte), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(p, &rad);
            auto *zurueck = f.findChild<QPushButton *>(QStringLiteral("zoomZurueck"));
            QVERIFY(f.gezoomt());
            QVERIFY(zurueck->isEnabled());
            QCOMPARE(f.bereich(), Bereich::Stunde);
            QCOMPARE(f.bereichsWahl()->currentIndex(), int(Bereich::Stunde));
            // The zoomed state is expected right after the event, while the shorter range is
            // polled for because it may follow a little later.
            QTRY_VERIFY(f.zeitraum().second - f.zeitraum().first < StundeMs);
            const auto gezoomt = f.zeitraum();
            zurueck->click();
            QVERIFY(!f.gezoomt() && !zurueck->isEnabled());
            QCOMPARE(f.zeitraum(), std::make_pair(m_jetzt - StundeMs, m_jetzt));

            // Zoomed again, maximised and closed: the preset and the maximised state are kept.
            f.zeigeAusschnitt(gezoomt.first, gezoomt.second);
            f.showMaximized();
            QTRY_VERIFY(f.isMaximized());
            f.close();
        }
        // Read straight from the stored state, before a second window can influence it. The window
        // was closed while zoomed, yet the preset is what must be found.
        const HistorieFensterZustand z = HistorieFensterZustand::lese(d.path(), QStringLiteral("9"));
        QCOMPARE(z.bereich, Bereich::Stunde);
        QVERIFY(z.maximiert);
        // Separates a remembered preset from remembered times: had the zoomed range been stored,
        // the second window would show yesterday instead of the hour up to the new now.
        jetzt += 24 * StundeMs; // the next day
        HistorieFenster g;
        g.setzeUhr([&] { return jetzt; });
        g.setzeOrdner(d.path(), QStringLiteral("9"));
        QCOMPARE(g.bereich(), Bereich::Stunde);
        QVERIFY(!g.gezoomt());
        QCOMPARE(g.zeitraum(), std::make_pair(jetzt - StundeMs, jetzt));
        g.show();
        QTRY_VERIFY(g.isMaximized());
    }

    void gemerktProController()
    {
        QTemporaryDir d;
        {
            Aufnahme a(d.path());
            for (const char *c : {"A", "B"}) {
                // Values that follow go to this controller's own file. One recorder serves both in
                // turn, and the single flush after the loop covers A and B.
                a.rec->setzeController(QString::fromLatin1(c));
                for (int owd = 1; owd <= 2; ++owd)
                    for (int k = 0; k <= 2; ++k)
                        a.wert(m_jetzt - 1000 * (k + 1), owd, k, k);
            }
            a.rec->flush();
        }
        using Liste = QList<std::pair<int, int>>;
        {
            HistorieFenster f;
            f.setzeUhr([this] { return m_jetzt; });
            f.setzeOrdner(d.path(), QStringLiteral("A"));
            QCOMPARE(f.gewaehlteKanaele(), (Liste{{1, 0}, {2, 0}})); // opened for the first time
            // Makes A's choice differ from the one a first opening gives, so that its return
            // cannot be mistaken for the default.
            QVERIFY(f.waehleKanal(2, 0, false));
            QVERIFY(f.waehleKanal(2, 2, true));
            f.setzeBereich(Bereich::Stunden6);
            f.setGeometry(20, 30, 860, 520);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            // Another controller has its own choice, and A's comes back.
            auto *wahl = f.findChild<QComboBox *>(QStringLiteral("controller"));
            wahl->setCurrentText(QStringLiteral("B"));
            QCOMPARE(f.gewaehlteKanaele(), (Liste{{1, 0}, {2, 0}}));
            // B was never opened before, so it starts with the default hour; A's six hours must
            // not carry over.
            QCOMPARE(f.bereich(), Bereich::Stunde);
            wahl->setCurrentText(QStringLiteral("A"));
            QCOMPARE(f.gewaehlteKanaele(), (Liste{{1, 0}, {2, 2}}));
            QCOMPARE(f.bereich(), Bereich::Stunden6);
            // Escape closes it like every window.
            QTest::keyClick(&f, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        }
        QVERIFY(QFile::exists(d.path() + "/HistoryWindowA.ini"));
        HistorieFenster g;
        g.setzeUhr([this] { return m_jetzt; });
        g.setzeOrdner(d.path(), QStringLiteral("A"));
        QCOMPARE(g.gewaehlteKanaele(), (Liste{{1, 0}, {2, 2}}));
        QCOMPARE(g.bereich(), Bereich::Stunden6);
        QCOMPARE(g.zeitraum(), std::make_pair(m_jetzt - 6 * StundeMs, m_jetzt));
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QCOMPARE(g.geometry(), QRect(20, 30, 860, 520));
    }

    // The history of a service's folder, the window's memory in the person's own folder: nothing
    // is written where the history lies, and a memory an earlier version left there is taken over.
    void gemerktImEigenenOrdner()
    {
        QTemporaryDir dienst, eigen;
        {
            Aufnahme a(dienst.path());
            a.rec->setzeController(QStringLiteral("A"));
            for (int owd = 1; owd <= 2; ++owd)
                for (int k = 0; k <= 2; ++k)
                    a.wert(m_jetzt - 1000 * (k + 1), owd, k, k);
            a.rec->flush();
        }
        using Liste = QList<std::pair<int, int>>;
        // Stands for the memory left in the history's folder. It ticks a channel that a first
        // opening would not choose, so finding {2, 1} later proves that it was read.
        HistorieFensterZustand alt;
        alt.kanaele = std::vector<std::pair<int, int>>{{2, 1}};
        QVERIFY(alt.schreibe(dienst.path(), QStringLiteral("A")));
        {
            HistorieFenster f;
            f.setzeUhr([this] { return m_jetzt; });
            // The third argument is the folder for the window's memory. In the tests that leave it
            // out, the memory lies beside the history.
            f.setzeOrdner(dienst.path(), QStringLiteral("A"), eigen.path());
            QCOMPARE(f.gewaehlteKanaele(), (Liste{{2, 1}}));
            QVERIFY(f.waehleKanal(1, 2, true));
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QTest::keyClick(&f, Qt::Key_Escape);
        }
        QVERIFY(QFile::exists(eigen.path() + "/HistoryWindowA.ini"));
        // The window has ticked a second channel by now; the old memory must still hold {2, 1}
        // alone.
        QCOMPARE(HistorieFensterZustand::lese(dienst.path(), QStringLiteral("A")).kanaele,
                 alt.kanaele); // the service's folder as it was
        HistorieFenster g;
        g.setzeUhr([this] { return m_jetzt; });
        g.setzeOrdner(dienst.path(), QStringLiteral("A"), eigen.path());
        // The new memory wins over the old one, and the channels come back ordered by device, not
        // in the order they were ticked.
        QCOMPARE(g.gewaehlteKanaele(), (Liste{{1, 2}, {2, 1}}));
    }

    void ablesungFolgtNeuenWerten()
    {
        // With the pointer away from the chart the read-out gives the latest values, and a
        // preset follows new ones without a mouse move.
        QTemporaryDir d;
        // Not in a block of its own, unlike in most other tests: this recorder has to go on
        // writing while the window is open.
        Aufnahme a(d.path());
        a.rec->setzeController(QStringLiteral("8"));
        for (qint64 t = m_jetzt - 10 * MinuteMs; t <= m_jetzt; t += 5000)
            a.wert(t, 1, 0, 20.0);
        a.rec->flush();
        std::atomic<qint64> jetzt{m_jetzt};
        HistorieFenster f;
        f.setzeUhr([&] { return jetzt.load(); });
        f.setzeOrdner(d.path(), QStringLiteral("8"));
        f.setzeBereich(Bereich::Min15);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // No metadata source was set, so the read-out names the channel by device and channel
        // number.
        QVERIFY2(f.anzeige()->text().endsWith(QStringLiteral("OWD 1/0: 20")), qPrintable(f.anzeige()->text()));
        a.wert(m_jetzt + 3000, 1, 0, 99.5);
        // The value is in the file before the clock moves on. By the time the preset's range
        // reaches it, the window can find it.
        a.rec->flush();
        jetzt = m_jetzt + 3000;
        // Nothing tells the window to reload; the wait leaves room for its own periodic refresh.
        QTRY_VERIFY_WITH_TIMEOUT(f.anzeige()->text().endsWith(QStringLiteral("OWD 1/0: 99.5")), 6000);
    }

    void loeschenVergisstWerte()
    {
        QTemporaryDir d;
        OwdTabellen t;
        KanalModell modell(t);
        t.PfadDateienIntern = d.path() + u'/';
        HistorieAnbindung anbindung(t, modell, [](const QString &, const QString &, int) { return 4; }); // YES
        t.ControllerSerienNr = QStringLiteral("77");
        // The serial number must be set first: this call takes it as the controller whose file,
        // History77.sqlite, receives the values.
        anbindung.controllerBekannt();
        t.OWD_Name[1] = QStringLiteral("Living room");
        t.ProductsCsvOwdTypNr[1] = 2100;
        t.BeschriftungGeladen[1] = true;
        const auto wert = [&](double w) {
            // Stamped with the real time, because the window made by the wiring is given no test
            // clock and shows a range that ends at the real now.
            anbindung.wert(Messwert{.owd = 1, .kanal = 0, .spalte = 1, .wert = w, .zeitMs = QDateTime::currentMSecsSinceEpoch(), .klasseBekannt = true});
            anbindung.rekorder()->flush();
        };
        wert(21.5);
        anbindung.fensterZeigen();
        HistorieFenster *f = anbindung.fenster();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QVERIFY2(f->anzeige()->text().endsWith(QStringLiteral(": 21.5")), qPrintable(f->anzeige()->text()));
        f->findChild<QPushButton *>(QStringLiteral("loeschen"))->click();
        // The question is answered by the function passed in above, without a dialog, so the file
        // is already gone when click() returns.
        QVERIFY(!QFile::exists(d.path() + "/History77.sqlite"));
        QVERIFY2(!f->anzeige()->text().contains(QStringLiteral("21.5")), qPrintable(f->anzeige()->text()));
        QCOMPARE(f->baum()->topLevelItemCount(), 0);
        QCOMPARE(f->legende()->topLevelItemCount(), 0);
        // Recording goes on into a new file, shown with the channel still ticked.
        wert(22.5);
        anbindung.rekorder()->metadatenPruefen(); // the names go into the new file too
        anbindung.rekorder()->flush();
        // Loads the new file at once, so the checks below need not wait for a refresh.
        f->neuLaden();
        QVERIFY2(f->anzeige()->text().endsWith(QStringLiteral(": 22.5")), qPrintable(f->anzeige()->text()));
        QVERIFY(f->baum()->topLevelItemCount() > 0);
        QVERIFY2(f->baum()->topLevelItem(0)->text(0).contains(QStringLiteral("Living room")),
                 qPrintable(f->baum()->topLevelItem(0)->text(0)));
        QVERIFY(!f->anzeige()->text().contains(QStringLiteral("21.5")));
        f->close();
    }

    void namenErstWennSieFeststehen()
    {
        // The wiring names a channel only once the channel model knows its names, and without the
        // device list's padding.
        QTemporaryDir d;
        OwdTabellen t;
        KanalModell modell(t);
        t.PfadDateienIntern = d.path() + u'/';
        HistorieAnbindung anbindung(t, modell, [](const QString &, const QString &, int) { return 1; });
        t.ControllerSerienNr = QStringLiteral("77");
        anbindung.controllerBekannt();
        t.OWD_Name[1] = QStringLiteral("Living room     ");
        // Second index 1 belongs to the main value: the measured value below carries .spalte = 1
        // together with .kanal = 0.
        t.ProductsCsvOwdParametername[1][1] = QStringLiteral("Temperature");
        const QString datei = d.path() + "/History77.sqlite";
        const Messwert m{.owd = 1, .kanal = 0, .spalte = 1, .wert = 21.5, .klasseBekannt = true};
        struct Schritt {
            int klasse;
            bool geladen; // the dashboard has loaded the captions
            QStringList meta;
        };
        const QStringList wohnzimmer{"10|Living room|2100|Temperature"};
        // A name is stored once the class is known and the captions are loaded; either one missing
        // at first leaves the table empty. When the captions are unloaded again in the fourth
        // step, the stored row stays, and the fifth adds no second one.
        for (const Schritt &s : {Schritt{0, false, {}}, Schritt{2100, false, {}}, Schritt{2100, true, wohnzimmer},
                                 Schritt{2100, false, wohnzimmer}, Schritt{2100, true, wohnzimmer}}) {
            t.ProductsCsvOwdTypNr[1] = s.klasse;
            t.BeschriftungGeladen[1] = s.geladen;
            anbindung.wert(m);
            anbindung.rekorder()->flush();
            QCOMPARE(sql(datei, "SELECT series, name, class, caption FROM meta"), s.meta);
        }
    }

    void loeschenNurNachJa()
    {
        QTemporaryDir d;
        OwdTabellen t;
        KanalModell modell(t);
        t.PfadDateienIntern = d.path() + u'/';
        QStringList fragen;
        // The answer the question function gives, 2 for NO and 4 for YES. It is captured by
        // reference, so the test can change its mind between two calls.
        int antwort = 2;
        HistorieAnbindung anbindung(t, modell, [&](const QString &, const QString &text, int knoepfe) {
            fragen << QStringLiteral("%1|%2").arg(knoepfe).arg(text);
            return antwort;
        });
        t.ControllerSerienNr = QStringLiteral("77");
        anbindung.controllerBekannt();
        anbindung.wert(Messwert{.owd = 1, .kanal = 0, .spalte = 1, .wert = 1.0, .zeitMs = QDateTime::currentMSecsSinceEpoch(), .klasseBekannt = true});
        anbindung.rekorder()->flush();
        QVERIFY(QFile::exists(d.path() + "/History77.sqlite"));
        QVERIFY(!anbindung.loeschenFragen(QStringLiteral("77"))); // NO
        QVERIFY(QFile::exists(d.path() + "/History77.sqlite"));
        antwort = 4;
        QVERIFY(anbindung.loeschenFragen(QStringLiteral("77"))); // YES
        QVERIFY(!QFile::exists(d.path() + "/History77.sqlite"));
        // One question per call, with the same wording after a NO: the refusal is not remembered.
        QCOMPARE(fragen, (QStringList{"6|DELETE THE WHOLE HISTORY OF CONTROLLER 77?",
                                      "6|DELETE THE WHOLE HISTORY OF CONTROLLER 77?"}));
    }
};

int main(int argc, char **argv)
{
    // Local time is Central European time, with its daylight-saving changes.
    qputenv("TZ", "Europe/Berlin");
    // The zone has to be in place before anything asks for the local time, since it may be read
    // once and kept. The Today test depends on it directly.
    QApplication app(argc, argv);
    TstHistorieFenster t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_historiefenster.moc"
