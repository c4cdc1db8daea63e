// A settings window's fields follow the section's declaration: the MQTT window's port takes its
// bounds from [MQTT], and what the fields hold is cleaned as the file's reading cleans it; a field
// may carry a name of its own, and a bound the declaration leaves open stays the field's.
#include "core/logic/KanalModell.h"
#include "core/logic/OwdTabellen.h"
#include "mqtt/logic/MqttAnbindung.h"
#include "mqtt/ui/MqttFenster.h"
#include "widgets/Einstellungsfelder.h"

#include <QtTest>

using namespace velquor;

namespace {

// Small settings type whose rows cover the cases the test needs: both bounds given, only a lower
// one, and a floating-point value. The members start at 0, unlike the defaults in the table, so an
// unread field shows up.
struct Probe {
    int anzahl = 0, offen = 0;
    double faktor = 0;
    static const Einstellungstabelle<Probe> &tabelle()
    {
        using T = Einstellungstabelle<Probe>;
        // Built once, on the first call. A row holds a pointer to member, then default, minimum
        // and maximum: Anzahl defaults to 5 within 1..10, while Offen has a minimum of 2 and no
        // maximum.
        static const T t(QStringLiteral("Probe"), {
            {QStringLiteral("Anzahl"), T::Zahl{&Probe::anzahl, 5, 1, 10}},
            {QStringLiteral("Offen"), T::Zahl{&Probe::offen, 3, 2}},
            {QStringLiteral("Faktor"), T::Gleitzahl{&Probe::faktor, 1.5, 0}},
        });
        return t;
    }
};

} // namespace

class TstEinstellungsfelder : public QObject {
    Q_OBJECT
private slots:
    void felderNachDerTabelle()
    {
        OwdTabellen t;
        const KanalModell m(t);
        MqttAnbindung mqtt(t, m);
        MqttFenster f(mqtt, QString());
        // Expected values come from the table itself, so the test survives a changed declaration.
        // std::get throws if the Port row is no longer a Zahl.
        const auto &zeile = std::get<Einstellungstabelle<MqttEinstellungen>::Zahl>(
            MqttEinstellungen::tabelle().finde(QStringLiteral("Port"))->art);
        auto *port = f.findChild<QSpinBox *>(QStringLiteral("Port"));
        QVERIFY(port);
        QCOMPARE(port->minimum(), zeile.min);
        QCOMPARE(port->maximum(), zeile.max);
        QCOMPARE(port->value(), zeile.vorgabe);

        // Outer spaces, the slashes and the "+" level all go, leaving "house"; the host below only
        // loses its spaces.
        f.findChild<QLineEdit *>(QStringLiteral("BaseTopic"))->setText(QStringLiteral(" /house/+/ "));
        f.findChild<QLineEdit *>(QStringLiteral("Host"))->setText(QStringLiteral(" broker "));
        port->setValue(8883);
        MqttEinstellungen e;
        leseFelder(f, MqttEinstellungen::tabelle(), e);
        QCOMPARE(e.BaseTopic, QStringLiteral("house"));
        QCOMPARE(e.Host, QStringLiteral("broker"));
        QCOMPARE(e.Port, 8883);
        // The window's own reading must agree with leseFelder() called from outside.
        QCOMPARE(f.einstellungen(), e);
    }

    void eigeneNamenUndOffeneGrenzen()
    {
        QWidget fenster;
        auto *anzahl = new QSpinBox(&fenster);
        anzahl->setObjectName(QStringLiteral("NumberBox1"));
        auto *offen = new QSpinBox(&fenster);
        offen->setObjectName(QStringLiteral("Offen"));
        // A QSpinBox stops at 99 by default, so 400 would be cut off. The table gives Offen no
        // maximum, so this 500 has to survive zeigeFelder().
        offen->setMaximum(500);
        auto *faktor = new QDoubleSpinBox(&fenster);
        faktor->setObjectName(QStringLiteral("Faktor"));
        // Needed for 2000.5, since a QDoubleSpinBox ends at 99.99 by default.
        faktor->setMaximum(1e6);
        // Maps the table's key to the object name of its field. Offen and Faktor are not listed
        // and are found under their own keys.
        const Feldnamen namen{{"Anzahl", "NumberBox1"}};

        Probe p;
        p.anzahl = 7;
        p.offen = 400;
        p.faktor = 2000.5;
        zeigeFelder(fenster, Probe::tabelle(), p, namen);
        QCOMPARE(anzahl->minimum(), 1);
        QCOMPARE(anzahl->maximum(), 10);
        QCOMPARE(anzahl->value(), 7);
        QCOMPARE(offen->minimum(), 2);
        QCOMPARE(offen->maximum(), 500);
        QCOMPARE(offen->value(), 400);
        QCOMPARE(faktor->minimum(), 0.0);
        QCOMPARE(faktor->maximum(), 1e6);
        QCOMPARE(faktor->value(), 2000.5);

        // Only two fields change; Faktor stays untouched, so its 2000.5 must come back exactly as
        // it was shown.
        anzahl->setValue(9);
        offen->setValue(499);
        Probe q;
        leseFelder(fenster, Probe::tabelle(), q, namen);
        QCOMPARE(q.anzahl, 9);
        QCOMPARE(q.offen, 499);
        QCOMPARE(q.faktor, 2000.5);
    }
};

QTEST_MAIN(TstEinstellungsfelder)
#include "tst_einstellungsfelder.moc"
