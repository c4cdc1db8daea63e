// The layout arithmetic against frames that have only the properties the layout uses: display
// order, rows, wrapping, breaks, stretching, scale factors, scrolling and frame reuse.

#include "dashboard/logic/Anordnung.h"
#include "dashboard/logic/Wertverteilung.h"

#include <QtTest>
#include <stdexcept>
#include <memory>
#include <set>

using namespace velquor;

namespace {

struct Rahmen : Instrument {
    int art;
    QString n;
    double sx = 0, sy = 0, y = 0, h;
    int x = 0;
    bool zerstoert = false;
    int erstellt = 0;
    float wert = 0;
    QString beschreibung;
    int modus = -1;
    bool wirft = false; // showing a value and going away fail

    explicit Rahmen(int a) : art(a), h(a == 1 || a == 4 ? KurzeHoehe : HoheHoehe) {}
    QString name() const override { return n; }
    void setzeName(const QString &s) override { n = s; }
    void MyCreate() override { ++erstellt; }
    void platziere(double ax, double ay, int px, int py) override { sx = ax; sy = ay; x = px; y = py; }
    void kurzeForm(bool) override { if (art == 1 || art == 4) h = KurzeHoehe; }
    void hoheForm(bool) override { if (art == 1 || art == 4) h = HoheHoehe; }
    double breite() const override { return RahmenBreite; }
    double hoehe() const override { return h; }
    double posY() const override { return y; }
    double skalaX() const override { return sx; }
    double skalaY() const override { return sy; }
    void WertAnzeigen(float, float, float, float, float akt, const QString &b, int m) override
    {
        if (wirft)
            throw std::runtime_error("frame broken");
        wert = akt;
        beschreibung = b;
        modus = m;
    }
    void zerstoere() override
    {
        if (wirft)
            throw std::runtime_error("frame broken");
        zerstoert = true;
    }
};

struct Fabrik : InstrumentFabrik {
    std::set<int> arten{1, 2, 3};
    std::vector<std::unique_ptr<Rahmen>> alle;
    bool kennt(int art) const override { return arten.count(art) > 0; }
    Instrument *erzeuge(int art) override
    {
        if (!kennt(art))
            return nullptr;
        alle.push_back(std::make_unique<Rahmen>(art));
        return alle.back().get();
    }
};

struct Umgebung {
    std::unique_ptr<OwdTabellen> t = std::make_unique<OwdTabellen>();
    Rahmentabelle tabelle;
    Fabrik fabrik;
    Anordnung anordnung{*t, tabelle, fabrik};
    DashboardEinstellungen e;

    Umgebung() { anordnung.zustand.LayoutSperre = 0; }
    // Instruments as (owd, channel, kind), in list order.
    void liste(const QList<std::array<int, 3>> &eintraege)
    {
        t->InstrumentenanzahlGlobal = int(eintraege.size());
        int i = 0;
        for (const auto &e : eintraege) {
            ++i;
            t->OwdNrGlobal[i] = e[0];
            t->KanalNrGlobal[i] = e[1];
            t->InstrumententypGlobal[i] = e[2];
            t->OWD_Kanal_empfangen[e[0]][e[1]] = true; // as after its first value
            if (t->ProductsCsvOwdSortierung[e[0]].isEmpty())
                t->ProductsCsvOwdSortierung[e[0]] = QStringLiteral("12345");
        }
    }
    Rahmen *r(int i) const
    {
        return static_cast<Rahmen *>(tabelle.rahmen(t->InstrumententypGlobal[i], t->OwdNrGlobal[i], t->KanalNrGlobal[i]));
    }
    // Positions "x,y" of instruments 1..n (list order); "-" for an instrument without frame.
    QStringList positionen() const
    {
        QStringList out;
        for (int i = 1; i <= t->InstrumentenanzahlGlobal; ++i)
            out << (r(i) ? QStringLiteral("%1,%2").arg(r(i)->x).arg(r(i)->y) : QStringLiteral("-"));
        return out;
    }
    void lauf(double breite) { anordnung.FramesAktualisieren(e, true, breite); }
};

using Eintraege = QList<std::array<int, 3>>;

QList<int> ordnung(const OwdTabellen &t)
{
    QList<int> o;
    for (int p = 1; p <= t.InstrumentenanzahlGlobal; ++p)
        o << t.InstrumentReihenfolge[p];
    return o;
}

} // namespace

class TstAnordnung : public QObject {
    Q_OBJECT
private slots:
    void reihenfolge_data()
    {
        QTest::addColumn<Eintraege>("eintraege");
        QTest::addColumn<QStringList>("sortierung"); // for OWD 1, 2
        QTest::addColumn<int>("anordnung");
        QTest::addColumn<QList<int>>("erwartet");

        const Eintraege zweiOwds{{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {2, 1, 1}, {2, 2, 1}};
        QTest::newRow("sort string 21 shows channel 2 first")
            << Eintraege{{1, 1, 1}, {1, 2, 1}} << QStringList{"21", ""} << 1 << QList<int>{2, 1};
        QTest::newRow("default string keeps channel order")
            << zweiOwds << QStringList{"12345", "12345"} << 1 << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("each OWD ordered within its block")
            << zweiOwds << QStringList{"312", "21"} << 1 << QList<int>{3, 1, 2, 5, 4};
        QTest::newRow("unlisted channel 6 after the listed ones")
            << Eintraege{{1, 1, 1}, {1, 6, 1}, {1, 2, 1}} << QStringList{"21", ""} << 1 << QList<int>{3, 1, 2};
        QTest::newRow("empty string: channel order")
            << Eintraege{{1, 1, 1}, {1, 2, 1}} << QStringList{"", ""} << 1 << QList<int>{1, 2};
        QTest::newRow("repeated digits count once")
            << Eintraege{{1, 1, 1}, {1, 2, 1}, {1, 3, 1}} << QStringList{"2212", ""} << 1 << QList<int>{2, 1, 3};
        QTest::newRow("digits of absent channels are ignored")
            << Eintraege{{1, 2, 1}, {1, 4, 1}} << QStringList{"54321", ""} << 1 << QList<int>{2, 1};
        QTest::newRow("by parameter: channel 1 of all OWDs first")
            << zweiOwds << QStringList{"21", "21"} << 2 << QList<int>{1, 4, 2, 5, 3};
    }
    void reihenfolge()
    {
        QFETCH(Eintraege, eintraege);
        QFETCH(QStringList, sortierung);
        QFETCH(int, anordnung);
        QFETCH(QList<int>, erwartet);
        Umgebung u;
        u.liste(eintraege);
        u.t->ProductsCsvOwdSortierung[1] = sortierung[0];
        u.t->ProductsCsvOwdSortierung[2] = sortierung[1];
        InstrumentReihenfolgeFestlegen(*u.t, u.t->InstrumentenanzahlGlobal, anordnung);
        QCOMPARE(ordnung(*u.t), erwartet);
    }

    void andereAnordnungBehaeltGueltigeReihenfolge()
    {
        Umgebung u;
        u.liste({{1, 1, 1}, {1, 2, 1}, {1, 3, 1}});
        u.t->InstrumentReihenfolge[1] = 3;
        u.t->InstrumentReihenfolge[2] = 1;
        u.t->InstrumentReihenfolge[3] = 2;
        InstrumentReihenfolgeFestlegen(*u.t, 3, 0);
        QCOMPARE(ordnung(*u.t), (QList<int>{3, 1, 2}));
        // A stale order from a longer list is no permutation: list order instead.
        u.t->InstrumentReihenfolge[1] = 7;
        InstrumentReihenfolgeFestlegen(*u.t, 3, 0);
        QCOMPARE(ordnung(*u.t), (QList<int>{1, 2, 3}));
    }

    void zeilen_data()
    {
        QTest::addColumn<Eintraege>("eintraege");
        QTest::addColumn<double>("breite");
        QTest::addColumn<bool>("umbruch");
        QTest::addColumn<int>("anordnung");
        QTest::addColumn<QStringList>("positionen"); // list order
        QTest::addColumn<double>("gesamt");

        const Eintraege fuenfBalken{{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}};
        QTest::newRow("640 wide holds two per row, widened to 320 each")
            << fuenfBalken << 640.0 << false << 1 << QStringList{"0,0", "320,0", "0,132", "320,132", "0,264"} << 396.0;
        QTest::newRow("1000 wide holds three, widened to 333 each")
            << fuenfBalken << 1000.0 << false << 1 << QStringList{"0,0", "333,0", "666,0", "0,132", "333,132"} << 264.0;
        QTest::newRow("narrower than one frame: every frame its own row")
            << Eintraege{{1, 1, 1}, {1, 2, 2}, {1, 3, 1}} << 200.0 << false << 1
            << QStringList{"0,0", "0,132", "0,398"} << 529.5;
        QTest::newRow("a tall frame makes its row 177 high")
            << Eintraege{{1, 1, 1}, {1, 2, 2}, {1, 3, 1}} << 640.0 << false << 1
            << QStringList{"0,0", "320,0", "0,266"} << 397.5;
        QTest::newRow("break by device")
            << Eintraege{{1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {3, 1, 3}} << 1000.0 << true << 1
            << QStringList{"0,0", "0,132", "333,132", "0,264"} << 529.5;
        QTest::newRow("no second break right after a wrap")
            << Eintraege{{1, 1, 1}, {1, 2, 1}, {2, 1, 1}} << 640.0 << true << 1
            << QStringList{"0,0", "320,0", "0,132"} << 264.0;
        QTest::newRow("without the box the devices share rows")
            << Eintraege{{1, 1, 1}, {2, 1, 1}, {2, 2, 1}} << 1000.0 << false << 1
            << QStringList{"0,0", "333,0", "666,0"} << 132.0;
        QTest::newRow("break by parameter name")
            << Eintraege{{1, 1, 1}, {1, 2, 1}, {2, 1, 1}, {2, 2, 1}} << 1000.0 << true << 2
            << QStringList{"0,0", "0,132", "333,0", "333,132"} << 264.0;
        QTest::newRow("kinds without a frame class leave no gap")
            << Eintraege{{1, 1, 1}, {1, 2, 9}, {1, 3, 4}, {1, 4, 1}} << 1000.0 << false << 1
            << QStringList{"0,0", "-", "-", "333,0"} << 132.0;
    }
    void zeilen()
    {
        QFETCH(Eintraege, eintraege);
        QFETCH(double, breite);
        QFETCH(bool, umbruch);
        QFETCH(int, anordnung);
        QFETCH(QStringList, positionen);
        QFETCH(double, gesamt);
        Umgebung u;
        u.liste(eintraege);
        for (int o = 1; o <= 3; ++o) {
            u.t->ProductsCsvOwdParametername[o][1] = QStringLiteral("Temperature");
            u.t->ProductsCsvOwdParametername[o][2] = QStringLiteral("Humidity");
        }
        u.e.Zeilenumbruch = umbruch;
        u.e.Anordnung = anordnung;
        u.lauf(breite);
        QCOMPARE(u.positionen(), positionen);
        QCOMPARE(u.anordnung.GesamtHoehe, gesamt);
    }

    // The window at first start, a half screen and maximised on 1920 x 1080 (the area is the
    // window less the 145 px panel and the 18 px scroll bar), at the default and the largest
    // size: the columns that fit fill the width to the pixel, and a row holds no more frames.
    void breiteWirdGenutzt_data()
    {
        QTest::addColumn<double>("breite");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("spalten");
        QTest::newRow("1536 window, default size") << 1373.0 << 50.0 << 4;
        QTest::newRow("960 window, default size") << 797.0 << 50.0 << 2;
        QTest::newRow("maximised, default size") << 1757.0 << 50.0 << 5;
        QTest::newRow("1536 window, largest size") << 1373.0 << 100.0 << 2;
        QTest::newRow("960 window, largest size") << 797.0 << 100.0 << 1;
        QTest::newRow("maximised, largest size") << 1757.0 << 100.0 << 3;
    }
    void breiteWirdGenutzt()
    {
        QFETCH(double, breite);
        QFETCH(double, zoom);
        QFETCH(int, spalten);
        Umgebung u;
        u.e.Zoom = zoom;
        Eintraege e;
        for (int o = 1; o <= 12; ++o)
            e.append({o, 1, 2});
        u.liste(e);
        u.lauf(breite);
        for (int i = 2; i <= 12; ++i) {
            const bool neueZeile = (i - 1) % spalten == 0;
            QCOMPARE(u.r(i)->x == 0, neueZeile);
            QCOMPARE(u.r(i)->y > u.r(i - 1)->y, neueZeile);
        }
        const Rahmen *letzter = u.r(spalten);
        const double rechts = letzter->x + RahmenBreite * letzter->sx;
        QVERIFY2(rechts <= breite && rechts > breite - spalten, qPrintable(QString::number(rechts)));
        QCOMPARE(u.r(1)->sy, u.e.groesse());
    }

    void barInHoherZeileWirdGestreckt()
    {
        Umgebung u;
        u.liste({{1, 1, 1}, {1, 2, 2}, {1, 3, 1}, {1, 4, 1}});
        u.lauf(640);
        QCOMPARE(u.anordnung.Zeilenhoehen, (std::vector<double>{0, 177, 88}));
        QCOMPARE(u.r(1)->h, HoheHoehe);
        QCOMPARE(u.r(3)->h, KurzeHoehe);
        // Next pass with the trend gone from the row: the bar returns to its short form.
        u.t->InstrumententypGlobal[2] = 1;
        u.lauf(640);
        QCOMPARE(u.r(1)->h, KurzeHoehe);
    }

    void vieleZeilen()
    {
        // 60 instruments in a narrow area: one row each, far more than twenty rows.
        Umgebung u;
        Eintraege e;
        for (int o = 1; o <= 30; ++o) {
            e.append({o, 1, 1});
            e.append({o, 2, 2});
        }
        u.liste(e);
        u.lauf(300);
        QCOMPARE(u.anordnung.Zeilenhoehen.size(), std::size_t(61));
        QCOMPARE(u.anordnung.Zeilenhoehen[59], 88.0);
        QCOMPARE(u.anordnung.Zeilenhoehen[60], 177.0);
        double vorigesY = -1;
        for (int i = 1; i <= 60; ++i) {
            QCOMPARE(u.r(i)->x, 0);
            QVERIFY(u.r(i)->y > vorigesY);
            vorigesY = u.r(i)->y;
        }
        QCOMPARE(u.r(1)->h, KurzeHoehe);
    }

    void skalierung_data()
    {
        QTest::addColumn<bool>("skalierung");
        QTest::addColumn<double>("aktX");
        QTest::addColumn<double>("aktY");
        QTest::addColumn<double>("fx");
        QTest::addColumn<double>("fy");
        QTest::newRow("off: factors 1") << false << 1000.0 << 500.0 << 1.0 << 1.0;
        QTest::newRow("on at 1000 x 500, now 1500 x 400") << true << 1000.0 << 500.0 << 1.5 << 0.8;
        QTest::newRow("reference size 0: factors 1") << true << 0.0 << 500.0 << 1.0 << 1.0;
    }
    void skalierung()
    {
        QFETCH(bool, skalierung);
        QFETCH(double, aktX);
        QFETCH(double, aktY);
        QFETCH(double, fx);
        QFETCH(double, fy);
        Umgebung u;
        u.e.Skalierung = skalierung;
        u.anordnung.ScrollVersatz = -50;
        u.anordnung.Rectangle7Resize(u.e, 1500, 400, aktX, aktY);
        QCOMPARE(u.anordnung.zustand.FaktorX, fx);
        QCOMPARE(u.anordnung.zustand.FaktorY, fy);
        QCOMPARE(u.anordnung.ScrollVersatz, 0.0);
        QCOMPARE(u.anordnung.zustand.LayoutVerzoegerung, 2);
    }

    void skalierungHaeltInstrumenteProZeile()
    {
        Umgebung u;
        u.e.Skalierung = true;
        u.liste({{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 1}});
        u.anordnung.Rectangle7Resize(u.e, 1000, 400, 1000, 400);
        u.lauf(1000);
        const QStringList vorher = u.positionen();
        u.anordnung.Rectangle7Resize(u.e, 1500, 400, 1000, 400);
        u.lauf(1500);
        QCOMPARE(u.r(1)->sy, 1.5);
        QVERIFY(qAbs(u.r(1)->sx * RahmenBreite - 500) < 1e-3); // 1.5 x 1.5, widened to a third
        QCOMPARE(u.positionen(), (QStringList{"0,0", "500,0", "1000,0", "0,132"}));
        QCOMPARE(vorher, (QStringList{"0,0", "333,0", "666,0", "0,132"}));
    }

    void scrollen()
    {
        Umgebung u;
        Eintraege e;
        for (int k = 1; k <= 8; ++k)
            e.append({1, k, 2});
        u.liste(e);
        u.e.Zoom = 25; // size factor 1: frames 207 x 177
        u.lauf(450);  // two per row, four rows
        QCOMPARE(u.anordnung.GesamtHoehe, 708.0);
        QCOMPARE(u.anordnung.ScrollBar1Change(50, 400), 100);
        QCOMPARE(u.anordnung.ScrollVersatz, -154.0);
        u.lauf(450);
        QCOMPARE(u.r(1)->y, -154.0);
        QCOMPARE(u.r(3)->y, 23.0);
        QCOMPARE(u.anordnung.Zeilenhoehen.size(), std::size_t(5));
        // Everything fits: the bar's maximum is 1 and the offset 0.
        QCOMPARE(u.anordnung.ScrollBar1Change(50, 800), 1);
        QCOMPARE(u.anordnung.ScrollVersatz, 0.0);
    }

    void keineInstrumente()
    {
        Umgebung u;
        u.lauf(640);
        QCOMPARE(u.anordnung.GesamtHoehe, 0.0);
        QCOMPARE(u.fabrik.alle.size(), std::size_t(0));
        QCOMPARE(u.anordnung.ScrollBar1Change(30, 400), 1);
    }

    void layoutNachStartUndVerzoegerung()
    {
        // As the main timer runs it: a pass on each of the lock's last two ticks and one when
        // the delay set after tick 3 ends.
        Layoutzustand z;
        QStringList faellig;
        for (int takt = 1; takt <= 6; ++takt) {
            if (takt == 4)
                z.LayoutVerzoegerung = 2;
            for (int n = z.takt(); n > 0; --n)
                faellig << QStringLiteral("%1:layout").arg(takt);
        }
        QCOMPARE(faellig, QStringList({"1:layout", "2:layout", "5:layout"}));
    }

    void sperreUndVerborgeneFlaeche()
    {
        Umgebung u;
        u.liste({{1, 1, 1}});
        u.anordnung.zustand.LayoutSperre = 2;
        u.lauf(640);
        QCOMPARE(u.tabelle.anzahl(), 0);
        u.anordnung.zustand.LayoutSperre = 1;
        u.anordnung.FramesAktualisieren(u.e, false, 640);
        QCOMPARE(u.tabelle.anzahl(), 0);
        u.lauf(640);
        QCOMPARE(u.tabelle.anzahl(), 1);
    }

    void rahmenWerdenWiederverwendetUndGeloescht()
    {
        Umgebung u;
        u.liste({{1, 1, 1}, {7, 2, 2}, {30, 8, 3}});
        u.lauf(640);
        u.lauf(640);
        QCOMPARE(u.fabrik.alle.size(), std::size_t(3));
        QCOMPARE(u.r(2)->erstellt, 1);
        QCOMPARE(u.r(2)->n, QString("MeinFrame2_Owd07Par2"));
        // A frame that fails to go is logged and does not keep the others.
        u.r(2)->wirft = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^frame of kind 2 OWD 7 channel 2 failed to go: .*frame broken"));
        u.tabelle.AlleFramesLoeschen();
        QCOMPARE(u.tabelle.anzahl(), 0);
        for (const auto &r : u.fabrik.alle)
            QCOMPARE(r->zerstoert, !r->wirft);
        u.lauf(640);
        QCOMPARE(u.fabrik.alle.size(), std::size_t(6));
    }

    void rahmenname_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("owd");
        QTest::addColumn<int>("kanal");
        QTest::newRow("kind 2, OWD 17, channel 4") << rahmenName(2, 17, 4) << 17 << 4;
        QTest::newRow("leading zero") << QStringLiteral("MeinFrame4_Owd05Par3") << 5 << 3;
        QTest::newRow("not a number gives 0") << QStringLiteral("MeinFrame4_OwdxxParY") << 0 << 0;
        QTest::newRow("no marks") << QStringLiteral("Frame") << 0 << 0;
    }
    void rahmenname()
    {
        QFETCH(QString, name);
        QFETCH(int, owd);
        QFETCH(int, kanal);
        const quint16 v = ErmittleOwdPar(name);
        QCOMPARE(v / 256, owd);
        QCOMPARE(v % 256, kanal);
    }

    void verteilung()
    {
        Umgebung u;
        u.fabrik.arten = {1, 2, 3, 6};
        u.liste({{1, 1, 1}, {2, 3, 6}, {3, 1, 5}, {4, 1, 2}});
        u.t->AutoOwdParametername[2][0] = QStringLiteral("Garage inputs");
        u.t->AutoOwdParametername[2][3] = QStringLiteral("input 3");
        u.t->OWD_Kanal_Wert[4][1] = 21.5f;
        for (int o = 1; o <= 4; ++o)
            u.t->OWD_Aktiv[o] = true;
        u.lauf(640);
        QCOMPARE(NeuerOwdWert(*u.t, u.tabelle, u.fabrik, 1), 3); // kind 5 has no class: skipped
        QCOMPARE(u.r(2)->beschreibung, QString("Garage inputs"));
        QCOMPARE(u.r(4)->wert, 21.5f);
        QCOMPARE(u.r(4)->modus, 1);
        for (int o = 1; o <= 4; ++o)
            QVERIFY(!u.t->OWD_Aktiv[o]);

        // A frame that fails ends the pass with a warning; the ones after it keep their value.
        u.r(2)->wirft = true;
        u.t->OWD_Kanal_Wert[4][1] = 30.0f;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^value pass ends at instrument 2 .*frame broken"));
        QCOMPARE(NeuerOwdWert(*u.t, u.tabelle, u.fabrik, 0), 1);
        QCOMPARE(u.r(4)->wert, 21.5f);
        u.r(2)->wirft = false;

        // A frame that does not exist yet ends the pass; the flags are cleared all the same.
        u.tabelle.AlleFramesLoeschen();
        u.t->OWD_Aktiv[4] = true;
        QCOMPARE(NeuerOwdWert(*u.t, u.tabelle, u.fabrik, 0), 0);
        QVERIFY(!u.t->OWD_Aktiv[4]);
    }
};

QTEST_GUILESS_MAIN(TstAnordnung)
#include "tst_anordnung.moc"
