// The send switch and the interpreter drive any link through the link interface alone: a
// scripted controller behind a stand-in link answers the commands the switch sends it, and its
// lines reach the interpreter as they do from the TCP and the serial link.

#include "core/logic/OwdTabellen.h"
#include "link/logic/BefehlsInterpreter.h"
#include "support/SkriptVerbindung.h"

#include <QtTest>

using namespace velquor;

namespace {

// Writes down what the interpreter shows and forwards; sends over the link the program would
// choose for the selected interface.
struct Umgebung : LeereUmgebung {
    OwdTabellen &t;
    SkriptVerbindung tcp, seriell;
    QString schnittstelle;
    QStringList aufrufe;

    explicit Umgebung(OwdTabellen &tabellen) : t(tabellen) {}
    Verbindung *sendeVerbindung() override
    {
        return Linkwahl(&tcp, &seriell).zumSenden(schnittstelle, t.ConfigtoolVerbunden);
    }
    void passThroughSenden(const QString &z) override { aufrufe << "weiter " + z; }
    void setzeHardware(const QString &s) override { aufrufe << "hw " + s; }
    void setzeArtikelnummer(const QString &s) override { aufrufe << "artno " + s; }
};

} // namespace

class TstVerbindung : public QObject {
    Q_OBJECT
private slots:
    void befehlUndAntwortUeberDieGewaehlteVerbindung_data();
    void befehlUndAntwortUeberDieGewaehlteVerbindung();
};

void TstVerbindung::befehlUndAntwortUeberDieGewaehlteVerbindung_data()
{
    QTest::addColumn<QString>("schnittstelle");
    QTest::addColumn<bool>("configtool");
    QTest::addColumn<bool>("ueberTcp");

    QTest::newRow("ETHERNET: the TCP link") << "ETHERNET" << false << true;
    QTest::newRow("COM port: the serial link") << "COM3" << false << false;
    QTest::newRow("COM port through the configuration tool: TCP") << "COM3" << true << true;
}

void TstVerbindung::befehlUndAntwortUeberDieGewaehlteVerbindung()
{
    QFETCH(QString, schnittstelle);
    QFETCH(bool, configtool);
    QFETCH(bool, ueberTcp);

    OwdTabellen t;
    t.ConfigtoolVerbunden = configtool;
    Umgebung u(t);
    u.schnittstelle = schnittstelle;
    BefehlsInterpreter ip(t, u);
    for (SkriptVerbindung *link : {&u.tcp, &u.seriell}) {
        QObject::connect(link, &Verbindung::zeilenEmpfangen, link, [&ip](const QStringList &zeilen) {
            for (const QString &z : zeilen)
                ip.BefehlAuswerten(z);
        });
        link->antworten.insert(QStringLiteral("get,sys,info"), {QStringLiteral("1_HW|HW 2.10"), QStringLiteral("1_ARTNO|OC-4100")});
        link->oeffnen();
    }
    SkriptVerbindung &gewaehlt = ueberTcp ? u.tcp : u.seriell;
    SkriptVerbindung &andere = ueberTcp ? u.seriell : u.tcp;

    ip.SchnittstellenweicheSenden(QStringLiteral("get,sys,info"));
    QCOMPARE(gewaehlt.gesendet, QStringList{"get,sys,info"});
    QVERIFY(andere.gesendet.isEmpty());
    QVERIFY(u.aufrufe.isEmpty()); // the answer comes with the next poll

    andere.abfragen();
    QVERIFY(u.aufrufe.isEmpty());
    gewaehlt.abfragen();
    QCOMPARE(u.aufrufe, (QStringList{"weiter 1_HW|HW 2.10", "hw HW 2.10", "weiter 1_ARTNO|OC-4100", "artno OC-4100"}));
}

QTEST_GUILESS_MAIN(TstVerbindung)
#include "tst_verbindung.moc"
