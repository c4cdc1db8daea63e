#include "core/logic/OwdTabellen.h"
#include "widgets/Buttonfarben.h"

#include <QtTest>
#include <memory>

using namespace velquor;

class TstOwdTabellen : public QObject {
    Q_OBJECT
private slots:
    void startwerte();
    void textLaengen();
    void initialisierungLoeschtNurEmpfangenesUndAuto();
};

void TstOwdTabellen::startwerte()
{
    auto t = std::make_unique<OwdTabellen>();
    for (int n = 0; n <= MaxOwd; ++n) {
        QVERIFY(!t->OWD_Aktiv[n]);
        QVERIFY(t->OWD_Name[n].str().isEmpty());
        QCOMPARE(t->ProductsCsvOwdTypNr[n], 0);
        for (int k = 0; k <= MaxKanal; ++k) {
            QVERIFY(!t->OWD_Kanal_vorhanden[n][k]);
            QCOMPARE(t->OWD_Kanal_Wert[n][k], 0.0f);
            QCOMPARE(t->AutoOwdInstrumentTyp[n][k], 0);
            QCOMPARE(t->ProductsCsvOwdMax[n][k], 0.0);
        }
    }
    QCOMPARE(t->InstrumentenanzahlGlobal, 0);
    QCOMPARE(ButtonfarbeInaktivStart, 0xFFB0B0B0u);
    QCOMPARE(ButtonfarbeInaktivEnd, 0xFFE0E0E0u);
    QCOMPARE(ButtonfarbeAktivStart, 0x9F3B9242u);
    QCOMPARE(ButtonfarbeAktivEnd, 0x5F3B9242u);
}

void TstOwdTabellen::textLaengen()
{
    auto t = std::make_unique<OwdTabellen>();
    t->OWD_Name[3] = QString(25, QLatin1Char('n'));
    QCOMPARE(t->OWD_Name[3].str(), QString(20, QLatin1Char('n')));
    t->ProductsCsvOwdParametername[3][2] = QString(120, QLatin1Char('p'));
    QCOMPARE(t->ProductsCsvOwdParametername[3][2].str().size(), 100);
}

void TstOwdTabellen::initialisierungLoeschtNurEmpfangenesUndAuto()
{
    auto t = std::make_unique<OwdTabellen>();
    for (int n = 0; n <= MaxOwd; ++n) {
        t->OWD_Aktiv[n] = true;
        t->OWD_Name[n] = QStringLiteral("dev");
        t->ProductsCsvOwdTypNr[n] = 1050;
        t->AutoOwdTypNr[n] = 1050;
        for (int k = 0; k <= MaxKanal + 1; ++k) {
            if (k <= MaxKanal) {
                t->OWD_Kanal_vorhanden[n][k] = t->OWD_Kanal_vorhandenAlt[n][k] = true;
                t->OWD_Kanal_Wert[n][k] = 1.5f;
                t->AutoOwdMin[n][k] = t->AutoOWDMax[n][k] = 3;
                t->AutoOwdAlarmMin[n][k] = t->AutoOWDAlarmMax[n][k] = 4;
                t->AutoOwdInstrumentTyp[n][k] = 5;
                t->AutoOwdParametername[n][k] = QStringLiteral("p");
                t->ProductsCsvOwdMax[n][k] = 100;
            }
            t->AutoOwdKanalVisible[n][k] = t->AutoOwdDragIndicatorMin[n][k] =
                t->AutoOwdDragIndicatorMax[n][k] = true;
        }
    }
    t->InstrumentenanzahlGlobal = 3;
    t->VisuStatus = 1;
    t->Initialisierung();

    for (int n = 0; n <= MaxOwd; ++n) {
        const bool zeile0 = n == 0; // row 0 is never touched
        QVERIFY(t->OWD_Aktiv[n]);
        QCOMPARE(t->OWD_Name[n].str(), QStringLiteral("dev"));
        QCOMPARE(t->ProductsCsvOwdTypNr[n], 1050);
        QCOMPARE(t->AutoOwdTypNr[n], zeile0 ? 1050 : 0);
        for (int k = 0; k <= MaxKanal; ++k) {
            QCOMPARE(t->OWD_Kanal_vorhanden[n][k], zeile0);
            QCOMPARE(t->OWD_Kanal_vorhandenAlt[n][k], zeile0);
            QCOMPARE(t->OWD_Kanal_Wert[n][k], zeile0 ? 1.5f : 0.0f);
            QCOMPARE(t->AutoOwdMin[n][k], zeile0 ? 3.0 : 0.0);
            QCOMPARE(t->AutoOWDAlarmMax[n][k], zeile0 ? 4.0 : 0.0);
            QCOMPARE(t->AutoOwdInstrumentTyp[n][k], zeile0 ? 5 : 0);
            QCOMPARE(t->AutoOwdParametername[n][k].isEmpty(), !zeile0);
            QCOMPARE(t->AutoOwdKanalVisible[n][k], zeile0);
            QCOMPARE(t->AutoOwdDragIndicatorMax[n][k], zeile0);
            QCOMPARE(t->ProductsCsvOwdMax[n][k], 100.0);
        }
        QVERIFY(t->AutoOwdKanalVisible[n][9]); // column 9 stays
        QVERIFY(t->AutoOwdDragIndicatorMin[n][9]);
    }
    QCOMPARE(t->InstrumentenanzahlGlobal, 3);
    QCOMPARE(t->VisuStatus, 1);
}

QTEST_GUILESS_MAIN(TstOwdTabellen)
#include "tst_owdtabellen.moc"
