// The picture of one controller: the last value of each column with its arrival time, raw value
// and history channel, names and decimals read from the channel model when asked, identity, link,
// alarm and stale marks; another controller's values and events leave it alone; a new key empties
// it, the key the controller names itself with does not.
#include "core/logic/ControllerReadModel.h"

#include <QtTest>
#include <cmath>

using namespace velquor;

namespace {
// OWD 1: a temperature sensor with one decimal.
struct Aufbau {
    OwdTabellen t;
    KlassenTabelle klassen = KlassenTabelle::ausText(QStringLiteral("1000-1999;*;temperature;°C;measurement;1\n"));
    KanalModell modell{t, &klassen};
    ControllerReadModel rm{modell};
    Aufbau()
    {
        t.OWD_Name[1] = QStringLiteral("Living room ");
        t.ProductsCsvOwdTypNr[1] = 1050;
        t.ProductsCsvOwdParametername[1][1] = QStringLiteral("Temperature");
        t.ProductsCsvOwdStil[1][1] = 1;
        rm.setController(QStringLiteral("A"));
    }
};

ValueEvent wert(const QString &controller, int owd, int kanal, double w, qint64 ms, double roh = std::nan(""))
{
    Messwert m;
    m.owd = owd;
    m.kanal = kanal;
    m.spalte = kanal == 0 ? 1 : kanal;
    m.wert = w;
    m.roh = roh;
    m.zeitMs = ms;
    m.klasseBekannt = true;
    return ValueEvent{controller, m};
}

ControllerEvent ereignis(const QString &controller, ControllerEvent::Kind kind, int owd = 0, int column = 0)
{
    ControllerEvent e;
    e.controller = controller;
    e.kind = kind;
    e.owd = owd;
    e.column = column;
    return e;
}

ControllerEvent identitaet(const QString &controller, IdentityField f, const QString &text)
{
    ControllerEvent e = ereignis(controller, ControllerEvent::Kind::Identity);
    e.field = f;
    e.text = text;
    return e;
}
} // namespace

class TstControllerReadModel : public QObject {
    Q_OBJECT
private slots:
    void werteMitAnkunft()
    {
        Aufbau a;
        ControllerReadModel &rm = a.rm;
        QCOMPARE(rm.lastValueMs(), qint64(-1));
        QCOMPARE(rm.historyChannel(1, 1), 1);
        QVERIFY(!rm.raw(1, 1));
        QVERIFY(!rm.channel(1, 1).number);

        rm.value(wert("A", 1, 0, 21.46, 1000, 21.0)); // the main value in column 1, corrected
        ControllerReadModel::Channel c = rm.channel(1, 1);
        QCOMPARE(c.channel, 0);
        QCOMPARE(c.timeMs, qint64(1000));
        QCOMPARE(c.text, QStringLiteral("21.5"));
        QCOMPARE(*c.number, 21.5);
        QCOMPARE(*c.raw, 21.0);
        QCOMPARE(c.description.einheit, QStringLiteral("°C"));
        QCOMPARE(rm.lastValueMs(), qint64(1000));

        // A reading that may not leave the program keeps the last number; a value without a
        // calibration is its own raw value; channel 1 takes the column over.
        ValueEvent keineZahl = wert("A", 1, 0, 0, 1500);
        keineZahl.value.zahl = false;
        rm.value(keineZahl);
        QCOMPARE(rm.last(1, 1).value, 21.46);
        rm.value(wert("A", 1, 1, 22.0, 2000));
        QCOMPARE(rm.historyChannel(1, 1), 1);
        QCOMPARE(*rm.raw(1, 1), 22.0);
        QCOMPARE(rm.lastValueMs(), qint64(2000));
        rm.value(wert("A", 31, 1, 5, 3000)); // no such OWD
        QCOMPARE(rm.lastValueMs(), qint64(2000));

        // Names are read when the picture is read, not when the value came.
        QCOMPARE(rm.channel(1, 1).caption, QStringLiteral("Temperature"));
        a.t.AutoOwdParametername[1][1] = QStringLiteral("Sofa");
        a.t.BeschriftungGeladen[1] = true;
        QCOMPARE(rm.channel(1, 1).caption, a.modell.beschriftung(1, 1));
        QCOMPARE(rm.device(1).name, QStringLiteral("Living room"));
    }

    void andererControllerBleibtDraussen_data()
    {
        QTest::addColumn<QString>("controller");
        QTest::newRow("another key") << QStringLiteral("B");
        QTest::newRow("no key yet") << QString();
    }
    void andererControllerBleibtDraussen()
    {
        QFETCH(QString, controller);
        Aufbau a;
        ControllerReadModel &rm = a.rm;
        rm.value(wert(controller, 1, 1, 30, 1000));
        rm.event(ereignis(controller, ControllerEvent::Kind::AlarmRaised, 1, 1));
        rm.event(ereignis(controller, ControllerEvent::Kind::LinkUp));
        rm.event(identitaet(controller, IdentityField::Firmware, QStringLiteral("9.9")));
        QVERIFY(!rm.last(1, 1).present);
        QCOMPARE(rm.lastValueMs(), qint64(-1));
        QVERIFY(!rm.alarm(1, 1));
        QVERIFY(!rm.link().up);
        QVERIFY(rm.identity().firmware.isEmpty());
        QCOMPARE(rm.controller(), QStringLiteral("A"));
    }

    void identitaetLinkUndMarken()
    {
        Aufbau a;
        ControllerReadModel &rm = a.rm;
        rm.event(identitaet("A", IdentityField::Hardware, QStringLiteral("HW 2.1")));
        rm.event(identitaet("A", IdentityField::Firmware, QStringLiteral("3.04")));
        rm.event(identitaet("A", IdentityField::SerialNumber, QStringLiteral("12.34.56")));
        rm.event(identitaet("A", IdentityField::ArticleNumber, QStringLiteral("V-100")));
        QCOMPARE(rm.identity().hardware, QStringLiteral("HW 2.1"));
        QCOMPARE(rm.identity().firmware, QStringLiteral("3.04"));
        QCOMPARE(rm.identity().serialNumber, QStringLiteral("12.34.56"));
        QCOMPARE(rm.identity().articleNumber, QStringLiteral("V-100"));

        QVERIFY(!rm.link().up);
        QVERIFY(rm.link().byUser); // never opened: not a loss
        ControllerEvent auf = ereignis("A", ControllerEvent::Kind::LinkUp);
        auf.timeMs = 5000;
        auf.text = QStringLiteral("192.168.1.5:5000");
        rm.event(auf);
        QVERIFY(rm.link().up);
        QCOMPARE(rm.link().sinceMs, qint64(5000));
        QCOMPARE(rm.link().target, QStringLiteral("192.168.1.5:5000"));
        ControllerEvent weg = ereignis("A", ControllerEvent::Kind::LinkDown);
        weg.timeMs = 9000;
        rm.event(weg);
        QVERIFY(!rm.link().up);
        QVERIFY(!rm.link().byUser);
        QCOMPARE(rm.link().sinceMs, qint64(9000));

        rm.event(ereignis("A", ControllerEvent::Kind::AlarmRaised, 1, 2));
        QVERIFY(rm.alarm(1, 2));
        QVERIFY(rm.channel(1, 2).alarm);
        QVERIFY(!rm.alarm(1, 1));
        rm.event(ereignis("A", ControllerEvent::Kind::AlarmAcknowledged, 1, 2));
        QVERIFY(rm.alarm(1, 2));
        rm.event(ereignis("A", ControllerEvent::Kind::AlarmCleared, 1, 2));
        QVERIFY(!rm.alarm(1, 2));

        bool alt = false;
        QVERIFY(!rm.stale(1)); // no judge: nothing is stale
        rm.setStaleRule([&alt](int owd) { return owd == 1 && alt; });
        QVERIFY(!rm.device(1).stale);
        alt = true;
        QVERIFY(rm.device(1).stale);
        QVERIFY(!rm.stale(0));
    }

    // CONNECT forgets the key as the tables do: the picture empties but for the link; the key the
    // controller then names keeps what came before it; another key empties again.
    void neuerSchluessel()
    {
        Aufbau a;
        ControllerReadModel &rm = a.rm;
        auto fuellen = [&rm](const QString &c) {
            rm.value(wert(c, 1, 1, 20, 1000));
            rm.event(ereignis(c, ControllerEvent::Kind::AlarmRaised, 1, 1));
            rm.event(identitaet(c, IdentityField::Firmware, QStringLiteral("1.0")));
            rm.event(ereignis(c, ControllerEvent::Kind::LinkUp));
        };
        auto leer = [&rm] {
            return !rm.last(1, 1).present && rm.lastValueMs() < 0 && !rm.alarm(1, 1) && rm.identity().firmware.isEmpty();
        };
        fuellen("A");
        rm.setController(QStringLiteral("A"));
        QVERIFY(!leer());
        rm.setController(QString());
        QVERIFY(leer());
        QVERIFY(rm.link().up);

        fuellen(QString());
        rm.setController(QStringLiteral("B"));
        QVERIFY(!leer());
        QCOMPARE(rm.controller(), QStringLiteral("B"));
        rm.setController(QStringLiteral("C"));
        QVERIFY(leer());
    }
};

QTEST_MAIN(TstControllerReadModel)
#include "tst_controllerreadmodel.moc"
