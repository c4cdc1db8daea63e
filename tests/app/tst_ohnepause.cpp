// A controller that never pauses: the simulator sends every 0.5 s, so the 2 s pause after which
// the dashboard loads never comes. The alarm is raised, Home Assistant gets the device with the
// user's caption, the history rows are named, and the dashboard is shown all the same.

#include "support/HistorieHilfen.h"
#include "support/MqttBroker.h"
#include "support/Programm.h"
#include "support/Simulator.h"

#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "health/logic/HealthMonitor.h"
#include "history/ui/HistorieAnbindung.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

using namespace velquor;

class TstOhnePause : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    void alarmeNamenUndDiscoveryOhnePause()
    {
        MqttBroker broker;
        QVERIFY(broker.starte());
        MqttMitleser sub;
        QVERIFY(sub.starte(broker.port()));
        const quint16 port = testhilfe::freierPort(QHostAddress(QStringLiteral("127.0.0.2")));
        QProcess sim;
        QVERIFY(starteSzenario(sim, m_tmp.filePath("kessel.ini"), kesselSzenario(), port, QStringLiteral("0.5")));

        testhilfe::passthroughAuf();
        const QString daten = m_tmp.filePath("daten");
        auto a = testhilfe::programmMitEinstellungen(
            daten,
            "[SETTING]\nPORT=ETHERNET\nEthernetIPAddress=127.0.0.2\nEthernetPort=" + QByteArray::number(port)
                + "\n[MQTT]\nHost=127.0.0.1\nPort=" + QByteArray::number(broker.port()) + "\n");
        QVERIFY(a);
        // The user's caption and upper limit of the boiler, saved on an earlier run.
        QFile dashboard(testhilfe::datenOrdner(daten).PfadDateienIntern + "Dashboard987654.ini");
        QVERIFY(dashboard.open(QIODevice::WriteOnly));
        dashboard.write("[1-1]\nOwdGruppe=1050\nText=Boiler water\nAlarmMax=40\n");
        dashboard.close();

        QList<AlarmEntry> alarme;
        bool dashboardVorAlarm = false;
        connect(&a->health(), &HealthMonitor::alarmRaised, this, [&](const AlarmEntry &e) {
            alarme << e;
            dashboardVorAlarm = a->form1()->Text18->isHidden();
        });
        qint64 ersterWert = -1;
        const auto ersterSink = valueSink([&](const ValueEvent &) {
            if (ersterWert < 0)
                ersterWert = QDateTime::currentMSecsSinceEpoch();
        });
        a->road().add(ersterSink.get());
        a->starten();
        a->Text4Click();

        QTRY_VERIFY_WITH_TIMEOUT(ersterWert >= 0, 10000);
        // The alarm needs only the device list (about a second); the dashboard refreshes at the
        // latest 5 s after values began to come.
        QTRY_COMPARE_WITH_TIMEOUT(alarme.size(), 1, 8000);
        QVERIFY(!dashboardVorAlarm);
        QTRY_VERIFY_WITH_TIMEOUT(a->form1()->Text18->isHidden(), 8000);
        QCOMPARE(alarme[0].caption, QString("Boiler water"));
        QVERIFY(alarme[0].limit == 40.0);

        const QString config = QStringLiteral("homeassistant/device/velquor_987654_owd1/config");
        QTRY_VERIFY_WITH_TIMEOUT(sub.anzahl(config) >= 1, 5000);
        const QJsonObject kanal =
            QJsonDocument::fromJson(sub.letzte(config)).object()["cmps"].toObject()["velquor_987654_owd1_1"].toObject();
        QCOMPARE(kanal["name"].toString(), QString("Boiler water"));
        QCOMPARE(sub.anzahl(config), 1); // named right the first time

        // Every recorded value of the boiler is named.
        QVERIFY(a->historie()->rekorder());
        QVERIFY(a->historie()->rekorder()->flush(10000));
        const QString datei = a->historie()->rekorder()->datei(QStringLiteral("987654"));
        QCOMPARE(testhilfe::sql(datei, "SELECT group_concat(DISTINCT caption) FROM meta"), QStringList{"Boiler water"});
        QCOMPARE(testhilfe::sql(datei, "SELECT count(*) > 0, sum(NOT EXISTS (SELECT 1 FROM meta m WHERE m.series = r.series "
                                       "AND m.since <= r.t)) FROM raw r"),
                 QStringList{"1|0"});
        a->form1()->close();
        a.reset();
        sim.kill();
        sim.waitForFinished();
    }
};

QTEST_MAIN(TstOhnePause)
#include "tst_ohnepause.moc"
