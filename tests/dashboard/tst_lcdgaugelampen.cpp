// The LCD, gauge, digital-input and status frames offscreen, placed by the real layout and fed by
// the real dispatch: the short and tall LCD arrangement, holds that outlive a frame and restart
// with a new one, RESET by mouse, the busy look, input names and latched rings, the update blink.

#include "dashboard/ui/DashboardSeite.h"
#include "dashboard/ui/LcdZiffern.h"
#include "dashboard/ui/ResetKnopf.h"
#include "dashboard/ui/RundInstrument.h"
#include "dashboard/ui/TFrame1.h"
#include "dashboard/ui/TFrame2.h"
#include "dashboard/ui/TFrame3.h"
#include "dashboard/ui/TFrame4.h"
#include "dashboard/ui/TFrame5.h"
#include "dashboard/ui/TFrame6.h"
#include "dashboard/ui/TFrame7.h"
#include "support/DashboardAufbau.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace velquor;

namespace {
// Pixels of exactly this colour left of bisX, inside the border and above the lower third, where
// the LCD panel's gradient comes near dim grey itself.
int zaehle(const QImage &bild, int bisX, quint32 farbe)
{
    int n = 0;
    for (int y = 2; y < bild.height() * 2 / 3; ++y)
        for (int x = 2; x < bisX; ++x)
            n += (bild.pixel(x, y) | 0xFF000000u) == farbe;
    return n;
}

struct Seite : testhilfe::DashboardAufbau {
    Seite() : DashboardAufbau(1000, 600) { fenster.show(); }
    // Range 0 to 100; `halte` keeps the lowest and highest value shown.
    void instrument(int owd, int kanal, int art, double aMin = 5, double aMax = 30, bool halte = false)
    {
        DashboardAufbau::instrument(owd, kanal, art, 0, 100, aMin, aMax);
        t->AutoOwdDragIndicatorMin[owd][kanal] = halte;
        t->AutoOwdDragIndicatorMax[owd][kanal] = halte;
    }
    void wert(int owd, int kanal, float v, int modus = 0)
    {
        t->OWD_Kanal_Wert[owd][kanal] = v;
        seite.NeuerOwdWert(modus);
    }
};

QRectF gerundet(QRectF r)
{
    return QRectF(std::round(r.x() * 2) / 2, std::round(r.y() * 2) / 2, std::round(r.width() * 2) / 2,
                  std::round(r.height() * 2) / 2);
}
} // namespace

class TstLcdGaugeLampen : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    // Every kind that shows a number shows the channel's unit beside it, from the page's unit
    // source; a channel without a unit, or a page without a source, shows the number alone.
    void einheitNebenDemWert_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("einheit");
        QTest::addColumn<QString>("erwartet");
        for (int art = 1; art <= 5; ++art) {
            QTest::addRow("kind %d with a unit", art) << art << QStringLiteral("°C") << QStringLiteral("°C");
            QTest::addRow("kind %d without", art) << art << QString() << QString();
        }
    }
    void einheitNebenDemWert()
    {
        QFETCH(int, art);
        QFETCH(QString, einheit);
        QFETCH(QString, erwartet);
        Seite s;
        s.seite.setEinheit([&](int owd, int kanal) { return owd == 6 && kanal == 1 ? einheit : QStringLiteral("x"); });
        s.instrument(6, 1, art, 5, 30);
        s.seite.FramesAktualisieren();
        s.wert(6, 1, 12.5f);
        const auto text = [&](QLabel *l) { return l->text(); };
        const QString mit = erwartet.isEmpty() ? QStringLiteral("12.5") : QStringLiteral("12.5 ") + erwartet;
        switch (art) {
        case 1: QCOMPARE(text(s.frame<TFrame1>(1, 6, 1)->Text4), mit); break;
        case 2: QCOMPARE(text(s.frame<TFrame2>(2, 6, 1)->Text6), mit); break;
        case 3: QCOMPARE(text(s.frame<TFrame3>(3, 6, 1)->Text8), mit); break;
        case 4: {
            TFrame4 *f = s.frame<TFrame4>(4, 6, 1);
            QCOMPARE(f->Einheit->text(), erwartet);
            QCOMPARE(f->Einheit->isVisible(), !erwartet.isEmpty());
            // The digits give the unit room at the right.
            QCOMPARE(f->WidgetLCDLabel1->geometry().right() < f->Einheit->geometry().left(), !erwartet.isEmpty());
            break;
        }
        case 5: QCOMPARE(s.frame<TFrame5>(5, 6, 1)->WidgetGauge1->einheit(), erwartet); break;
        }
    }

    void lcdKurzUndHoch()
    {
        Seite s;
        s.instrument(6, 1, 4, 5, 30, true);
        s.seite.FramesAktualisieren();
        auto *f = s.frame<TFrame4>(4, 6, 1);
        QVERIFY(f);
        s.wert(6, 1, 12);
        // Short row: the value on the right, the holds stacked on the left, no labels.
        QCOMPARE(f->hoehe(), 88.0);
        QCOMPARE(f->entwurf(f->WidgetLCDLabel1), QRectF(79, 27, 125, 58));
        QCOMPARE(f->entwurf(f->WidgetLCDLabel3), QRectF(3, 27, 76, 19));
        QCOMPARE(f->entwurf(f->WidgetLCDLabel2), QRectF(3, 46, 76, 19));
        QCOMPARE(f->entwurf(f->CornerButton1).y(), 68.0);
        QVERIFY(f->WidgetLCDLabel2->isVisible() && f->WidgetLCDLabel3->isVisible());
        QVERIFY(!f->Text1->isVisible() && !f->Text2->isVisible());
        QVERIFY(f->CornerButton1->aktiv());
        QCOMPARE(f->height(), 132); // 88 x 1.5
        // Scaled by 1.5, and across by the share of the row's width the frame takes.
        QCOMPARE(f->skalaY(), 1.5);
        QCOMPARE(f->WidgetLCDLabel1->geometry(), QRectF(79 * f->skalaX(), 40.5, 125 * f->skalaX(), 87).toRect());

        // A gauge in the same row makes it tall: the holds move under the value with labels.
        s.instrument(7, 1, 5);
        s.seite.FramesAktualisieren();
        s.wert(6, 1, 12);
        QCOMPARE(f->hoehe(), 177.0);
        QCOMPARE(f->entwurf(f->WidgetLCDLabel1), QRectF(3, 27, 201, 58));
        QCOMPARE(gerundet(f->entwurf(f->WidgetLCDLabel3)), QRectF(70, 85, 103.5, 35));
        QCOMPARE(gerundet(f->entwurf(f->WidgetLCDLabel2)), QRectF(70, 120, 103.5, 35));
        QCOMPARE(f->entwurf(f->Text1).y(), 95.0);
        QCOMPARE(f->entwurf(f->Text2).y(), 130.0);
        QCOMPARE(f->entwurf(f->CornerButton1).y(), 157.0);
        QVERIFY(f->Text1->isVisible() && f->Text2->isVisible());
        QCOMPARE(f->Text1->text(), QString("MAXIMUM:"));

        // Back to a short row: the designed places again.
        s.t->InstrumentenanzahlGlobal = 1;
        s.seite.FramesAktualisieren();
        QCOMPARE(f->hoehe(), 88.0);
        QCOMPARE(f->entwurf(f->WidgetLCDLabel1), QRectF(79, 27, 125, 58));
        QCOMPARE(f->entwurf(f->WidgetLCDLabel2), QRectF(3, 46, 76, 19));
        QVERIFY(!f->Text1->isVisible());
    }

    void lcdOhneHalte()
    {
        Seite s;
        s.instrument(6, 1, 4);
        s.seite.FramesAktualisieren();
        s.wert(6, 1, 31);
        auto *f = s.frame<TFrame4>(4, 6, 1);
        QCOMPARE(f->entwurf(f->WidgetLCDLabel1), QRectF(3, 27, 201, 58));
        QVERIFY(!f->CornerButton1->isVisible());
        QVERIFY(!f->CornerButton1->isEnabled());
        QVERIFY(!f->WidgetLCDLabel2->isVisible());
        QCOMPARE(f->WidgetLCDLabel1->ziffern(), QString("31.00"));
        QCOMPARE(f->WidgetLCDLabel1->farbe(), Farbe::Rot);
        // Five places: the unused leading one shows its unlit segments in dim grey, the value
        // is drawn over them.
        const QImage bild = f->WidgetLCDLabel1->grab().toImage();
        QVERIFY(zaehle(bild, bild.width() / 5, Farbe::Mattgrau) > 20);
        QVERIFY(zaehle(bild, bild.width(), Farbe::Rot) > 20);
        QCOMPARE(f->beschriftung()->text(), QString("OWD6_1"));
    }

    void lcdHalteUndReset()
    {
        Seite s;
        s.instrument(6, 1, 4, 5, 30, false);
        s.t->AutoOwdDragIndicatorMax[6][1] = true; // only the maximum hold
        s.seite.FramesAktualisieren();
        auto *f = s.frame<TFrame4>(4, 6, 1);
        for (float v : {20.f, 35.f, 10.f})
            s.wert(6, 1, v);
        QCOMPARE(f->WidgetLCDLabel1->ziffern(), QString("10.00"));
        QCOMPARE(f->WidgetLCDLabel3->ziffern(), QString("35.00"));
        QCOMPARE(f->WidgetLCDLabel3->farbe(), Farbe::Rot);
        QCOMPARE(f->WidgetLCDLabel2->ziffern(), QString("0.00"));
        QCOMPARE(f->WidgetLCDLabel2->farbe(), Farbe::Mattgrau);

        // Busy after a reconfiguration: all three dim grey at 0, the spinner turns.
        s.wert(6, 1, 50, 1);
        QVERIFY(f->busy());
        QCOMPARE(f->WidgetLCDLabel1->farbe(), Farbe::Mattgrau);
        QCOMPARE(f->WidgetLCDLabel3->ziffern(), QString("0.00"));
        s.wert(6, 1, 12);
        QVERIFY(!f->busy());
        QCOMPARE(f->WidgetLCDLabel3->ziffern(), QString("50.00")); // followed while busy

        // RESET by mouse: the hold restarts with the next value.
        QTest::mouseClick(f->CornerButton1, Qt::LeftButton);
        QCOMPARE(f->WidgetLCDLabel3->farbe(), Farbe::Mattgrau);
        s.wert(6, 1, 12);
        QCOMPARE(f->WidgetLCDLabel3->ziffern(), QString("12.00"));
        QCOMPARE(f->WidgetLCDLabel3->farbe(), Farbe::Hellgruen);
    }

    void halteUeberlebenRahmenUndStartenMitNeuem()
    {
        Seite s;
        s.instrument(6, 1, 4, 5, 30, true);
        s.instrument(7, 1, 5, 5, 30, true);
        s.seite.FramesAktualisieren();
        s.t->OWD_Kanal_Wert[7][1] = 60;
        s.wert(6, 1, 20);
        s.t->OWD_Kanal_Wert[7][1] = 40;
        s.wert(6, 1, 25);
        // Tearing the frames down keeps the holds ...
        s.seite.AlleFramesLoeschen();
        QCOMPARE(s.seite.fabrik().kontext().lcdHalte->werte(6, 1).max, 25.f);
        // ... but a newly created frame of the kind starts every channel's holds afresh.
        s.seite.FramesAktualisieren();
        auto *lcd = s.frame<TFrame4>(4, 6, 1);
        auto *gauge = s.frame<TFrame5>(5, 7, 1);
        s.t->OWD_Kanal_Wert[7][1] = 45;
        s.wert(6, 1, 22);
        QCOMPARE(lcd->WidgetLCDLabel3->ziffern(), QString("22.00"));
        QCOMPARE(gauge->WidgetGauge1->anzeige().nadelMax.wert, 45.f);
        QCOMPARE(gauge->WidgetGauge1->anzeige().nadelMin.wert, 45.f);
    }

    void gauge()
    {
        Seite s;
        s.instrument(7, 1, 5, -5, 80, true);
        s.seite.FramesAktualisieren();
        auto *f = s.frame<TFrame5>(5, 7, 1);
        QVERIFY(f);
        QCOMPARE(f->objectName(), QString("MeinFrame5_Owd07Par1"));
        for (float v : {50.f, 90.f, 30.f})
            s.wert(7, 1, v);
        const GaugeAnzeige &a = f->WidgetGauge1->anzeige();
        QCOMPARE(a.min, 0.f);
        QCOMPARE(a.max, 100.f);
        QCOMPARE(a.wert, 30.f);
        QCOMPARE(a.unten.bis, 0.f);
        QCOMPARE(a.oben.von, 80.f);
        QCOMPARE(a.aussenkreis, Farbe::Mattgrau);
        QCOMPARE(a.nadelMax.wert, 90.f);
        QCOMPARE(a.nadelMax.farbe, Farbe::Rot);
        QCOMPARE(a.nadelMin.wert, 30.f);
        QVERIFY(f->CornerButton1->aktiv());
        QVERIFY(!f->busy());

        QTest::mouseClick(f->CornerButton1, Qt::LeftButton);
        QCOMPARE(f->WidgetGauge1->anzeige().nadelMax.farbe, Farbe::Unsichtbar);
        QCOMPARE(f->WidgetGauge1->anzeige().nadelMin.farbe, Farbe::Unsichtbar);

        // Busy: the dial is reset to 0..0 and the needle jumps there.
        s.wert(7, 1, 60, 1);
        QVERIFY(f->busy());
        QCOMPARE(f->WidgetGauge1->anzeige().max, 0.f);
        QCOMPARE(f->WidgetGauge1->zeigerWert(), 0.0);
        QCOMPARE(f->WidgetGauge1->anzeige().nadelMax.wert, 60.f);
        // The needle travels to a regular value and arrives.
        s.wert(7, 1, 70);
        QTRY_COMPARE(f->WidgetGauge1->zeigerWert(), 70.0);
    }

    void digitaleEingaenge()
    {
        Seite s;
        s.instrument(12, 1, 6, 2, 4);
        s.t->AutoOwdParametername[12][0] = QStringLiteral("Garage");
        for (int n = 1; n <= 8; ++n)
            s.t->AutoOwdParametername[12][n] = QStringLiteral("In %1").arg(n);
        s.t->AutoOwdParametername[12][1] = QStringLiteral("Door");
        s.seite.FramesAktualisieren();
        auto *f = s.frame<TFrame6>(6, 12, 1);
        QVERIFY(f);
        s.wert(12, 1, 5);
        QCOMPARE(f->beschriftung()->text(), QString("Garage"));
        QCOMPARE(f->name(0), QString("Door"));
        QCOMPARE(f->name(7), QString("In 8"));
        QCOMPARE(f->anzeige().ring[1], true);
        QCOMPARE(f->anzeige().ring[2], true);
        QVERIFY(f->CornerButton1->aktiv());
        s.wert(12, 1, 0);
        QVERIFY(f->anzeige().ring[2]); // latched
        QTest::mouseClick(f->CornerButton1, Qt::LeftButton);
        QVERIFY(!f->anzeige().ring[2]);
        // Without masks RESET is not offered.
        s.t->AutoOwdAlarmMin[12][1] = 0;
        s.t->AutoOWDAlarmMax[12][1] = 0;
        s.wert(12, 1, 0);
        QVERIFY(!f->CornerButton1->isVisible());
        QVERIFY(!f->grab().isNull());
    }

    void geraetestatus()
    {
        Seite s;
        s.instrument(5, 1, 7, 3, 0);
        s.seite.FramesAktualisieren();
        auto *f = s.frame<TFrame7>(7, 5, 1);
        QVERIFY(f);
        s.t->OWD_Aktiv[5] = true;
        s.wert(5, 1, 5.0f);
        QVERIFY(f->anzeige().vorhanden && f->anzeige().spannung);
        QVERIFY(!s.t->OWD_Aktiv[5]); // the dispatch consumed the reply flag
        QVERIFY(f->updateLampe());
        QVERIFY(f->Timer1->isActive());
        QCOMPARE(f->Timer1->interval(), 500);
        QTRY_VERIFY_WITH_TIMEOUT(!f->updateLampe(), 2000);
        QVERIFY(!f->Timer1->isActive());

        // No reply before the next dispatch: absent, and the ring latches.
        s.wert(5, 1, 5.0f);
        QVERIFY(!f->anzeige().vorhanden);
        QVERIFY(f->anzeige().ringVorhanden);
        QVERIFY(f->updateLampe()); // every update blinks
        s.t->OWD_Aktiv[5] = true;
        s.wert(5, 1, 5.2f);
        QVERIFY(f->anzeige().vorhanden);
        QVERIFY(!f->anzeige().spannung);
        QVERIFY(f->anzeige().ringVorhanden && f->anzeige().ringSpannung);
        QTest::mouseClick(f->CornerButton1, Qt::LeftButton);
        QVERIFY(!f->anzeige().ringVorhanden && !f->anzeige().ringSpannung);
        QVERIFY(!f->grab().isNull());
    }

    void klickNebenResetOeffnetKonfiguration()
    {
        Seite s;
        QList<QPair<int, int>> klicks;
        s.seite.setKlick([&klicks](int o, int k) { klicks << qMakePair(o, k); });
        s.instrument(12, 3, 6, 1, 0);
        s.seite.FramesAktualisieren();
        auto *f = s.frame<TFrame6>(6, 12, 3);
        s.wert(12, 3, 0);
        QTest::mouseClick(f->CornerButton1, Qt::LeftButton);
        QVERIFY(klicks.isEmpty());
        // The lamps and names let a click through to the frame.
        const QRectF feld = TFrame6::namensFeld(4);
        QWidget *unter = f->childAt(QPointF(feld.center().x() * f->skalaX(), feld.center().y() * f->skalaY()).toPoint());
        QVERIFY(unter);
        QCOMPARE(unter, f->Rectangle1);
        QTest::mouseClick(unter, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(klicks, (QList<QPair<int, int>>{{12, 3}}));
    }
};

QTEST_MAIN(TstLcdGaugeLampen)
#include "tst_lcdgaugelampen.moc"
