// Two controllers in one program, seen from outside: the web view lists both and selects one with
// controller=, /metrics labels both, ACKNOWLEDGE with a key reaches only that controller's alarm
// judge, the history comes from that controller's file, and an alert names its controller.
#include "support/HttpAbruf.h"
#include "support/KernLauf.h"
#include "support/HttpTestServer.h"
#include "support/Ports.h"
#include "support/Simulator.h"

#include "core/logic/IniDatei.h"
#include "core/logic/Ordner.h"
#include "health/logic/AlarmLog.h"
#include "health/logic/HealthMonitor.h"
#include "kern/ControllerCore.h"
#include "kern/Kern.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;
using namespace testhilfe;

namespace {

// A body that isn't a JSON object gives an empty QJsonObject, so lookups in it yield defaults and
// a polling check simply tries again.
QJsonObject json(const HttpAntwort &a)
{
    return QJsonDocument::fromJson(a.body).object();
}

// Takes channel 0 of device 0, the only place these tests look. A missing step on the way reads as
// undefined and so as 0.0, which can't be mistaken for the expected 45 or 46.
double wertVon(const QJsonObject &c)
{
    return c["devices"][0]["channels"][0]["value"].toDouble();
}

// An alarm is open here while clearedMs is negative and nobody has acknowledged it. One such entry
// is enough.
bool unquittiert(ControllerCore &c)
{
    for (const AlarmEntry &e : c.health().alarmLog().entries())
        if (e.clearedMs < 0 && !e.acknowledged)
            return true;
    return false;
}

} // namespace

class TstZweiControllerWeb : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    // One long run on purpose of order: both alarms must stand before the counts are read, and the
    // counts must be read before B's alarm is acknowledged.
    void webUndAlerts()
    {
        // Started before the core because its URL goes into the [Alerts] section.
        HttpTestServer hook;
        QVERIFY(hook.starte());
        Simulatoren sims;
        const QHostAddress simAdresse(QStringLiteral("127.0.0.2"));
        const quint16 portA = freierPort(simAdresse);
        QVERIFY(sims.starte(m_tmp.filePath("a.ini"), controllerSzenario("11.11.11", "Boiler", "45"), portA));
        // Asked for only after simulator A has taken its port, so the two can't get the same one.
        const quint16 portB = freierPort(simAdresse);
        QVERIFY(portB != portA);
        // 46 against A's 45: both raise an alarm, yet a value shown under the wrong controller is
        // still noticed.
        QVERIFY(sims.starte(m_tmp.filePath("b.ini"), controllerSzenario("22.22.22", "Cellar", "46"), portB));

        const quint16 web = freierPort();
        auto kern = gestarteterKern(m_tmp.path(),
                                    "[SETTING]\nPORT=ETHERNET\nEthernetIPAddress=127.0.0.2\nEthernetPort=" + QByteArray::number(portA)
                                        + "\nProtokoll=TCP\n[Web]\nListen=127.0.0.1:" + QByteArray::number(web)
                                        + "\nPassword=geheim\n[Alerts]\nWebhookUrl=" + hook.url("/hook").toUtf8() + "\n"
                                        + controllerSektion(2, portB, "Barn"));
        QVERIFY(kern);
        Kern &k = *kern;
        QCOMPARE(k.controller().size(), std::size_t(2));
        ControllerCore &a = k.erster();
        ControllerCore &b = *k.controller().back();
        // Everything below relies on an open alarm at each controller, so no request goes out
        // before both stand.
        QTRY_VERIFY_WITH_TIMEOUT(unquittiert(a) && unquittiert(b), 30000);

        const QString basis = QStringLiteral("http://127.0.0.1:%1").arg(web);
        HttpAbruf hole;
        HttpAntwort r = hole("POST", basis + "/login", {{"Content-Type", "application/x-www-form-urlencoded"}}, "password=geheim");
        QCOMPARE(r.status, 303);
        // Only the name=value part before the first semicolon goes back to the server; the
        // cookie's attributes are cut off.
        const QList<std::pair<QByteArray, QByteArray>> angemeldet{{"Cookie", r.header("Set-Cookie").split(';').first()}};

        // /api/values: the first controller's object with every controller listed, each with its
        // alarm; controller= picks one.
        QJsonObject alle;
        // The assignment sits inside the condition, so each retry fetches anew and alle keeps the
        // answer that passed. The comparisons below then all look at that one snapshot.
        QTRY_VERIFY_WITH_TIMEOUT((alle = json(hole("GET", basis + "/api/values", angemeldet)))["controllers"].toArray().size() == 2
                                     && wertVon(alle["controllers"][1].toObject()) == 46.0
                                     && alle["alarmsUnacknowledged"].toInt() == 1
                                     && alle["controllers"][1]["alarmsUnacknowledged"].toInt() == 1,
                                 15000);
        QCOMPARE(alle["controller"].toString(), QStringLiteral("111111"));
        QCOMPARE(alle["controllers"][1]["controller"].toString(), QStringLiteral("222222"));
        QCOMPARE(alle["controllers"][1]["name"].toString(), QStringLiteral("Barn"));
        QCOMPARE(wertVon(alle), 45.0);
        const QJsonObject nurB = json(hole("GET", basis + "/api/values?controller=222222", angemeldet));
        QCOMPARE(nurB["controller"].toString(), QStringLiteral("222222"));
        QCOMPARE(nurB["devices"][0]["name"].toString().simplified(), QStringLiteral("Cellar"));
        QCOMPARE(wertVon(nurB), 46.0);
        // An unknown key is an error, not a fallback to the first controller.
        QCOMPARE(hole("GET", basis + "/api/values?controller=333333", angemeldet).status, 404);

        // /metrics: every controller under its label.
        r = hole("GET", basis + "/metrics", {{"Authorization", "Basic " + QByteArray("prometheus:geheim").toBase64()}});
        // This request carries Basic credentials with the web password instead of the session
        // cookie.
        QCOMPARE(r.status, 200);
        QVERIFY2(r.body.contains("controller=\"111111\"") && r.body.contains("controller=\"222222\""), r.body.constData());

        // The history of B's channel from B's file.
        QJsonObject h;
        // The points stay empty until something has been recorded, hence the polling; h keeps the
        // first answer that has any.
        QTRY_VERIFY_WITH_TIMEOUT(
            !(h = json(hole("GET", basis + "/api/history?owd=1&channel=1&controller=222222", angemeldet)))["points"].toArray().isEmpty(),
            20000);
        QCOMPARE(h["points"][0]["value"].toDouble(), 46.0);

        // ACKNOWLEDGE with B's key: B's alarm only.
        auto mitUrsprung = angemeldet;
        // Added to a copy, so the later GET requests go on with the cookie alone.
        mitUrsprung << std::pair<QByteArray, QByteArray>{"X-Requested-With", "velquor"}
                    << std::pair<QByteArray, QByteArray>{"Origin", basis.toLatin1()};
        QCOMPARE(hole("POST", basis + "/api/acknowledge?controller=222222", mitUrsprung).status, 204);
        // A is checked only after B's acknowledgement has taken effect. Checked sooner, it would
        // pass even if nothing had been acknowledged yet.
        QTRY_VERIFY_WITH_TIMEOUT(!unquittiert(b), 5000);
        QVERIFY(unquittiert(a));
        QTRY_COMPARE_WITH_TIMEOUT(json(hole("GET", basis + "/api/alarms?controller=222222", angemeldet))["unacknowledged"].toInt(), 0,
                                  5000);
        r = hole("GET", basis + "/api/alarms", angemeldet);
        // Without controller= the answer is the first controller's, whose alarm is still open.
        QCOMPARE(json(r)["unacknowledged"].toInt(), 1);

        // The alerts name their controller: B by its Name, A (without one) by its key.
        const auto titel = [&hook] {
            // Rebuilt from the hook's requests on each call, so the polling below sees alerts that
            // arrive late.
            QStringList t;
            for (const HttpTestServer::Anfrage &q : hook.anfragen())
                t << QJsonDocument::fromJson(q.inhalt).object()["title"].toString();
            return t;
        };
        QTRY_VERIFY_WITH_TIMEOUT(titel().contains("ALARM Cellar Temperature - Barn") && titel().contains("ALARM Boiler Temperature - 111111"),
                                 20000);
        // Alerts of A are passed over; those of B must carry both its Name and its key in the
        // text.
        for (const HttpTestServer::Anfrage &q : hook.anfragen()) {
            const QJsonObject d = QJsonDocument::fromJson(q.inhalt).object();
            if (d["controller"].toString() == QLatin1String("222222"))
                QVERIFY2(d["text"].toString().contains("controller Barn (222222)"), q.inhalt.constData());
        }
        // Ended while the hook and the simulators still exist; as locals declared earlier, they
        // are also destroyed after kern.
        k.beenden(Kern::OhneFrist);
    }
};

QTEST_MAIN(TstZweiControllerWeb)
#include "tst_zweicontrollerweb.moc"
