// The whole program against a simulated controller and a real victoria-metrics: the values it
// records reach the database with the history's times and the channel model's names, the
// device list's ROM code and the controller's serial key.

#include "history/logic/HistorieNachlese.h"
#include "history/logic/HistorieAufzeichnung.h"
#include "influx/logic/InfluxSender.h"
#include "app/Anwendung.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "support/HttpAbruf.h"
#include "support/Ports.h"
#include "support/Programm.h"
#include "support/Simulator.h"
#include "support/ZeitreihenServer.h"

using namespace velquor;
using testhilfe::ZeitreihenServer;

// Runs one long scenario in a single test function, because each later stage uses what the earlier
// ones built up. Server and simulator start first, since the program learns their addresses from
// its settings. Once enough points are sent, those in the database are checked one by one against
// the history file and the program's own tables. The same running program is then queried over
// HTTP, and the database is stopped last, after the checks that need it.
class TstInfluxProgramm : public QObject {
    Q_OBJECT

private slots:
    void programmMitSimulator()
    {
        if (qEnvironmentVariableIsSet("VELQUOR_SANITIZE"))
            QSKIP("the database server takes too long under the sanitizers");
        if (ZeitreihenServer::programm(ZeitreihenServer::Art::Victoria).isEmpty())
            QSKIP("victoria-metrics not installed");
        ZeitreihenServer server(ZeitreihenServer::Art::Victoria);
        QVERIFY2(server.starte(), server.ausgabe().constData());
        SimulatorProzess sim;
        QVERIFY(sim.starte("2.5", "1"));
        QTemporaryDir daten;
        testhilfe::passthroughAuf();
        // Picked before the program exists, because the number goes into its [Web] settings and
        // into the addresses fetched further down.
        const quint16 web = testhilfe::freierPort();
        const auto programm = testhilfe::programmMitEinstellungen(
            daten.path(), "[SETTING]\nPORT=ETHERNET\nEthernetIPAddress=127.0.0.2\nEthernetPort=" + QByteArray::number(sim.port())
                              + "\n\n[Influx]\nUrl=" + server.schreibUrl().toUtf8() + "\n\n[Web]\nListen=127.0.0.1:"
                              + QByteArray::number(web) + "\n");
        QVERIFY(programm);
        Anwendung &a = *programm;
        a.starten();
        a.Text4Click();
        QTRY_VERIFY_WITH_TIMEOUT(a.influx().lage().gesendet >= 20, 30000);
        const auto punkte = server.punkte();
        QVERIFY(!punkte.isEmpty());
        // Every point is a value of the history, with its time.
        const QString datei = a.aufzeichnung().rekorder()->datei(a.tabellen().ControllerSerienNr);
        // The history is read after the database's points were fetched, so a value recorded in
        // between only adds an entry here and cannot make a point look unknown.
        historie::Nachlese n(datei);
        QSet<QString> imVerlauf;
        // Each value becomes a text key, for example 2/1@5000 for series 21 at 5000 ms, which the
        // tags of a point can rebuild.
        for (const auto &p : n.lese({}, std::numeric_limits<qint64>::max(), 1000000))
            imVerlauf << QStringLiteral("%1/%2@%3").arg(historie::serieOwd(p.serie)).arg(historie::serieKanal(p.serie)).arg(p.t);
        QSet<QString> messungen;
        for (const auto &p : punkte) {
            // Only this direction is checked: a history value may still be waiting to be sent, so
            // one missing from the database is no error.
            QVERIFY(imVerlauf.contains(QStringLiteral("%1/%2@%3").arg(p.tags["owd"], p.tags["channel"]).arg(p.t)));
            QCOMPARE(p.tags["controller"], a.tabellen().ControllerSerienNr);
            const int owd = p.tags["owd"].toInt();
            QCOMPARE(p.tags.value("rom"), a.tabellen().OWD_Rom[owd]);
            QCOMPARE(p.tags.value("device"), a.kanalModell().geraetName(owd));
            QVERIFY(!p.tags.value("name").isEmpty());
            messungen << p.messung;
        }
        QVERIFY2(messungen.contains("temperature"), qPrintable(QStringList(messungen.values()).join(',')));

        // The web view's status and /metrics.
        testhilfe::HttpAbruf hole;
        const QString basis = QStringLiteral("http://127.0.0.1:%1").arg(web);
        QJsonObject speicher;
        // The assignment inside the condition keeps the last answer fetched, so the checks below
        // work on an object that already reports a success.
        QTRY_VERIFY_WITH_TIMEOUT(!(speicher = QJsonDocument::fromJson(hole("GET", basis + "/api/alarms").body)
                                                  .object()["storage"].toObject())["lastSuccess"].toString().isEmpty(),
                                 5000);
        QVERIFY(speicher.contains("waiting"));
        QCOMPARE(speicher["failing"].toString(), QString());
        const QByteArray metriken = hole("GET", basis + "/metrics").body;
        // The brace belongs to the search text: the metric must carry labels directly after its
        // name.
        for (const char *f : {"velquor_influx_points_waiting{", "velquor_influx_oldest_waiting_seconds{",
                              "velquor_influx_failures_total{"})
            QVERIFY2(metriken.contains(f), f);

        // The database goes away: the status says why.
        server.stoppe();
        QTRY_VERIFY_WITH_TIMEOUT(!QJsonDocument::fromJson(hole("GET", basis + "/api/alarms").body)
                                      .object()["storage"].toObject()["failing"].toString().isEmpty(), 15000);
    }
};

QTEST_MAIN(TstInfluxProgramm)
#include "tst_influx_programm.moc"
