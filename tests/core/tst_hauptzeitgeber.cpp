#include "core/logic/Hauptzeitgeber.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace velquor;

namespace {
// Records every job with the tick it ran on.
struct Aufzeichnung : TaktUmgebung {
    int takt = 0;
    QStringList log;
    std::function<void()> beiConfigtool;
    void merke(const QString &was) { log << QStringLiteral("%1:%2").arg(takt).arg(was); }
    void VerbindeUeberConfigtool() override { merke("configtool"); if (beiConfigtool) beiConfigtool(); }
    void connectFeldFreigeben() override { merke("connect"); }
    void systemInfoAnfordern() override { merke("info"); }
    void geraetelisteAnfordern() override { merke("liste"); }
    void TcpAbfrage() override { merke("tcp"); }
    void Internetabfrage() override { merke("ping"); throw 1; }
    void AlleFramesLoeschen() override { merke("loeschen"); }
    void LadeInstrumenteneinstellungen() override { merke("laden"); }
    void NeuerOwdWert() override { merke("werte"); }
    void layoutTakt() override { merke("layout"); }
    void trendTakt(int owd, int kanal) override { merke(QStringLiteral("trend%1.%2").arg(owd).arg(kanal)); }
};

struct Aufbau {
    std::unique_ptr<OwdTabellen> t = std::make_unique<OwdTabellen>();
    Aufzeichnung u;
    Hauptzeitgeber z{*t, u};
    void ticks(int n, const std::function<void(int)> &vorTick = {})
    {
        for (int i = 0; i < n; ++i) {
            ++u.takt;
            if (vorTick)
                vorTick(u.takt);
            z.Timer1Timer();
        }
    }
    QStringList nur(const QStringList &arten) const
    {
        QStringList out;
        for (const QString &e : u.log)
            if (arten.contains(e.section(':', 1)))
                out << e;
        return out;
    }
};
} // namespace

class TstHauptzeitgeber : public QObject {
    Q_OBJECT
private slots:
    void anfragenNachVerbindung()
    {
        Aufbau a;
        a.t->AbfrageCountdown = 7;
        a.ticks(10);
        QCOMPARE(a.nur({"info", "liste"}), QStringList({"4:info", "7:liste"}));
    }
    void langsameJobsJedenElftenTakt()
    {
        Aufbau a;
        // A failing probe does not stop the tick or the next slow job, and leaves a log line.
        for (int i = 0; i < 2; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^internet probe failed"));
        a.ticks(23);
        QCOMPARE(a.nur({"tcp", "ping"}), QStringList({"11:tcp", "11:ping", "22:tcp", "22:ping"}));
    }
    void werteErstNachPause()
    {
        Aufbau a;
        // A value line every 10 ticks keeps the refresh back; it comes 20 ticks after the last.
        a.ticks(60, [&](int takt) { if (takt % 10 == 1 && takt <= 31) a.t->WerteCountdown = 20; });
        QCOMPARE(a.nur({"werte", "liste", "loeschen", "laden"}), QStringList({"50:werte"}));
    }
    void werteOhnePauseAlleFuenfSekunden()
    {
        Aufbau a;
        a.t->OWD_Kanal_vorhanden[1][1] = true;
        // A value line every 5 ticks until tick 116: refreshed every 50 ticks, the first time
        // with the instruments loaded, and once more 20 ticks after the last line.
        a.ticks(160, [&](int takt) { if (takt % 5 == 1 && takt <= 116) a.t->WerteCountdown = 20; });
        QCOMPARE(a.nur({"werte", "laden"}), QStringList({"50:laden", "50:werte", "100:werte", "135:werte"}));
    }
    void neuerKanalBautNeu()
    {
        Aufbau a;
        a.t->OWD_Kanal_vorhanden[3][2] = true;
        a.t->WerteCountdown = 1;
        a.ticks(1);
        QCOMPARE(a.nur({"werte", "liste", "loeschen", "laden"}),
                 QStringList({"1:liste", "1:loeschen", "1:laden", "1:werte"}));
        QVERIFY(a.t->OWD_Kanal_vorhandenAlt[3][2]);
        a.u.log.clear();
        a.t->WerteCountdown = 1; // unchanged channels: only the value push
        a.ticks(1);
        QCOMPARE(a.nur({"werte", "liste", "loeschen", "laden"}), QStringList({"2:werte"}));
    }
    void layoutJedenTakt()
    {
        // The dashboard counts its own lock and delay; the tick hands it each tick.
        Aufbau a;
        a.ticks(3);
        QCOMPARE(a.nur({"layout"}), QStringList({"1:layout", "2:layout", "3:layout"}));
    }
    void connectSperreZehnTakte()
    {
        Aufbau a;
        a.z.connectSperre = 10;
        a.ticks(12);
        QCOMPARE(a.nur({"connect"}), QStringList({"10:connect"}));
    }
    void anfrageWirdVorDerAktionVerbraucht()
    {
        Aufbau a;
        a.t->ConfigtoolAnfrage = true;
        // The action opens a modal question, under which the timer ticks on.
        a.u.beiConfigtool = [&] { a.z.Timer1Timer(); };
        a.ticks(1);
        QCOMPARE(a.nur({"configtool"}), QStringList({"1:configtool"}));
    }
    void trendInstrumente()
    {
        Aufbau a;
        a.t->InstrumentenanzahlGlobal = 3;
        a.t->InstrumententypGlobal[1] = 2; a.t->OwdNrGlobal[1] = 4; a.t->KanalNrGlobal[1] = 1;
        a.t->InstrumententypGlobal[2] = 1; a.t->OwdNrGlobal[2] = 5; a.t->KanalNrGlobal[2] = 1;
        a.t->InstrumententypGlobal[3] = 2; a.t->OwdNrGlobal[3] = 6; a.t->KanalNrGlobal[3] = 3;
        a.ticks(1);
        QCOMPARE(a.nur({"trend4.1", "trend5.1", "trend6.3"}), QStringList({"1:trend4.1", "1:trend6.3"}));
    }
};

QTEST_GUILESS_MAIN(TstHauptzeitgeber)
#include "tst_hauptzeitgeber.moc"
