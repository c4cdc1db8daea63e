// The web view's server on loopback with a picture made by the test: what it serves, the login
// and its slowdown, the cookie, acknowledging, the live stream, the bounds on paths, HTTPS.
#include "web/logic/WebServer.h"

#include "support/HttpAbruf.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <mutex>

using namespace velquor::web;
using testhilfe::HttpAbruf;
using testhilfe::HttpAntwort;

namespace {

// The picture that most tests serve: one boiler with one channel in alarm. The times are fixed and
// relate to zeitMs, so ages and time texts can be compared exactly. The history file does not
// exist; history comes from the source set in starte().
std::shared_ptr<WebLage> bild(double wert)
{
    auto l = std::make_shared<WebLage>();
    l->controller = QStringLiteral("987654");
    l->linkOffen = true;
    l->zeitMs = 1798934400000;
    // 1500 ms before the picture's time, read back as lastDataAgeSeconds 1.5.
    l->letzterWertMs = l->zeitMs - 1500;
    l->alarmeAktiv = 1;
    l->alarmeUnquittiert = 1;
    l->historieDatei = QStringLiteral("/nowhere/History987654.sqlite");
    WebGeraet g{1, QStringLiteral("Boiler"), QStringLiteral("Temperature sensor"), false, {}, {}};
    WebKanal k;
    // Channel 0 in column 1: the API and the metrics must give the 0, not the column.
    k.kanal = 0;
    k.spalte = 1;
    k.beschriftung = QStringLiteral("Temperature");
    k.art = QStringLiteral("bar");
    k.wert = wert;
    k.text = QString::number(wert);
    k.einheit = QStringLiteral("°C");
    k.alarm = true;
    g.kanaele.append(k);
    l->geraete.append(g);
    // Raised one minute before the picture's time and not cleared: the -1 must come out as null in
    // "cleared", not as a date.
    l->alarme.append(WebAlarm{1, 1, 0, QStringLiteral("Boiler"), QStringLiteral("Temperature"), QStringLiteral("45.5"),
                              QStringLiteral("°C"), QString(), l->zeitMs - 60000, -1, false, {}});
    return l;
}

// Two controllers with the same OWD numbers: the first as above, the second under its own key
// with its own value, history file and no link.
std::shared_ptr<WebLage> zweiBilder()
{
    auto l = bild(45.5);
    WebController c;
    c.controller = QStringLiteral("123456");
    c.name = QStringLiteral("Garden house");
    c.historieDatei = QStringLiteral("/nowhere/History123456.sqlite");
    // The copied device list is changed afterwards; the first controller keeps its 45.5 and its
    // alarm. Link state and alarm list stay at their defaults, so this controller reports its link
    // as down and has no alarms.
    c.geraete = l->geraete;
    c.geraete[0].kanaele[0].wert = 12.25;
    c.geraete[0].kanaele[0].alarm = false;
    l->weitere.append(c);
    return l;
}

// Without arguments: no login and plain HTTP. With a password the login is on, with certificate
// and key the server speaks HTTPS.
WebEinstellungen einstellungen(const QString &passwort = {}, const QString &cert = {}, const QString &key = {})
{
    WebEinstellungen e;
    e.listen = QStringLiteral("127.0.0.1:0");
    e.password = passwort;
    e.certFile = cert;
    e.keyFile = key;
    return e;
}

// A body that is not JSON gives an empty object, so the comparison after it fails with the field's
// default value.
QJsonObject json(const HttpAntwort &a)
{
    return QJsonDocument::fromJson(a.body).object();
}

} // namespace

// The server gets its picture from the test and its history, acknowledgements and clock from
// functions in starte(), so neither controller nor database is needed. Qt Test uses one object for
// all tests and runs them in the order written, so the acknowledgement members below carry over
// from test to test.
class TstWebServer : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Not reset between tests: ohnePasswort expects 0 and anmeldung exactly 1. A test that
    // acknowledges must not be put before them.
    std::atomic<int> m_quittiert{0};
    // Guards the list, which the server's callback fills while the test may read it.
    std::mutex m_quittiertMutex;
    QStringList m_quittiertFuer; // the controllers' keys, in order

    // Returns a server even if it could not start: the reason goes to the log, and the test's
    // first check then fails.
    std::unique_ptr<WebServer> starte(const WebEinstellungen &e, std::shared_ptr<WebLage> lage = bild(45.5))
    {
        WebServer::Quellen q;
        // Stands in for the database and echoes the request, so a test can see what the server
        // passed on. The controller's key goes into the device name, which shows whose history was
        // asked for.
        q.reihe = [](const HistorieAnfrage &a, const WebController &c) {
            WebReihe r;
            r.geraet = c.controller;
            r.owd = a.owd;
            r.kanal = a.kanal;
            r.vonMs = a.vonMs;
            r.bisMs = a.bisMs;
            // OWD 2 plays the device that does not exist; the server has to turn this status into
            // a 404.
            if (a.owd == 2) {
                r.status = WebReihe::Status::UnbekannterKanal;
                return r;
            }
            r.beschriftung = QStringLiteral("Temperature");
            r.aufloesung = QStringLiteral("minute");
            // Two points a minute apart as time, value, lowest and highest. The second value is a
            // float on purpose, for the check on the digits in ohnePasswort.
            r.punkte = {{a.vonMs, 21.5, 21.0, 22.0}, {a.vonMs + 60000, 21.66f, 21.5, 21.75}};
            r.csv = "time_utc,value\r\n";
            return r;
        };
        // Keeps the key and the count together under the lock, so the list's length and the
        // counter agree.
        q.quittieren = [this](const QString &controller) {
            std::lock_guard lock(m_quittiertMutex);
            m_quittiertFuer << controller;
            ++m_quittiert;
        };
        // The clock stands still at the picture's time, so an age computed from it is the same on
        // each run.
        q.uhr = [] { return qint64(1798934400000); };
        auto s = std::make_unique<WebServer>(e, q);
        // Set before the start, so even the first request finds a picture.
        s->setzeLage(std::move(lage));
        // Port 0 lets the system choose a free port; url() then asks the server which one it
        // became.
        if (!s->starten(Lauschadresse{QStringLiteral("127.0.0.1"), 0, true}))
            qWarning() << s->fehler();
        return s;
    }
    static QString url(const WebServer &s, const QString &pfad, bool https = false)
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(https ? "https" : "http").arg(s.port()).arg(pfad);
    }

private slots:
    // Without a password everything can be read, but nothing changed.
    void ohnePasswort()
    {
        auto s = starte(einstellungen());
        QVERIFY(s->laeuft());
        HttpAbruf hole;
        HttpAntwort a = hole("GET", url(*s, "/api/values"));
        QCOMPARE(a.status, 200);
        QVERIFY(a.header("Content-Security-Policy").contains("default-src 'none'"));
        QCOMPARE(a.header("X-Content-Type-Options"), QByteArray("nosniff"));
        const QJsonObject w = json(a);
        QCOMPARE(w["controller"].toString(), QString("987654"));
        // With a single controller the answer keeps its plain form, without a list of controllers.
        QVERIFY(!w.contains("controllers"));
        QCOMPARE(w["linkUp"].toBool(), true);
        QCOMPARE(w["lastDataAgeSeconds"].toDouble(), 1.5);
        QCOMPARE(w["login"].toObject()["required"].toBool(), false);
        const QJsonObject k = w["devices"][0]["channels"][0].toObject();
        QCOMPARE(k["caption"].toString(), QString("Temperature"));
        QCOMPARE(k["value"].toDouble(), 45.5);
        QCOMPARE(k["unit"].toString(), QString::fromUtf8("°C"));
        QCOMPARE(k["alarm"].toBool(), true);
        QCOMPARE(k["channel"].toInt(), 0);

        const QJsonObject al = json(hole("GET", url(*s, "/api/alarms")));
        QCOMPARE(al["alarms"][0]["raised"].toString(), QString("2027-01-02T23:59:00Z"));
        QVERIFY(al["alarms"][0]["cleared"].isNull());
        QCOMPARE(al["alarms"][0]["channel"].toInt(), 0);
        QCOMPARE(al["canAcknowledge"].toBool(), false);
        // Nobody can be told apart without a password: nobody may acknowledge.
        QCOMPARE(hole("POST", url(*s, "/api/acknowledge"), {{"X-Requested-With", "velquor"}}).status, 403);
        // The refused request must not have reached the callback either; the status alone would
        // not show that.
        QCOMPARE(m_quittiert.load(), 0);

        a = hole("GET", url(*s, "/api/history?owd=1&channel=0&from=2027-01-01T00:00:00Z&to=2027-01-02T00:00:00Z"));
        // The first point carries the requested start time back, so reading "t" below also proves
        // that "from" was parsed and passed on.
        QCOMPARE(a.status, 200);
        const QJsonObject r = json(a);
        QCOMPARE(r["resolution"].toString(), QString("minute"));
        QCOMPARE(r["points"][1]["value"].toDouble(), 21.66); // the float's digits, not 21.659999847
        QCOMPARE(r["points"][0]["t"].toString(), QString("2027-01-01T00:00:00.000Z"));
        QCOMPARE(r["points"][0]["min"].toDouble(), 21.0);
        QCOMPARE(hole("GET", url(*s, "/api/history?owd=2&channel=0")).status, 404);
        // The source would answer any channel of OWD 1, so this 400 comes from the server's own
        // check of the request. An unknown but possible channel gives 404 instead.
        QCOMPARE(hole("GET", url(*s, "/api/history?owd=1&channel=12")).status, 400);
        a = hole("GET", url(*s, "/api/history?owd=1&channel=0&format=csv"));
        QCOMPARE(a.status, 200);
        // The file name is put together from controller key, OWD and channel.
        QCOMPARE(a.header("Content-Disposition"), QByteArray("attachment; filename=\"velquor-987654-owd1-0.csv\""));

        a = hole("GET", url(*s, "/metrics"));
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.contains("velquor_value{controller=\"987654\",owd=\"1\",channel=\"0\",name=\"Temperature\""));
        QVERIFY(a.body.contains("process_resident_memory_bytes "));

        // The pages and their files, and nothing else.
        a = hole("GET", url(*s, "/"));
        QCOMPARE(a.status, 200);
        QVERIFY(a.header("Content-Type").startsWith("text/html"));
        QCOMPARE(hole("GET", url(*s, "/static/chart.js")).status, 200);
        // With no password there is nothing to log in to, so the login page leads straight to the
        // start page.
        QCOMPARE(hole("GET", url(*s, "/login")).header("Location"), QByteArray("/"));
        // The paths try to leave the static folder with encoded dots or an encoded slash, or name
        // things that are not served. All get the same 404, which does not tell whether such a
        // file exists.
        for (const char *pfad : {"/static/%2e%2e/%2e%2e/etc/passwd", "/static/..%2fCMakeCache.txt", "/static/nichts.js",
                                 "/VisuSetup.ini", "/static/"})
            QCOMPARE(hole("GET", url(*s, pfad)).status, 404);
        // The request size is bounded.
        QCOMPARE(hole("POST", url(*s, "/login"), {}, QByteArray(64 * 1024, 'x')).status, 413);
    }

    // Follows one session from the first refused page to the logout. Pages answer a missing login
    // with a redirect, the API and /metrics with 401, as their callers cannot use a form.
    void anmeldung()
    {
        WebEinstellungen e = einstellungen(QStringLiteral("geheim"));
        auto s = starte(e);
        HttpAbruf hole;
        HttpAntwort a = hole("GET", url(*s, "/channel?owd=1&channel=0"));
        QCOMPARE(a.status, 303);
        // The wanted page travels along in "next", percent-encoded. Decoded it is
        // /channel?channel=0&owd=1: the parameters come back in another order than they were sent.
        QCOMPARE(a.header("Location"), QByteArray("/login?next=%2Fchannel%3Fchannel%3D0%26owd%3D1"));
        QCOMPARE(hole("GET", url(*s, "/api/values")).status, 401);
        a = hole("GET", url(*s, "/metrics"));
        QCOMPARE(a.status, 401);
        QVERIFY(a.header("WWW-Authenticate").startsWith("Basic"));
        QCOMPARE(hole("GET", url(*s, "/login")).status, 200);
        // The login page needs its style sheet before anyone has logged in.
        QCOMPARE(hole("GET", url(*s, "/static/velquor.css")).status, 200);

        const QList<std::pair<QByteArray, QByteArray>> formular{{"Content-Type", "application/x-www-form-urlencoded"}};
        a = hole("POST", url(*s, "/login"), formular, "password=falsch&next=%2Falarms");
        QCOMPARE(a.status, 303);
        // The page wanted first is kept through the failed try, so the next one can still lead
        // there.
        QCOMPARE(a.header("Location"), QByteArray("/login?error=1&next=%2Falarms"));
        QVERIFY(a.header("Set-Cookie").isEmpty());
        // Straight after a wrong one the right password gets in.
        a = hole("POST", url(*s, "/login"), formular, "password=geheim&next=%2F%2Fevil.example");
        QCOMPARE(a.status, 303);
        QVERIFY(!a.header("Set-Cookie").isEmpty());
        // "next" was //evil.example, which starts with a slash like a local path, but which
        // browsers read as a host name. The start page takes its place.
        QCOMPARE(a.header("Location"), QByteArray("/")); // not to another host
        const QByteArray cookie = a.header("Set-Cookie");
        QVERIFY(cookie.contains("HttpOnly"));
        QVERIFY(cookie.contains("SameSite=Strict"));
        // Over plain HTTP the cookie must not be marked Secure, or the browser would not send it
        // back; the test for HTTPS expects the mark.
        QVERIFY(!cookie.contains("Secure"));
        const QByteArray sitzung = cookie.left(cookie.indexOf(';'));
        QVERIFY(sitzung.startsWith("velquor_session="));

        a = hole("GET", url(*s, "/api/alarms"), {{"Cookie", sitzung}});
        QCOMPARE(a.status, 200);
        QCOMPARE(json(a)["canAcknowledge"].toBool(), true);
        // Only our own pages may acknowledge.
        QCOMPARE(hole("POST", url(*s, "/api/acknowledge"), {{"Cookie", sitzung}}).status, 403);
        // Session and header are right here; the foreign Origin alone is enough for the refusal.
        QCOMPARE(hole("POST", url(*s, "/api/acknowledge"),
                      {{"Cookie", sitzung}, {"X-Requested-With", "velquor"}, {"Origin", "http://evil.example"}})
                     .status,
                 403);
        // The header without a session gives 401 and not 403: here it is the login that is
        // missing.
        QCOMPARE(hole("POST", url(*s, "/api/acknowledge"), {{"X-Requested-With", "velquor"}}).status, 401);
        // An empty path leaves scheme, host and port, the form in which a browser sends the
        // Origin.
        const QByteArray origin = url(*s, "").toLatin1();
        QCOMPARE(hole("POST", url(*s, "/api/acknowledge"),
                      {{"Cookie", sitzung}, {"X-Requested-With", "velquor"}, {"Origin", origin}})
                     .status,
                 204);
        // One call for the one accepted request; the three refused before it did not get through.
        QCOMPARE(m_quittiert.load(), 1);

        // Prometheus logs in with Basic on this machine.
        QCOMPARE(hole("GET", url(*s, "/metrics"), {{"Authorization", "Basic " + QByteArray("p:geheim").toBase64()}}).status, 200);
        QCOMPARE(hole("GET", url(*s, "/metrics"), {{"Authorization", "Basic " + QByteArray("p:falsch").toBase64()}}).status, 401);

        a = hole("POST", url(*s, "/logout"), {{"Cookie", sitzung}});
        QCOMPARE(a.status, 303);
        // The old cookie is sent again after the logout, which shows that the server has ended the
        // session and does not rely on the browser to forget it.
        QCOMPARE(hole("GET", url(*s, "/api/values"), {{"Cookie", sitzung}}).status, 401);
    }

    // The stream sends the picture at once and each new one, without a new request.
    void liveStrom()
    {
        auto s = starte(einstellungen());
        QNetworkAccessManager nam;
        QNetworkReply *r = nam.get(QNetworkRequest(QUrl(url(*s, "/api/events"))));
        QByteArray empfangen;
        connect(r, &QNetworkReply::readyRead, this, [&] { empfangen += r->readAll(); });
        QTRY_VERIFY_WITH_TIMEOUT(empfangen.contains("\"value\":45.5"), 5000);
        QCOMPARE(r->header(QNetworkRequest::ContentTypeHeader).toString(), QString("text/event-stream"));
        // One event is an "event:" line followed by a "data:" line with the JSON, as the browser's
        // EventSource expects.
        QVERIFY(empfangen.contains("event: values\ndata: {"));
        QTRY_COMPARE(s->liveKunden(), 1);
        // The new picture is set while the server runs; the open stream must deliver it without
        // being asked.
        s->setzeLage(bild(47.25));
        QTRY_VERIFY_WITH_TIMEOUT(empfangen.contains("\"value\":47.25"), 5000);
        r->abort();
        r->deleteLater();
        // Ending the server ends the stream at once.
        QNetworkReply *zweiter = nam.get(QNetworkRequest(QUrl(url(*s, "/api/events"))));
        QTRY_COMPARE(s->liveKunden(), 1);
        QElapsedTimer t;
        t.start();
        // The client keeps its connection open, so the stop has to end the stream from the
        // server's side. The bound shows that it does not wait for the client to leave.
        s->stoppen();
        QVERIFY2(t.elapsed() < 4000, qPrintable(QString::number(t.elapsed())));
        delete zweiter;
    }

    // Each controller's values, history and alarms by its key, the first without one; an
    // unknown key is refused, not answered with another controller's data.
    void mehrereController_data()
    {
        QTest::addColumn<QString>("abfrage");
        QTest::addColumn<QString>("controller"); // the one answering; empty: 404
        QTest::addColumn<double>("wert");
        QTest::newRow("no key: the first") << "" << "987654" << 45.5;
        QTest::newRow("the first") << "controller=987654" << "987654" << 45.5;
        QTest::newRow("the second") << "controller=123456" << "123456" << 12.25;
        QTest::newRow("unknown") << "controller=555" << "" << 0.0;
        // A key that is present but empty is not the same as no key: it names no controller and is
        // refused.
        QTest::newRow("empty key") << "controller=" << "" << 0.0;
    }
    void mehrereController()
    {
        QFETCH(QString, abfrage);
        QFETCH(QString, controller);
        QFETCH(double, wert);
        auto s = starte(einstellungen(), zweiBilder());
        HttpAbruf hole;
        // The history paths already have a query, so the key is added with "&"; the other two
        // start theirs with "?". Without a key both stay empty.
        const QString und = abfrage.isEmpty() ? QString() : u'&' + abfrage;
        const QString nur = abfrage.isEmpty() ? QString() : u'?' + abfrage;
        const QStringList pfade{"/api/values" + nur, "/api/alarms" + nur, "/api/history?owd=1&channel=0" + und,
                                "/api/history?owd=1&channel=0&format=csv" + und};
        if (controller.isEmpty()) {
            for (const QString &pfad : pfade) {
                const HttpAntwort a = hole("GET", url(*s, pfad));
                QCOMPARE(a.status, 404);
                // The CSV path gets its refusal as JSON too, and the message has to speak of the
                // controller, not of some unknown channel.
                QVERIFY2(json(a)["error"].toString().contains("controller"), a.body.constData());
            }
            return;
        }
        const QJsonObject w = json(hole("GET", url(*s, pfade[0])));
        QCOMPARE(w["controller"].toString(), controller);
        QCOMPARE(w["devices"][0]["channels"][0]["value"].toDouble(), wert);
        // Only the second controller has a name; the first gives an empty text.
        QCOMPARE(w["name"].toString(), controller == "123456" ? QString("Garden house") : QString());
        // Without a key the list of all, the first's fields kept at the top.
        const QJsonArray alle = w["controllers"].toArray();
        // With a key the list is absent, which reads as an array of size 0.
        QCOMPARE(alle.size(), abfrage.isEmpty() ? 2 : 0);
        if (abfrage.isEmpty()) {
            QCOMPARE(alle[1]["controller"].toString(), QString("123456"));
            QCOMPARE(alle[1]["linkUp"].toBool(), false);
            QCOMPARE(alle[1]["devices"][0]["channels"][0]["value"].toDouble(), 12.25);
        }
        // The one alarm belongs to the first controller and must not show up for the second.
        QCOMPARE(json(hole("GET", url(*s, pfade[1])))["alarms"].toArray().size(), controller == "987654" ? 1 : 0);
        // The test's history source puts the controller's key into this field, so it proves that
        // the right controller was passed on.
        QCOMPARE(json(hole("GET", url(*s, pfade[2])))["device"].toString(), controller);
        QCOMPARE(hole("GET", url(*s, pfade[3])).header("Content-Disposition"),
                 QStringLiteral("attachment; filename=\"velquor-%1-owd1-0.csv\"").arg(controller).toLatin1());
    }

    // Acknowledging names its controller; an unknown one reaches nobody.
    void quittierenJeController()
    {
        auto s = starte(einstellungen(QStringLiteral("geheim")), zweiBilder());
        HttpAbruf hole;
        // Acknowledging also accepts Basic credentials instead of a session. No Origin is sent
        // here; the extra header is enough.
        const QList<std::pair<QByteArray, QByteArray>> basic{
            {"Authorization", "Basic " + QByteArray("p:geheim").toBase64()}, {"X-Requested-With", "velquor"}};
        // The second request has no key and goes to the first controller, hence 987654 twice in
        // the expected list.
        for (const char *abfrage : {"?controller=123456", "", "?controller=987654"})
            QCOMPARE(hole("POST", url(*s, QStringLiteral("/api/acknowledge") + abfrage), basic).status, 204);
        QCOMPARE(hole("POST", url(*s, "/api/acknowledge?controller=nobody"), basic).status, 404);
        std::lock_guard lock(m_quittiertMutex);
        // Only the last three entries are compared, because anmeldung has already added one on the
        // same object. In a full run the list has 4 entries and mid(1) skips the old one; run
        // alone it has 3 and mid(0) takes them all.
        QCOMPARE(m_quittiertFuer.mid(m_quittiertFuer.size() - 3), (QStringList{"123456", "987654", "987654"}));
        // The refused key must have left no trace in either the list or the counter.
        QCOMPARE(m_quittiert.load(), m_quittiertFuer.size());
    }

    // /metrics and the live stream carry both controllers.
    void mehrereControllerAussen()
    {
        auto s = starte(einstellungen(), zweiBilder());
        HttpAbruf hole;
        const HttpAntwort a = hole("GET", url(*s, "/metrics"));
        QVERIFY(a.body.contains("velquor_value{controller=\"987654\",owd=\"1\",channel=\"0\",name=\"Temperature\""));
        QVERIFY(a.body.contains("velquor_value{controller=\"123456\",owd=\"1\",channel=\"0\",name=\"Temperature\""));
        // zweiBilder() never sets the second link as open, so its gauge must read 0.
        QVERIFY(a.body.contains("velquor_link_up{controller=\"123456\"} 0"));

        QNetworkAccessManager nam;
        QNetworkReply *r = nam.get(QNetworkRequest(QUrl(url(*s, "/api/events"))));
        QByteArray empfangen;
        connect(r, &QNetworkReply::readyRead, this, [&] { empfangen += r->readAll(); });
        QTRY_VERIFY_WITH_TIMEOUT(empfangen.contains("\"value\":12.25"), 5000);
        // The stream sends the form with the list of all controllers, as /api/values does without
        // a key.
        QVERIFY(empfangen.contains("\"controllers\":["));
        r->abort();
        r->deleteLater();
    }

    void https()
    {
        const QString cert = m_tmp.filePath("cert.pem"), key = m_tmp.filePath("key.pem");
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                                  "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        QVERIFY(openssl.waitForFinished(30000));
        QCOMPARE(openssl.exitCode(), 0);
        WebEinstellungen e = einstellungen(QStringLiteral("geheim"), cert, key);
        auto s = starte(e);
        QVERIFY(s->laeuft());
        QVERIFY(s->https());
        QFile f(cert);
        QVERIFY(f.open(QIODevice::ReadOnly));
        HttpAbruf hole;
        // A self-signed certificate is trusted by nobody; without this the client would break off
        // the connection.
        hole.vertraue(QSslCertificate::fromData(f.readAll()));
        HttpAntwort a = hole("POST", url(*s, "/login", true), {{"Content-Type", "application/x-www-form-urlencoded"}},
                             "password=geheim");
        QCOMPARE(a.status, 303);
        QVERIFY(a.header("Set-Cookie").contains("; Secure"));
        QCOMPARE(hole("GET", url(*s, "/metrics", true), {{"Authorization", "Basic " + QByteArray("p:geheim").toBase64()}}).status,
                 200);
        // Plain HTTP on the HTTPS port gets nothing.
        QCOMPARE(hole("GET", url(*s, "/api/values")).status, 0);

        // The certificate is still there and only the key is missing, so the message has to name
        // KeyFile. The server gets no sources, as it must fail before it serves anything.
        e.keyFile = m_tmp.filePath("fehlt.pem");
        WebServer kaputt(e, {});
        QVERIFY(!kaputt.starten(Lauschadresse{QStringLiteral("127.0.0.1"), 0, true}));
        QVERIFY(kaputt.fehler().contains("KeyFile"));
    }

    // The first server stays alive and holds its port while the second tries to take it. The start
    // must return false, and the message has to name the port.
    void portBelegt()
    {
        auto s = starte(einstellungen());
        WebServer zweiter(einstellungen(), {});
        QVERIFY(!zweiter.starten(Lauschadresse{QStringLiteral("127.0.0.1"), s->port(), true}));
        QVERIFY2(zweiter.fehler().contains(QString::number(s->port())), qPrintable(zweiter.fehler()));
    }
};

QTEST_GUILESS_MAIN(TstWebServer)
#include "tst_webserver.moc"
