// The distributor's rules about alarms that did not go out at once: repeats counted from the
// first delivered message, clears only where the raise went, alarms standing when a target is
// switched on or from the last run, a failing target in the log, and summaries that keep the limit.
#include "alerts/logic/AlertVerteiler.h"
#include "support/SkriptZusteller.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace velquor::alerts;
using namespace testhilfe;

class TestAlertMeldungen : public VerteilerTest {
    Q_OBJECT

private slots:
    void init() { beginne(); }

    // A repeat counts from the first message of the alarm that was delivered: a raise that
    // waited for its target is not followed by a STILL ALARM moments later.
    void wiederholungVomErstenZugestellten()
    {
        auto v = neu();
        AlertEinstellungen e = ziele(true, false, false);
        e.repeatMinutes = 5;
        v->setzeEinstellungen(e);
        v->setzeAlarmAbfrage([](const QString &, int, int) { return true; });
        v->ereignis(alarm(EreignisArt::AlarmRaised, 1, Start));
        QList<qint64> zugestellt; // seconds
        for (int s = 0; s <= 1000; ++s) {
            for (SkriptZusteller::Aufruf &a : m_z->aufrufe) {
                if (a.beantwortet)
                    continue;
                const bool ok = s >= 200; // the target is down for the first 200 s
                m_z->antworte(Ziel::Ntfy, ok, ok ? QStringLiteral("HTTP 200") : QStringLiteral("connection refused"));
                if (ok)
                    zugestellt << (m_jetzt - Start) / 1000;
                break;
            }
            sekunde(*v);
        }
        // Tries at 0, 10, 30, 70, 150 fail; 310 delivers; repeats 5 and 10 minutes later.
        QCOMPARE(zugestellt, (QList<qint64>{310, 610, 910}));
        QCOMPARE(v->fehlschlaege(Ziel::Ntfy), quint64(5));
    }

    // A clear goes only where the alarm's raise went: not after an alarm raised while no
    // target was set, not to a target switched on after the raise (without standing alarms).
    void entwarnungNurNachMeldung()
    {
        auto v = neu();
        v->setzeEinstellungen(AlertEinstellungen{});
        v->ereignis(alarm(EreignisArt::AlarmRaised, 1, Start));
        v->setzeEinstellungen(ziele(true, false, false));
        v->ereignis(alarm(EreignisArt::AlarmCleared, 1, Start));
        sekunde(*v);
        QVERIFY(m_z->aufrufe.isEmpty());

        v->ereignis(alarm(EreignisArt::AlarmRaised, 2, m_jetzt));
        m_z->antworteAlle(Ziel::Ntfy);
        v->setzeEinstellungen(ziele(true, true, false));
        m_jetzt += 61000;
        v->ereignis(alarm(EreignisArt::AlarmCleared, 2, Start + 1000));
        v->takt();
        m_z->antworteAlle(Ziel::Ntfy);
        QCOMPARE(m_z->an(Ziel::Ntfy).size(), 2);
        QCOMPARE(m_z->an(Ziel::Ntfy).last().e.art, EreignisArt::AlarmCleared);
        QVERIFY(m_z->an(Ziel::Webhook).isEmpty());
    }

    // Alarms standing when a target is switched on, or at the start from the last run, go once
    // to each target that has not had them, are repeated from then on, and their clear follows;
    // one sent before the restart is not sent again, and its clear still goes.
    void stehendeAlarme()
    {
        const QString pfad = datei("stehend.json");
        QList<AlertEreignis> stehend{alarm(EreignisArt::AlarmRaised, 1, Start - 3600000)};
        AlertEinstellungen e = ziele(true, false, false);
        e.repeatMinutes = 10;
        {
            auto v = neu(pfad);
            v->setzeStehendeAbfrage([&] { return stehend; });
            v->setzeAlarmAbfrage([](const QString &, int, int) { return true; });
            v->setzeEinstellungen(e);
            QCOMPARE(m_z->an(Ziel::Ntfy).size(), 1);
            QCOMPARE(m_z->an(Ziel::Ntfy).first().e.alarmMs, Start - 3600000);
            QVERIFY(!m_z->an(Ziel::Ntfy).first().e.wiederholung);
            QVERIFY(m_z->an(Ziel::Ntfy).first().e.text().contains(QLatin1String("since")));
            m_z->antworteAlle(Ziel::Ntfy);
            v->setzeEinstellungen(ziele(true, true, false)); // the webhook joins: it gets it too
            QCOMPARE(m_z->an(Ziel::Ntfy).size(), 1);
            QCOMPARE(m_z->an(Ziel::Webhook).size(), 1);
            m_z->antworteAlle(Ziel::Webhook);
            v->setzeEinstellungen(e); // repeats switched on: no second ALARM
            QCOMPARE(m_z->an(Ziel::Ntfy).size(), 1);
            for (int s = 0; s < 600; ++s)
                sekunde(*v);
            m_z->antworteAlle(Ziel::Ntfy);
            QCOMPARE(m_z->an(Ziel::Ntfy).size(), 2);
            QVERIFY(m_z->an(Ziel::Ntfy).last().e.wiederholung);
        }
        // The next run: the same alarm stands, another was raised while the program was away.
        stehend << alarm(EreignisArt::AlarmRaised, 2, Start + 5000);
        m_z = std::make_unique<SkriptZusteller>();
        m_z->uhr = uhr();
        auto v = neu(pfad);
        v->setzeStehendeAbfrage([&] { return stehend; });
        v->setzeEinstellungen(e);
        m_z->antworteAlle(Ziel::Ntfy);
        QCOMPARE(m_z->an(Ziel::Ntfy).size(), 1);
        QCOMPARE(m_z->an(Ziel::Ntfy).first().e.kanal, 2);
        m_jetzt += 61000;
        v->ereignis(alarm(EreignisArt::AlarmCleared, 1, Start - 3600000));
        m_z->antworteAlle(Ziel::Ntfy);
        QCOMPARE(m_z->an(Ziel::Ntfy).size(), 2);
        QCOMPARE(m_z->an(Ziel::Ntfy).last().e.art, EreignisArt::AlarmCleared);
    }

    // A target that starts failing leaves one warning with the reason, and one when it works
    // again; every failed try counts.
    void stoerungImLog()
    {
        auto v = neu();
        v->setzeEinstellungen(ziele(true, false, false));
        v->ereignis(nachricht(QStringLiteral("a")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ntfy is failing: connection refused"));
        m_z->antworte(Ziel::Ntfy, false, QStringLiteral("connection refused"));
        QCOMPARE(v->stoerung(Ziel::Ntfy), QStringLiteral("connection refused"));
        m_jetzt += 10000;
        v->takt();
        m_z->antworte(Ziel::Ntfy, false, QStringLiteral("connection refused")); // no second line
        QCOMPARE(v->fehlschlaege(Ziel::Ntfy), quint64(2));
        m_jetzt += 20000;
        v->takt();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ntfy works again"));
        m_z->antworte(Ziel::Ntfy, true, QStringLiteral("HTTP 200"));
        QVERIFY(v->stoerung(Ziel::Ntfy).isEmpty());
        QCOMPARE(v->fehlschlaege(Ziel::Webhook), quint64(0));
    }

    // A summary that ends in a clear keeps the limit the minute's alarm named.
    void faltungBehaeltGrenze()
    {
        auto v = neu();
        v->setzeEinstellungen(ziele(true, false, false));
        AlertEreignis hoch = alarm(EreignisArt::AlarmRaised, 1, m_jetzt);
        hoch.wert = 121;
        hoch.einheit = QStringLiteral("%");
        hoch.grenze = 100;
        v->ereignis(hoch);
        m_jetzt += 5000;
        v->ereignis(alarm(EreignisArt::AlarmCleared, 1, Start));
        m_jetzt += 5000;
        hoch.alarmMs = hoch.zeitMs = m_jetzt;
        v->ereignis(hoch);
        m_jetzt += 5000;
        AlertEreignis aus = alarm(EreignisArt::AlarmCleared, 1, Start);
        aus.einheit = QStringLiteral("%");
        v->ereignis(aus);
        m_jetzt = Start + 60000;
        v->takt();
        m_z->antworteAlle(Ziel::Ntfy);
        QCOMPARE(m_z->an(Ziel::Ntfy).size(), 2);
        const AlertEreignis summe = m_z->an(Ziel::Ntfy).last().e;
        QCOMPARE(summe.art, EreignisArt::AlarmCleared);
        QCOMPARE(summe.anzahl, 4);
        QVERIFY2(summe.text().contains(QLatin1String("limit 100 %")), qPrintable(summe.text()));
    }

};

QTEST_GUILESS_MAIN(TestAlertMeldungen)
#include "tst_alertmeldungen.moc"
