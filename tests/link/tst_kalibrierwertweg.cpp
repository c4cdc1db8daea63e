// The user's calibration on the road of a value: lines fed to the interpreter as a controller
// sends them, the tables and the value event corrected, the OWD page's panel as received, the
// 85 degree rule judging the received value.

#include "catalogue/ui/OwdInfoTafel.h"
#include "core/logic/Kalibrierung.h"
#include "core/logic/OwdTabellen.h"
#include "link/logic/BefehlsInterpreter.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace velquor;

namespace {

// Writes down what the interpreter tells the program; the rest is ignored.
class Aufzeichnung : public LeereUmgebung {
public:
    QStringList aufrufe; // info panel texts and value events, as text
    QList<Messwert> werte;
    QList<double> beurteilt;             // what the 85 degree rule was asked about
    std::function<bool(double)> annehmen; // its answer; none: every value

    OwdInfoTafel tafel; // the OWD page's panel
    int infoOwd() const override { return tafel.AusgewaehlteOwd; }
    void infoTexte(const InfoTexte &texte) override
    {
        tafel.empfangen(texte, [](int) {}, [&](int z, const QString &s) { aufrufe << QStringLiteral("info %1 ").arg(z) + s; });
    }
    int meldung(const QString &c, const QString &s, int) override
    {
        aufrufe << QStringLiteral("meldung %1|%2").arg(c, s);
        return 1;
    }
    bool wertAnnehmen(int, int, double w) override
    {
        beurteilt << w;
        return !annehmen || annehmen(w);
    }
    void messwert(const Messwert &m) override
    {
        werte << m;
        aufrufe << QStringLiteral("chart %1 %2 %3").arg(m.owd).arg(m.spalte).arg(m.wert);
    }
};

} // namespace

class TstKalibrierWertweg : public QObject {
    Q_OBJECT

    std::unique_ptr<OwdTabellen> t;
    std::unique_ptr<Aufzeichnung> u;
    std::unique_ptr<BefehlsInterpreter> ip;

    QStringList lies(const QStringList &zeilen)
    {
        u->aufrufe.clear();
        for (const QString &z : zeilen)
            ip->BefehlAuswerten(z);
        return u->aufrufe;
    }
    QStringList lies(const QString &zeile) { return lies(QStringList{zeile}); }
    // Support announced and serial key known: values are accepted.
    void verbunden()
    {
        t->VisuStatus = 1;
        t->ControllerSerienNr = QStringLiteral("987654");
    }

private slots:
    void init()
    {
        t = std::make_unique<OwdTabellen>();
        u = std::make_unique<Aufzeichnung>();
        ip = std::make_unique<BefehlsInterpreter>(*t, *u);
    }

    void korrigierteWerte_data();
    void korrigierteWerte();
    void korrekturNachDer85GradRegel();
};

// The user's correction is applied once, after the class rule: the table and the value event
// carry it, the OWD page's panel keeps the text as received.
void TstKalibrierWertweg::korrigierteWerte_data()
{
    QTest::addColumn<int>("klasse");
    QTest::addColumn<bool>("keyBekannt");
    QTest::addColumn<QString>("zeile");
    QTest::addColumn<int>("spalte"); // the corrected column
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("tabelle");  // "owd.column=value" of the table cell written
    QTest::addColumn<QString>("ereignis"); // "kanal spalte wert aussen|innen", empty: none
    QTest::addColumn<QString>("info");     // the panel row as the interpreter set it

    QTest::newRow("humidity main value: column 1, table in channel 0's hundredfold scale")
        << 2100 << true << "1_OWD2|1444" << 1 << 1.0 << 2.0 << "2.1=2988" << "0 1 29.88 aussen" << "info 1 1444";
    QTest::newRow("humidity main value 0: the offset alone, scaled for the table")
        << 2100 << true << "1_OWD2|0" << 1 << 1.5 << 2.0 << "2.1=150" << "0 1 1.5 aussen" << "info 1 0";
    QTest::newRow("temperature main value: one scale for both")
        << 1050 << true << "1_OWD2|2157" << 1 << -0.5 << 1.0 << "2.1=21.07" << "0 1 21.07 aussen" << "info 1 2157";
    QTest::newRow("channel 1 shares column 1 with the main value")
        << 2100 << true << "1_OWD2_1|5000" << 1 << 0.0 << 1.1 << "2.1=55" << "1 1 55 aussen" << "info 1 5000";
    QTest::newRow("channel in its own column")
        << 1050 << true << "1_OWD2_3|2000" << 3 << 0.25 << 1.5 << "2.3=30.25" << "3 3 30.25 aussen" << "info 3 2000";
    QTest::newRow("another column's correction leaves it alone")
        << 1050 << true << "1_OWD2_2|2000" << 3 << 5.0 << 2.0 << "2.2=20" << "2 2 20 aussen" << "info 2 2000";
    QTest::newRow("redirected reading takes the correction of the column it is shown in")
        << 6131 << true << "_OWD2_3|120" << 1 << 10.0 << 1.0 << "2.1=130" << "1 1 130 aussen" << "info 3 120";
    QTest::newRow("before the class: left as it came")
        << 0 << true << "1_OWD2|2157" << 1 << 5.0 << 2.0 << "2.1=2157" << "0 1 2157 innen" << "info 1 2157";
    QTest::newRow("not a number: left at 0")
        << 1050 << true << "1_OWD2_1|ERR" << 1 << 5.0 << 2.0 << "2.1=0" << "1 1 0 innen" << "info 1 ERR";
    QTest::newRow("key not known yet: maybe another controller's correction")
        << 1050 << false << "1_OWD2_1|2000" << 1 << 5.0 << 2.0 << "2.1=20" << "1 1 20 aussen" << "info 1 2000";
    QTest::newRow("corrected beyond a single: dropped, not shown uncorrected")
        << 1050 << true << "1_OWD2_2|1000000" << 2 << 0.0 << 1e35 << "2.2=0" << "" << "info 2 1000000";
}

void TstKalibrierWertweg::korrigierteWerte()
{
    QFETCH(int, klasse);
    QFETCH(bool, keyBekannt);
    QFETCH(QString, zeile);
    QFETCH(int, spalte);
    QFETCH(double, offset);
    QFETCH(double, gain);
    QFETCH(QString, tabelle);
    QFETCH(QString, ereignis);
    QFETCH(QString, info);
    verbunden();
    if (!keyBekannt)
        t->ControllerSerienNr.clear();
    t->ProductsCsvOwdTypNr.fill(klasse);
    u->tafel.AusgewaehlteOwd = 2;
    u->tafel.leeren(); // as the OWD page leaves them on selection
    Kalibrierung kal;
    kal.setze(2, spalte, {offset, gain});
    kal.setze(3, 1, {100, 3}); // another device's: never applied here
    ip->setzeKalibrierung(&kal);

    const QStringList aufrufe = lies(zeile);
    QVERIFY2(aufrufe.contains(info), qPrintable(aufrufe.join(" / ")));
    const int owd = tabelle.section(u'.', 0, 0).toInt();
    const int k = tabelle.section(u'.', 1).section(u'=', 0, 0).toInt();
    QCOMPARE(QStringLiteral("%1.%2=%3").arg(owd).arg(k).arg(double(t->OWD_Kanal_Wert[owd][k])), tabelle);
    QStringList ist;
    for (const Messwert &m : u->werte)
        ist << QStringLiteral("%1 %2 %3 %4").arg(m.kanal).arg(m.spalte).arg(m.wert).arg(m.fuerAussen() ? "aussen" : "innen");
    QCOMPARE(ist.join(u"; "), ereignis);

    // Without a calibration the same line gives the value as the class rule scaled it.
    ip->setzeKalibrierung(nullptr);
    u->werte.clear();
    lies(zeile);
    QCOMPARE(u->werte.size(), 1);
    QCOMPARE(u->werte[0].wert, u->beurteilt.last());
}

void TstKalibrierWertweg::korrekturNachDer85GradRegel()
{
    // The rule sees the value as the sensor sent it, so a power-on 85 stays recognisable under
    // any correction; a value it lets through is corrected.
    verbunden();
    t->ProductsCsvOwdTypNr.fill(1050);
    Kalibrierung kal;
    kal.setze(1, 1, {-5, 1});
    ip->setzeKalibrierung(&kal);
    u->annehmen = [](double w) { return w != 85.0; };
    lies(QStringList{"1_OWD1|8500", "1_OWD1_1|8500"});
    QCOMPARE(u->beurteilt, (QList<double>{85.0, 85.0}));
    QVERIFY(u->werte.isEmpty());
    QCOMPARE(t->OWD_Kanal_Wert[1][1], 0.0f);
    lies("1_OWD1|2000");
    QCOMPARE(u->beurteilt.last(), 20.0);
    QCOMPARE(u->werte.size(), 1);
    QCOMPARE(u->werte[0].wert, 15.0);
    QCOMPARE(t->OWD_Kanal_Wert[1][1], 15.0f);
}

QTEST_GUILESS_MAIN(TstKalibrierWertweg)
#include "tst_kalibrierwertweg.moc"
