// Messages held back for the event loop: shown one after the other in order, never twice while
// waiting, never inside another open one, and not at all once forgotten.

#include "core/logic/Meldungsschlange.h"

#include <QtTest>

using namespace velquor;
using Meldung = Meldungsschlange::Meldung;

class TstMeldungsschlange : public QObject {
    Q_OBJECT
private slots:
    void nacheinanderAusDerEreignisschleife()
    {
        QStringList gezeigt;
        bool offen = false, ineinander = false;
        Meldungsschlange *q = nullptr;
        Meldungsschlange schlange(
            [&](const Meldung &m) {
                ineinander |= offen;
                offen = true;
                gezeigt << m.caption;
                // Raised while this one is open: waits for it, in its own event loop.
                if (m.caption == "A")
                    q->anstellen({"C", "3"});
                QTest::qWait(50);
                offen = false;
            },
            [] { return true; });
        q = &schlange;
        schlange.anstellen({"A", "1"});
        schlange.anstellen({"B", "2", true});
        schlange.anstellen({"A", "1"}); // waits already
        QVERIFY(gezeigt.isEmpty()); // never inside the caller
        QCOMPARE(schlange.wartend(), 2);
        QTRY_COMPARE(gezeigt, (QStringList{"A", "B", "C"}));
        QVERIFY(!ineinander);
        QCOMPARE(schlange.wartend(), 0);
    }

    void wartetAufEineOffeneFrageUndVergisst()
    {
        QStringList gezeigt;
        bool frageOffen = true;
        Meldungsschlange schlange([&](const Meldung &m) { gezeigt << m.caption; }, [&] { return !frageOffen; });
        schlange.anstellen({"A", "1"});
        QTest::qWait(3 * Meldungsschlange::WarteMs);
        QVERIFY(gezeigt.isEmpty());
        frageOffen = false;
        QTRY_COMPARE(gezeigt, QStringList{"A"});

        frageOffen = true;
        schlange.anstellen({"B", "2"});
        schlange.leeren();
        frageOffen = false;
        QTest::qWait(3 * Meldungsschlange::WarteMs);
        QCOMPARE(gezeigt, QStringList{"A"});
    }

    void begrenzt()
    {
        int gezeigt = 0;
        Meldungsschlange schlange([&](const Meldung &) { ++gezeigt; }, [] { return true; });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("too many wait"));
        for (int i = 0; i <= Meldungsschlange::MaxWartend; ++i)
            schlange.anstellen({"A", QString::number(i)});
        QCOMPARE(schlange.wartend(), Meldungsschlange::MaxWartend);
        QTRY_COMPARE(gezeigt, int(Meldungsschlange::MaxWartend));
    }
};

QTEST_MAIN(TstMeldungsschlange)
#include "tst_meldungsschlange.moc"
