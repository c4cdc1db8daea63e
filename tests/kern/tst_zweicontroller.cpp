// Two controllers in one program, each with its own simulator: the same OWD numbers with other
// names and values, other serial numbers. Nothing may mix: values in each core's tables, names
// in each channel model, alarms in each alarm list, history files per key, MQTT topics per key,
// and each core's read model.
#include "support/HistorieHilfen.h"
#include "support/KernLauf.h"
#include "support/MqttBroker.h"
#include "support/Ports.h"
#include "support/Simulator.h"

#include "core/logic/IniDatei.h"
#include "core/logic/Ordner.h"
#include "health/logic/AlarmLog.h"
#include "health/logic/HealthMonitor.h"
#include "history/logic/HistorieAufzeichnung.h"
#include "history/logic/Rekorder.h"
#include "kern/ControllerCore.h"
#include "kern/Kern.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;
using namespace testhilfe;

namespace {

int alarmeVon(ControllerCore &c, int owd)
{
    int n = 0;
    for (const AlarmEntry &e : c.health().alarmLog().entries())
        n += e.owd == owd;
    return n;
}

} // namespace

class TstZweiController : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    void nichtsVermischtSich()
    {
        MqttBroker broker;
        QVERIFY(broker.starte());
        MqttMitleser mit;
        QVERIFY(mit.starte(broker.port()));
        Simulatoren sims;
        const QHostAddress simAdresse(QStringLiteral("127.0.0.2"));
        const quint16 portA = freierPort(simAdresse);
        QVERIFY(sims.starte(m_tmp.filePath("a.ini"), controllerSzenario("11.11.11", "Boiler", "45"), portA));
        const quint16 portB = freierPort(simAdresse);
        QVERIFY(portB != portA);
        QVERIFY(sims.starte(m_tmp.filePath("b.ini"), controllerSzenario("22.22.22", "Cellar", "20"), portB));

        auto kern = gestarteterKern(m_tmp.path(),
                                    "[SETTING]\nPORT=ETHERNET\nEthernetIPAddress=127.0.0.2\nEthernetPort=" + QByteArray::number(portA)
                                        + "\nProtokoll=TCP\n[MQTT]\nHost=127.0.0.1\nPort=" + QByteArray::number(broker.port())
                                        + "\nDiscovery=0\n" + controllerSektion(2, portB));
        QVERIFY(kern);
        Kern &k = *kern;
        const Ordner &o = k.ordner();
        ControllerCore &a = k.erster();
        ControllerCore &b = *k.controller().back();
        QCOMPARE(k.controller().size(), std::size_t(2));

        // Values and names, each in its own core.
        QTRY_COMPARE_WITH_TIMEOUT(a.key(), QStringLiteral("111111"), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(b.key(), QStringLiteral("222222"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(a.kanalModell().namenBekannt(1) && b.kanalModell().namenBekannt(1), 15000);
        QCOMPARE(a.kanalModell().geraetName(1).simplified(), QStringLiteral("Boiler"));
        QCOMPARE(b.kanalModell().geraetName(1).simplified(), QStringLiteral("Cellar"));
        QTRY_VERIFY_WITH_TIMEOUT(a.tabellen().OWD_Kanal_Wert[1][1] == 45.0f, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(b.tabellen().OWD_Kanal_Wert[1][1] == 20.0f, 15000);
        QCOMPARE(k.controller(QStringLiteral("222222")), &b);

        // The alarm stands at A only, in A's list and file.
        QTRY_VERIFY_WITH_TIMEOUT(alarmeVon(a, 1) == 1, 20000);
        QCOMPARE(alarmeVon(b, 1), 0);
        QCOMPARE(a.health().alarmFile(), o.PfadDateienIntern + "Alarms.json");
        QCOMPARE(b.health().alarmFile(), o.PfadDateienIntern + "AlarmsController2.json");

        // The read models: each its own controller, value, name and alarm mark.
        QCOMPARE(a.readModel().controller(), QStringLiteral("111111"));
        QCOMPARE(b.readModel().controller(), QStringLiteral("222222"));
        QTRY_VERIFY_WITH_TIMEOUT(a.readModel().last(1, 1).present && b.readModel().last(1, 1).present, 15000);
        QCOMPARE(a.readModel().last(1, 1).value, 45.0);
        QCOMPARE(b.readModel().last(1, 1).value, 20.0);
        QCOMPARE(a.readModel().device(1).name.simplified(), QStringLiteral("Boiler"));
        QCOMPARE(b.readModel().device(1).name.simplified(), QStringLiteral("Cellar"));
        QTRY_VERIFY_WITH_TIMEOUT(a.readModel().alarm(1, 1), 5000);
        QVERIFY(!b.readModel().alarm(1, 1));
        QVERIFY(a.readModel().link().up && b.readModel().link().up);
        QVERIFY(a.readModel().link().target != b.readModel().link().target);

        // MQTT: each controller under its own key, with its own value and alarm state.
        QTRY_VERIFY_WITH_TIMEOUT(mit.anzahl("velquor/111111/owd1/1") >= 1 && mit.anzahl("velquor/222222/owd1/1") >= 1, 15000);
        QCOMPARE(mit.letzte("velquor/111111/owd1/1").toDouble(), 45.0);
        QCOMPARE(mit.letzte("velquor/222222/owd1/1").toDouble(), 20.0);
        QTRY_COMPARE_WITH_TIMEOUT(mit.letzte("velquor/111111/owd1/1/alarm"), QByteArray("ON"), 5000);
        QVERIFY(mit.letzte("velquor/222222/owd1/1/alarm") != "ON");

        // The history: one file per key, each with its own values only.
        QCOMPARE(k.beenden(Kern::OhneFrist), quint64(0));
        const QString dateiA = k.aufzeichnungVon(a).rekorder()->datei(a.key());
        const QString dateiB = k.aufzeichnungVon(b).rekorder()->datei(b.key());
        QVERIFY(dateiA != dateiB);
        // Values are stored in hundredths.
        QCOMPARE(sql(dateiA, "SELECT DISTINCT value FROM raw"), QStringList{"4500"});
        QCOMPARE(sql(dateiB, "SELECT DISTINCT value FROM raw"), QStringList{"2000"});
    }
};

QTEST_MAIN(TstZweiController)
#include "tst_zweicontroller.moc"
