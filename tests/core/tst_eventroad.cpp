// The one road of values and events: the sinks' choice of values, events and pauses to every
// sink, and the non-number warning kept apart per controller.
#include "core/logic/EventRoad.h"

#include <QtTest>
#include <vector>

using namespace velquor;

namespace {
struct Merker : Sink {
    std::vector<ValueEvent> werte;
    std::vector<ControllerEvent> ereignisse;
    QStringList pausen;
    void value(const ValueEvent &e) override { werte.push_back(e); }
    void event(const ControllerEvent &e) override { ereignisse.push_back(e); }
    void pause(const QString &c) override { pausen << c; }
};

ValueEvent wert(const QString &controller, int owd, int kanal, double w, bool zahl = true)
{
    ValueEvent e;
    e.controller = controller;
    e.value.owd = owd;
    e.value.kanal = kanal;
    e.value.spalte = kanal == 0 ? 1 : kanal;
    e.value.wert = w;
    e.value.klasseBekannt = true;
    e.value.zahl = zahl;
    return e;
}
} // namespace

class TstEventRoad : public QObject {
    Q_OBJECT
private slots:
    void auswahlUndEreignisse()
    {
        EventRoad road;
        Merker alle, aussen;
        road.add(&alle, EventRoad::Selection::All);
        road.add(&aussen);
        road.value(wert(QStringLiteral("A"), 3, 1, 21.5));
        road.value(wert(QStringLiteral("B"), 3, 1, 0, false)); // not a number: tables and chart only
        ValueEvent ohneKlasse = wert(QStringLiteral("A"), 3, 2, 7);
        ohneKlasse.value.klasseBekannt = false;
        road.value(ohneKlasse);
        road.value(wert(QStringLiteral("A"), 31, 1, 1)); // no such OWD: nothing leaves
        QCOMPARE(alle.werte.size(), std::size_t(4));
        QCOMPARE(aussen.werte.size(), std::size_t(1));
        QCOMPARE(aussen.werte[0].controller, QStringLiteral("A"));

        ControllerEvent e;
        e.controller = QStringLiteral("B");
        e.kind = ControllerEvent::Kind::AlarmRaised;
        e.owd = 3;
        e.column = 1;
        road.event(e);
        road.pause(QStringLiteral("A"));
        for (const Merker *m : {&alle, &aussen}) {
            QCOMPARE(m->ereignisse.size(), std::size_t(1));
            QCOMPARE(m->ereignisse[0].controller, QStringLiteral("B"));
            QCOMPARE(m->pausen, QStringList{QStringLiteral("A")});
        }

        road.remove(&aussen);
        road.value(wert(QStringLiteral("A"), 3, 1, 22));
        QCOMPARE(aussen.werte.size(), std::size_t(1));
        QCOMPARE(road.sinks(), std::size_t(1));
    }

    // The warning for a channel that sends no number is kept per controller: the same OWD and
    // channel of another controller gets its own line, and a number again re-arms it.
    void keineZahlJeController()
    {
        EventRoad road;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("OWD 5 channel 2 .*controller A.*is not a number")));
        road.value(wert(QStringLiteral("A"), 5, 2, 0, false));
        road.value(wert(QStringLiteral("A"), 5, 2, 0, false)); // no second line
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("OWD 5 channel 2 .*controller B.*is not a number")));
        road.value(wert(QStringLiteral("B"), 5, 2, 0, false));
        road.value(wert(QStringLiteral("A"), 5, 2, 4));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("OWD 5 channel 2 .*controller A.*is not a number")));
        road.value(wert(QStringLiteral("A"), 5, 2, 0, false));
    }

    // A sink that removes itself while a value is handed on does not disturb the others.
    void entfernenWaehrendDerAbgabe()
    {
        EventRoad road;
        Merker danach;
        struct Einmal : Sink {
            EventRoad *road = nullptr;
            int n = 0;
            void value(const ValueEvent &) override { ++n; road->remove(this); }
        } einmal;
        einmal.road = &road;
        road.add(&einmal);
        road.add(&danach);
        road.value(wert(QStringLiteral("A"), 1, 1, 1));
        road.value(wert(QStringLiteral("A"), 1, 1, 2));
        QCOMPARE(einmal.n, 1);
        QCOMPARE(danach.werte.size(), std::size_t(2));
    }
};

QTEST_GUILESS_MAIN(TstEventRoad)
#include "tst_eventroad.moc"
