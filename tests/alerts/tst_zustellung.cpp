// Delivery of alerts through libcurl to real servers on loopback: an HTTP server in the test for
// ntfy and the webhook, aiosmtpd for mail (plain, STARTTLS with a login, TLS from the start).
// Every answer is checked for what all answers owe: it comes later, once, on the caller's thread,
// and holds no secret; no log line holds one either.

#include "alerts/logic/CurlZusteller.h"
#include "support/HttpTestServer.h"
#include "support/MailLesen.h"
#include "support/Ports.h"
#include "support/SmtpTestServer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace velquor::alerts;
using namespace testhilfe;

// Runs CurlZusteller against servers started by the test and compares two sides: the answer that
// comes back through the fertig signal and the request or mail that the server recorded. Each test
// builds its own CurlZusteller, gives it its settings first and then sends, mostly through
// zustellen(), which spins the event loop until the answer is there. HTTP servers live for one
// test, while the mail server is shared by the mail tests, which empty its record before they
// send. A message handler collects log lines into one list that cleanup() searches for secrets and
// then empties, so a leak fails the test that caused it.
Q_DECLARE_METATYPE(velquor::alerts::EreignisArt)
Q_DECLARE_METATYPE(velquor::alerts::Ziel)

namespace {

const QString Token = QStringLiteral("tk_Geheim-Token-4711");
// An ntfy topic and a webhook's id are as good as passwords: they stay out of answers and logs.
const QString Topic = QStringLiteral("/velquor-geheimes-topic");
// Two secrets sit in this one string, the id in the path and the token in the query. geheimnisse()
// lists the whole string and also the token alone, so a line that shows just the query is caught
// too.
const QString WebhookPfad = QStringLiteral("/api/webhook/ha-geheim-0815?token=gotify-geheim-42");

// The list is built on the first call, so it exists whenever the message handler writes to it,
// whatever the order in which other globals are set up.
QStringList &logZeilen()
{
    static QStringList z;
    return z;
}
// Stays null until initTestCase() installs logAufnehmen(), which passes messages on to it so that
// they still reach the usual output.
QtMessageHandler vorherigerHandler = nullptr;

void logAufnehmen(QtMsgType typ, const QMessageLogContext &ort, const QString &text)
{
    logZeilen() << text;
    if (vorherigerHandler)
        vorherigerHandler(typ, ort, text);
}

// Both zustellen() and cleanup() search for these strings, so a secret added here is looked for in
// answers and in logs alike. A test that uses another secret has to check it itself, as
// mailAbgelehnt() does with its wrong password.
QStringList geheimnisse()
{
    return {Token, QLatin1String(SmtpTestServer::Password), Topic, WebhookPfad, QStringLiteral("gotify-geheim-42")};
}

// A fixed event whose value 85.5 lies above its limit of 80. webhookJson() expects these very
// numbers and texts in the JSON, so a change here needs the same change there.
AlertEreignis ereignis(EreignisArt art, const QString &name = QStringLiteral("Vorlauf"))
{
    AlertEreignis e;
    e.art = art;
    e.controller = QStringLiteral("C0FFEE");
    e.owd = 3;
    e.kanal = 1;
    e.geraet = QStringLiteral("Boiler");
    e.name = name;
    e.wert = 85.5;
    e.wertText = QStringLiteral("85.5 °C");
    e.einheit = QStringLiteral("°C");
    e.grenze = 80;
    e.zeitMs = 1767225600000; // 2026-01-01 00:00 UTC
    e.alarmMs = e.zeitMs;
    return e;
}

// Sends one message and waits for its answer, checking what every answer must hold.
void zustellen(CurlZusteller &z, Ziel ziel, const AlertEreignis &e, ZustellErgebnis &r)
{
    // Static, so ids stay unique across all tests and rows. The slot below can then tell the
    // answer to this message from one to any other by its id.
    static quint64 naechste = 1;
    const quint64 id = naechste++;
    int anzahl = 0;
    bool zielRichtig = false;
    QThread *thread = nullptr;
    // There is no context object, so the slot runs directly in whichever thread emits the signal.
    // That gives the thread check below its meaning: with a receiver object Qt would queue the
    // call over to this thread and hide an emission from a worker.
    const auto c = QObject::connect(&z, &Zusteller::fertig, [&](quint64 i, Ziel zz, const ZustellErgebnis &x) {
        if (i != id)
            return;
        ++anzahl;
        zielRichtig = zz == ziel;
        thread = QThread::currentThread();
        r = x;
    });
    z.senden(id, ziel, e);
    QCOMPARE(anzahl, 0); // never from within senden()
    // Spins the event loop, which an answer queued for this thread needs in order to arrive. The
    // 20 s lie above the longest limit a test sets before coming here, 10 s for mail, so a timeout
    // is reported as an answer and not as a missing one.
    QTRY_COMPARE_WITH_TIMEOUT(anzahl, 1, 20000);
    // The lambda refers to locals of this call, while z lives on: ntfyKlick() sends a second
    // message through the same object.
    QObject::disconnect(c);
    QVERIFY(zielRichtig);
    QCOMPARE(thread, QThread::currentThread());
    for (const QString &g : geheimnisse())
        QVERIFY2(!r.antwort.contains(g), qPrintable(r.antwort));
}

// A failed QCOMPARE or QVERIFY returns only from the function it stands in, here zustellen(). The
// macro asks whether that happened and returns from the test as well, so no later check works on
// an answer that never came. It therefore fits only in functions that return void.
#define ZUSTELLEN(z, ziel, e, r)                                                                                       \
    do {                                                                                                               \
        zustellen(z, ziel, e, r);                                                                                      \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

} // namespace

// Qt Test calls initTestCase() once and then the test slots. A slot with a _data partner runs once
// per row, and cleanup() follows each row, so the log check covers rows one by one.
class TstZustellung : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Debug lines that the category filters out would not reach the handler. With them
        // switched on, the search for secrets covers them as well.
        QLoggingCategory::setFilterRules(QStringLiteral("velquor.alerts.debug=true"));
        vorherigerHandler = qInstallMessageHandler(logAufnehmen);
        // An empty text means that the mail server runs. Otherwise it holds the reason, which the
        // mail tests show when they skip; the HTTP tests run either way.
        m_smtpFehlt = m_smtp.start();
    }
    void cleanup()
    {
        for (const QString &zeile : logZeilen())
            for (const QString &g : geheimnisse())
                QVERIFY2(!zeile.contains(g), qPrintable(zeile));
        // Each row starts with an empty list, so the search for the server's port in ntfyKoepfe()
        // cannot be satisfied by a line from an earlier row.
        logZeilen().clear();
    }

    void ntfyKoepfe_data()
    {
        // The Q_DECLARE_METATYPE lines at the top let the two enums serve as column types here and
        // in the other tables.
        QTest::addColumn<EreignisArt>("art");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("mitToken");
        QTest::addColumn<QByteArray>("prioritaet");
        QTest::addColumn<QByteArray>("tags");
        const QByteArray hoch("high"), normal("default"), warnung("warning"), erledigt("white_check_mark");
        // A plain string literal streamed into a row is stored as QString, so "Vorlauf" fits the
        // QString column. The QByteArray columns need real QByteArray values, hence the constants
        // above.
        QTest::newRow("alarm: high, token") << EreignisArt::AlarmRaised << "Vorlauf" << true << hoch << warnung;
        QTest::newRow("cleared: default, no token") << EreignisArt::AlarmCleared << "Vorlauf" << false << normal << erledigt;
        QTest::newRow("umlauts and an emoji in the title")
            << EreignisArt::AlarmRaised << QStringLiteral("Kühlraum Süd 🌡") << true << hoch << warnung;
        // Past one encoded word, cut between characters (the emoji is two UTF-16 units).
        QTest::newRow("long title in several words")
            << EreignisArt::AlarmCleared << QStringLiteral("Größenmessung 🌡 äöü ").repeated(8) << false << normal << erledigt;
    }
    void ntfyKoepfe()
    {
        QFETCH(EreignisArt, art);
        QFETCH(QString, name);
        QFETCH(bool, mitToken);
        QFETCH(QByteArray, prioritaet);
        QFETCH(QByteArray, tags);
        HttpTestServer s;
        QVERIFY(s.starte());
        CurlZusteller z;
        AlertEinstellungen e;
        e.ntfyUrl = s.url(Topic);
        // An empty token has to lead to no Authorization header at all. The lookup further down
        // then yields an empty value, which equals the empty QByteArray expected there.
        e.ntfyToken = mitToken ? Token : QString();
        z.setzeEinstellungen(e);
        const AlertEreignis ev = ereignis(art, name);

        ZustellErgebnis r;
        ZUSTELLEN(z, Ziel::Ntfy, ev, r);
        QVERIFY(r.ok);
        QCOMPARE(r.antwort, QStringLiteral("HTTP 200"));
        // endgueltig marks a failure that sending again cannot mend, so it stays false on success.
        QVERIFY(!r.endgueltig);
        QCOMPARE(s.anfragen().size(), 1);
        const HttpTestServer::Anfrage &a = s.anfragen().first();
        QCOMPARE(a.methode, QByteArray("POST"));
        QCOMPARE(QString::fromUtf8(a.pfad), Topic);
        // Checked on the raw header before decoding: unencoded UTF-8 bytes might still come out as
        // the right title below, but they do not belong in a header.
        QVERIFY2(druckbaresAscii(a.kopf.value("title")), a.kopf.value("title"));
        // An encoded word may have 75 characters. "=?UTF-8?B?" and "?=" take 12, which leaves 63,
        // and thus 60 in whole Base64 groups of four, or 45 bytes of text. A title of more than 45
        // UTF-8 bytes therefore needs a second word; the long name alone has 8 times 28, or 224
        // bytes. Short titles give a count of 0 or 1 and so false on both sides.
        QCOMPARE(a.kopf.value("title").count("=?UTF-8?B?") > 1, ev.titel().toUtf8().size() > 45);
        // Decoding must give back the exact title, which also shows that no character was damaged
        // where one encoded word ends and the next begins.
        QCOMPARE(kopfText(a.kopf.value("title")), ev.titel());
        QCOMPARE(a.kopf.value("priority"), prioritaet);
        QCOMPARE(a.kopf.value("tags"), tags);
        QCOMPARE(a.kopf.value("authorization"), mitToken ? ("Bearer " + Token).toUtf8() : QByteArray());
        QVERIFY(a.kopf.value("content-type").startsWith("text/plain"));
        QCOMPARE(a.inhalt, ev.text().toUtf8());
        QVERIFY(!a.kopf.contains("click")); // no [Web] PublicUrl
        // The log names the server, not the topic (checked for every test in cleanup()).
        QVERIFY(logZeilen().join(u'\n').contains(QStringLiteral("127.0.0.1:%1").arg(s.port())));
    }

    // With [Web] PublicUrl the notification opens the channel's page; a page that is no plain
    // address (an edited queue file) is left out rather than put in a header.
    void ntfyKlick()
    {
        HttpTestServer s;
        QVERIFY(s.starte());
        CurlZusteller z;
        AlertEinstellungen e;
        e.ntfyUrl = s.url(Topic);
        z.setzeEinstellungen(e);
        AlertEreignis ev = ereignis(EreignisArt::AlarmRaised, QStringLiteral("Valve"));
        // The page is built by kanalSeite() from the base address and the event's own owd and
        // channel, so the header can be compared with the event instead of a copied address.
        ev.seite = kanalSeite(QStringLiteral("https://house.example/velquor"), ev.owd, ev.kanal);
        ZustellErgebnis r;
        ZUSTELLEN(z, Ziel::Ntfy, ev, r);
        QVERIFY(r.ok);
        QCOMPARE(s.anfragen().first().kopf.value("click"), ev.seite.toLatin1());
        QVERIFY(ev.seite.startsWith(QLatin1String("https://house.example/velquor/channel?owd=")));
        // A line break inside a header value would end that header and make the rest a header of
        // its own, here X-Evil. The message must still be delivered, with neither the click header
        // nor the injected one.
        ev.seite = QStringLiteral("https://x.example/\r\nX-Evil: 1");
        ZUSTELLEN(z, Ziel::Ntfy, ev, r);
        QVERIFY(r.ok);
        QCOMPARE(s.anfragen().size(), 2);
        QVERIFY(!s.anfragen().last().kopf.contains("click"));
        QVERIFY(!s.anfragen().last().kopf.contains("x-evil"));
    }

    void webhookJson()
    {
        HttpTestServer s;
        QVERIFY(s.starte());
        CurlZusteller z;
        AlertEinstellungen e;
        e.webhookUrl = s.url(WebhookPfad);
        z.setzeEinstellungen(e);
        const AlertEreignis ev = ereignis(EreignisArt::AlarmRaised);

        ZustellErgebnis r;
        ZUSTELLEN(z, Ziel::Webhook, ev, r);
        QVERIFY(r.ok);
        QCOMPARE(s.anfragen().size(), 1);
        const HttpTestServer::Anfrage &a = s.anfragen().first();
        QCOMPARE(a.methode, QByteArray("POST"));
        // The recorded path includes the query, so this also shows that the token part of the
        // address reaches the server unchanged.
        QCOMPARE(QString::fromUtf8(a.pfad), WebhookPfad);
        QCOMPARE(a.kopf.value("content-type"), QByteArray("application/json"));
        QVERIFY2(!a.inhalt.contains('\n') && !a.inhalt.contains("\": "), a.inhalt); // compact
        QJsonParseError fehler;
        const QJsonObject o = QJsonDocument::fromJson(a.inhalt, &fehler).object();
        QCOMPARE(fehler.error, QJsonParseError::NoError);
        QCOMPARE(o.value("event").toString(), QStringLiteral("alarm_raised"));
        QCOMPARE(o.value("controller").toString(), QStringLiteral("C0FFEE"));
        QCOMPARE(o.value("owd").toInt(), 3);
        QCOMPARE(o.value("channel").toInt(), 1);
        QCOMPARE(o.value("name").toString(), QStringLiteral("Vorlauf"));
        QCOMPARE(o.value("value").toDouble(), 85.5);
        QCOMPARE(o.value("unit").toString(), QStringLiteral("°C"));
        QCOMPARE(o.value("limit").toDouble(), 80.0);
        QCOMPARE(o.value("time").toString(), QStringLiteral("2026-01-01T00:00:00Z"));
        QCOMPARE(o.value("text").toString(), ev.text());
        // This finds fields that are missing or extra on the wire. It cannot replace the single
        // checks above, since a renamed key would change json() and the sent body together and
        // still compare equal.
        QCOMPARE(o, ev.json());
    }

    void httpStatus_data()
    {
        QTest::addColumn<Ziel>("ziel");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("endgueltig");
        // The last two columns read together: true and false is delivered, false and false is
        // worth another try, false and true is given up.
        QTest::newRow("200 delivered") << Ziel::Ntfy << 200 << true << false;
        QTest::newRow("204 delivered") << Ziel::Webhook << 204 << true << false;
        QTest::newRow("503 again later") << Ziel::Ntfy << 503 << false << false;
        QTest::newRow("500 again later") << Ziel::Webhook << 500 << false << false;
        QTest::newRow("400 for good") << Ziel::Webhook << 400 << false << true;
        QTest::newRow("401 for good") << Ziel::Ntfy << 401 << false << true;
        QTest::newRow("404 for good") << Ziel::Webhook << 404 << false << true;
        // 408 and 429 are the exceptions among the 4xx rows: they speak of a moment and not of a
        // wrong request, so a later try can succeed.
        QTest::newRow("408 again later") << Ziel::Ntfy << 408 << false << false;
        QTest::newRow("429 again later") << Ziel::Ntfy << 429 << false << false;
        // A redirect counts as a failure, but not a final one. The answer must be the 301 itself,
        // not the result of a request to some other address.
        QTest::newRow("301 not followed") << Ziel::Webhook << 301 << false << false;
    }
    void httpStatus()
    {
        QFETCH(Ziel, ziel);
        QFETCH(int, status);
        QFETCH(bool, ok);
        QFETCH(bool, endgueltig);
        HttpTestServer s;
        QVERIFY(s.starte());
        s.setzeStatus(status);
        CurlZusteller z;
        AlertEinstellungen e;
        // Both targets are set in each row, so the ziel column alone decides which of the two
        // addresses is used.
        e.ntfyUrl = s.url(Topic);
        e.ntfyToken = Token;
        e.webhookUrl = s.url(WebhookPfad);
        z.setzeEinstellungen(e);
        ZustellErgebnis r;
        ZUSTELLEN(z, ziel, ereignis(EreignisArt::AlarmRaised), r);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.endgueltig, endgueltig);
        QCOMPARE(r.antwort, QStringLiteral("HTTP %1").arg(status));
        // A failed message is not repeated by the sender on its own, even where the row says that
        // a later try makes sense.
        QCOMPARE(s.anfragen().size(), 1);
    }

    void verbindungsfehler_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("endgueltig");
        QTest::addColumn<QString>("grund");
        // Nothing listens on the port from freierPort(), so the connection is refused. That is not
        // final, because the server may be back later.
        QTest::newRow("closed port") << QStringLiteral("http://127.0.0.1:%1%2").arg(testhilfe::freierPort()).arg(Topic)
                                     << false << "connection refused";
        // The address itself carries a password here, so the checks in zustellen() and cleanup()
        // also show that a rejected address is not quoted with its login. A scheme that cannot be
        // used is final, as repeating the same address changes nothing.
        QTest::newRow("not HTTP") << QStringLiteral("ftp://user:%1@127.0.0.1/x").arg(SmtpTestServer::Password) << true
                                  << "not supported";
        // The bracket of the IPv6 address is never closed, so the address cannot be parsed and no
        // connection is tried.
        QTest::newRow("malformed address") << QStringLiteral("http://[::1") << true << "URL";
    }
    void verbindungsfehler()
    {
        QFETCH(QString, url);
        QFETCH(bool, endgueltig);
        QFETCH(QString, grund);
        CurlZusteller z;
        AlertEinstellungen e;
        e.ntfyUrl = url;
        e.ntfyToken = Token;
        z.setzeEinstellungen(e);
        ZustellErgebnis r;
        ZUSTELLEN(z, Ziel::Ntfy, ereignis(EreignisArt::AlarmRaised), r);
        QVERIFY(!r.ok);
        QCOMPARE(r.endgueltig, endgueltig);
        // Only a part of the reason is compared, without regard to case, as the full wording is
        // libcurl's own.
        QVERIFY2(r.antwort.contains(grund, Qt::CaseInsensitive), qPrintable(r.antwort));
    }

    // An address without a scheme goes as https://, so a token never goes out in clear by accident.
    void ohneSchemaVerschluesselt()
    {
        HttpTestServer s;
        QVERIFY(s.starte());
        CurlZusteller z;
        // The test server speaks plain HTTP and cannot complete a TLS handshake. Short limits keep
        // the wait for the certain failure small.
        z.setzeZeitlimits(2000, 500);
        AlertEinstellungen e;
        e.ntfyUrl = QStringLiteral("127.0.0.1:%1%2").arg(s.port()).arg(Topic);
        e.ntfyToken = Token;
        z.setzeEinstellungen(e);
        ZustellErgebnis r;
        ZUSTELLEN(z, Ziel::Ntfy, ereignis(EreignisArt::AlarmRaised), r);
        QVERIFY(!r.ok);
        // The server may well have seen a connection and handshake bytes. What counts is that no
        // readable request, and so no token, arrived.
        QVERIFY(s.anfragen().isEmpty());
    }

    void nichtGesetzt_data()
    {
        QTest::addColumn<Ziel>("ziel");
        QTest::addColumn<QString>("smtpUrl");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QStringList>("an");
        QTest::newRow("ntfy") << Ziel::Ntfy << "" << "" << QStringList();
        QTest::newRow("webhook") << Ziel::Webhook << "" << "" << QStringList();
        QTest::newRow("mail without server") << Ziel::Mail << "" << "v@example.org" << QStringList{"a@example.org"};
        // Entries that are blank or empty do not count as recipients, so a list of two such
        // entries is treated like an empty one.
        QTest::newRow("mail without recipients") << Ziel::Mail << "smtp://127.0.0.1:1" << "v@example.org"
                                                 << QStringList{" ", ""};
        QTest::newRow("mail without sender") << Ziel::Mail << "smtp://127.0.0.1:1" << "" << QStringList{"a@example.org"};
    }
    void nichtGesetzt()
    {
        QFETCH(Ziel, ziel);
        QFETCH(QString, smtpUrl);
        QFETCH(QString, von);
        QFETCH(QStringList, an);
        CurlZusteller z;
        AlertEinstellungen e;
        e.smtpUrl = smtpUrl;
        e.mailFrom = von;
        e.mailTo = an;
        z.setzeEinstellungen(e);
        ZustellErgebnis r;
        ZUSTELLEN(z, ziel, ereignis(EreignisArt::AlarmRaised), r);
        QVERIFY(!r.ok);
        QVERIFY(r.endgueltig);
        // The mail rows that do name a server point to port 1. An answer of "not set" instead of a
        // connection error shows that the settings are checked before anything is sent. It still
        // comes through the event loop, as zustellen() demands.
        QCOMPARE(r.antwort, QStringLiteral("not set"));
    }

    // A server that takes the request and never answers: the time limit ends it, the caller's
    // event loop runs all the while, and another target's message is not held back.
    void schweigenderServer()
    {
        HttpTestServer still, bereit;
        QVERIFY(still.starte() && bereit.starte());
        still.setzeStatus(HttpTestServer::Schweigen);
        CurlZusteller z;
        z.setzeZeitlimits(2000, 600);
        AlertEinstellungen e;
        e.webhookUrl = still.url(WebhookPfad);
        e.ntfyUrl = bereit.url(Topic);
        z.setzeEinstellungen(e);
        QList<std::pair<Ziel, ZustellErgebnis>> antworten;
        // Two messages are under way at once here, so zustellen(), which waits for one answer,
        // does not fit. The list keeps the answers in the order of their arrival.
        connect(&z, &Zusteller::fertig, this, [&](quint64, Ziel ziel, const ZustellErgebnis &r) { antworten.append({ziel, r}); });
        int takte = 0;
        QTimer takt;
        // The timer fires only while this thread's event loop runs, so the ticks show that sending
        // does not block the caller.
        connect(&takt, &QTimer::timeout, this, [&] { ++takte; });
        takt.start(10);
        QElapsedTimer uhr;
        uhr.start();
        z.senden(1, Ziel::Webhook, ereignis(EreignisArt::AlarmRaised));
        // Waiting for the request to arrive makes sure that the first message is really hanging
        // when the second is sent.
        QTRY_COMPARE(still.anfragen().size(), 1);
        z.senden(2, Ziel::Ntfy, ereignis(EreignisArt::AlarmRaised));
        QTRY_COMPARE_WITH_TIMEOUT(antworten.size(), 2, 10000);
        // The message sent second is answered first, so it did not wait for the silent server.
        QCOMPARE(antworten[0].first, Ziel::Ntfy);
        QVERIFY(antworten[0].second.ok);
        const ZustellErgebnis &r = antworten[1].second;
        QVERIFY(!r.ok);
        QVERIFY(!r.endgueltig);
        QVERIFY2(r.antwort.contains(QStringLiteral("timed out"), Qt::CaseInsensitive), qPrintable(r.antwort));
        // The limit is 600 ms; 50 ms less are accepted to leave room for inexact timers. An
        // earlier answer would mean that something other than the limit ended the request.
        QVERIFY(uhr.elapsed() >= 550);
        // At 10 ms a tick, 600 ms make about 60 ticks. Asking for 10 leaves room for a busy
        // machine and still fails if the loop stood still.
        QVERIFY2(takte >= 10, qPrintable(QString::number(takte)));
    }

    // Going away with a message under way (30 s limit) neither waits for it nor answers it.
    void abbauWaehrendSendung()
    {
        HttpTestServer still;
        QVERIFY(still.starte());
        still.setzeStatus(HttpTestServer::Schweigen);
        // Held by a plain pointer because the moment of its destruction is what the test measures.
        auto *z = new CurlZusteller;
        AlertEinstellungen e;
        e.webhookUrl = still.url(WebhookPfad);
        z->setzeEinstellungen(e);
        int antworten = 0;
        connect(z, &Zusteller::fertig, this, [&] { ++antworten; });
        z->senden(1, Ziel::Webhook, ereignis(EreignisArt::AlarmRaised));
        // Without this wait the object might be deleted before the request has left, and the test
        // would not reach the case it is about.
        QTRY_COMPARE(still.anfragen().size(), 1);
        QElapsedTimer uhr;
        uhr.start();
        delete z;
        QVERIFY2(uhr.elapsed() < 5000, qPrintable(QString::number(uhr.elapsed())));
        // An answer that was emitted before the end and queued for this object would be delivered
        // now, so the count is taken only after this.
        QCoreApplication::processEvents();
        QCOMPARE(antworten, 0);
    }

    void mail_data()
    {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain smtp, no login") << "plain" << false << false;
        QTest::newRow("STARTTLS offered: taken without login") << "starttls" << false << true;
        QTest::newRow("STARTTLS and login") << "starttls" << true << true;
        QTest::newRow("smtps and login") << "smtps" << true << true;
    }
    void mail()
    {
        QFETCH(QString, listener);
        QFETCH(bool, login);
        QFETCH(bool, tls);
        if (!m_smtpFehlt.isEmpty())
            QSKIP(qPrintable(m_smtpFehlt));
        // The mail server and its record are shared by all mail tests, so the counts below hold
        // only if entries of earlier rows are gone.
        m_smtp.leeren();
        CurlZusteller z;
        z.setzeZeitlimits(5000, 10000);
        AlertEinstellungen e = mailEinstellungen(listener);
        if (!login)
            e.smtpUser = e.smtpPassword = QString();
        z.setzeEinstellungen(e);
        ZustellErgebnis r;
        ZUSTELLEN(z, Ziel::Mail, ereignis(EreignisArt::AlarmRaised), r);
        QVERIFY2(r.ok, qPrintable(r.antwort));
        // For mail the answer is the server's own last reply, where the HTTP targets report just
        // the status code.
        QCOMPARE(r.antwort, QStringLiteral("250 2.0.0 Ok: queued"));

        const QList<QJsonObject> nachrichten = m_smtp.eintraege(QStringLiteral("message"));
        QCOMPARE(nachrichten.size(), 1);
        const QJsonObject &n = nachrichten.first();
        QCOMPARE(n.value("listener").toString(), listener);
        // The envelope carries the bare address, although mailFrom is set with a display name
        // around it.
        QCOMPARE(n.value("from").toString(), QStringLiteral("velquor@example.org"));
        QCOMPARE(n.value("to").toArray(), QJsonArray{QStringLiteral("ops@example.org")});
        QCOMPARE(n.value("tls").toBool(), tls);
        QCOMPARE(n.value("authenticated").toBool(), login);
        QCOMPARE(n.value("user").toString(), login ? QLatin1String(SmtpTestServer::User) : QString());
        const QList<QJsonObject> logins = m_smtp.eintraege(QStringLiteral("auth"));
        QCOMPARE(logins.size(), login ? 1 : 0);
        // On the smtps listener TLS is there before the first command, so its name is enough and
        // the entry's own tls flag is not asked for. On starttls the flag must show that the login
        // came after the switch to TLS.
        if (login)
            QVERIFY(logins.first().value("tls").toBool() || listener == QLatin1String("smtps"));
    }

    void mailAbgelehnt_data()
    {
        QTest::addColumn<QString>("listener");
        QTest::addColumn<bool>("caFile");
        QTest::addColumn<QString>("passwort");
        QTest::addColumn<bool>("endgueltig");
        QTest::addColumn<int>("loginVersuche");
        QTest::addColumn<QString>("grund");
        const QString richtig = QLatin1String(SmtpTestServer::Password);
        // The server answers the login with 535. The same password would be refused again, so this
        // failure is final, and exactly one attempt is recorded.
        QTest::newRow("wrong password: for good") << "starttls" << true << "Falsch-Passwort-99" << true << 1 << "535";
        // Without the CA file the handshake fails before any login, hence 0 attempts. It is not
        // final, unlike the wrong password.
        QTest::newRow("STARTTLS certificate not trusted") << "starttls" << false << richtig << false << 0 << "certificate";
        QTest::newRow("smtps certificate not trusted") << "smtps" << false << richtig << false << 0 << "certificate";
        // This listener has no TLS, so the sender must stop before the login, although one is
        // offered. The 0 attempts show that the password did not leave.
        QTest::newRow("no login over plain text though offered") << "plain" << true << richtig << false << 0 << "TLS";
    }
    void mailAbgelehnt()
    {
        QFETCH(QString, listener);
        QFETCH(bool, caFile);
        QFETCH(QString, passwort);
        QFETCH(bool, endgueltig);
        QFETCH(int, loginVersuche);
        QFETCH(QString, grund);
        if (!m_smtpFehlt.isEmpty())
            QSKIP(qPrintable(m_smtpFehlt));
        m_smtp.leeren();
        CurlZusteller z;
        z.setzeZeitlimits(5000, 10000);
        AlertEinstellungen e = mailEinstellungen(listener);
        e.smtpPassword = passwort;
        if (!caFile)
            e.caFile.clear();
        z.setzeEinstellungen(e);
        ZustellErgebnis r;
        ZUSTELLEN(z, Ziel::Mail, ereignis(EreignisArt::AlarmRaised), r);
        QVERIFY(!r.ok);
        QCOMPARE(r.endgueltig, endgueltig);
        QVERIFY2(r.antwort.contains(grund, Qt::CaseInsensitive), qPrintable(r.antwort));
        // The wrong password is not among geheimnisse(), so the general checks would miss it; the
        // answer here and the log lines below are searched for it separately.
        QVERIFY(!r.antwort.contains(passwort));
        QCOMPARE(m_smtp.eintraege(QStringLiteral("message")).size(), 0);
        QCOMPARE(m_smtp.eintraege(QStringLiteral("auth")).size(), loginVersuche);
        for (const QString &zeile : logZeilen())
            QVERIFY2(!zeile.contains(passwort), qPrintable(zeile));
    }

    void mailNachricht_data()
    {
        QTest::addColumn<EreignisArt>("art");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("an");
        QTest::addColumn<QStringList>("umschlag");
        // The recipients cover spaces around an entry, a display name that needs encoding and a
        // quoted name with a comma, which must not split the entry in two. The expected envelope
        // holds bare addresses.
        QTest::newRow("alarm, umlauts, three recipients")
            << EreignisArt::AlarmRaised << QStringLiteral("Kühlraum Süd")
            << QStringList{"ops@example.org", QStringLiteral(" Bärbel Wärter <b@example.org> "), "\"Night, shift\" <n@example.org>"}
            << QStringList{"b@example.org", "n@example.org", "ops@example.org"};
        QTest::newRow("cleared, plain ASCII, one recipient")
            << EreignisArt::AlarmCleared << "Vorlauf" << QStringList{"ops@example.org"} << QStringList{"ops@example.org"};
    }
    void mailNachricht()
    {
        QFETCH(EreignisArt, art);
        QFETCH(QString, name);
        QFETCH(QStringList, an);
        QFETCH(QStringList, umschlag);
        if (!m_smtpFehlt.isEmpty())
            QSKIP(qPrintable(m_smtpFehlt));
        m_smtp.leeren();
        CurlZusteller z;
        AlertEinstellungen e = mailEinstellungen(QStringLiteral("plain"));
        e.smtpUser = e.smtpPassword = QString();
        e.mailTo = an;
        z.setzeEinstellungen(e);
        AlertEreignis ev = ereignis(art, name);
        // A line of its own that starts with a dot, an "=" and a text longer than a mail line.
        ev.detail = QStringLiteral("sensor=3, wired through the cellar ceiling\n.hidden behind the dot");
        ZustellErgebnis r;
        ZUSTELLEN(z, Ziel::Mail, ev, r);
        QVERIFY2(r.ok, qPrintable(r.antwort));

        const QList<QJsonObject> nachrichten = m_smtp.eintraege(QStringLiteral("message"));
        QCOMPARE(nachrichten.size(), 1);
        QStringList erhalten;
        for (const QJsonValue &v : nachrichten.first().value("to").toArray())
            erhalten << v.toString();
        // The order of the envelope recipients does not matter, so they are sorted. The umschlag
        // column must therefore be written in sorted order.
        erhalten.sort();
        QCOMPARE(erhalten, umschlag);
        // The server's record is JSON, so the raw mail is kept as Base64 there; line ends and
        // single bytes can be checked as they were received.
        const QByteArray roh = QByteArray::fromBase64(nachrichten.first().value("data").toString().toLatin1());
        QCOMPARE(roh.count('\n'), roh.count("\r\n")); // CRLF everywhere
        const Mail m = zerlegen(roh);
        // Long headers are folded over several lines. Once the line breaks are taken out, nothing
        // but printable ASCII may be left.
        QVERIFY2(druckbaresAscii(QByteArray(m.kopfRoh).replace("\r\n", "")), m.kopfRoh);
        // The split is at LF, so each piece still ends with its CR. The limit of 78 thus allows 77
        // visible characters.
        for (const QByteArray &zeile : roh.split('\n'))
            QVERIFY2(zeile.size() <= 78, zeile);

        QCOMPARE(kopfText(m.kopf.value("subject")), ev.titel());
        QCOMPARE(m.kopf.value("from"), QByteArray("Velquor <velquor@example.org>"));
        const QString zu = kopfText(m.kopf.value("to"));
        for (const QString &x : an)
            QVERIFY2(zu.contains(x.trimmed()), qPrintable(zu));
        const QDateTime datum = QDateTime::fromString(QString::fromLatin1(m.kopf.value("date")), Qt::RFC2822Date);
        QVERIFY2(datum.isValid(), m.kopf.value("date"));
        // The Date header is compared with the current time, so it has to be the time of sending
        // and not the event's fixed zeitMs. An hour of tolerance is enough to catch a wrong time
        // zone offset.
        QVERIFY(qAbs(datum.secsTo(QDateTime::currentDateTime())) < 3600);
        // One "@" with text on both sides, inside angle brackets and without spaces, is the form a
        // Message-ID must have.
        const QRegularExpression kennung(QStringLiteral("^<[^@<> ]+@[^@<> ]+>$"));
        QVERIFY2(kennung.match(QString::fromLatin1(m.kopf.value("message-id"))).hasMatch(), m.kopf.value("message-id"));
        QCOMPARE(m.kopf.value("mime-version"), QByteArray("1.0"));
        QCOMPARE(m.kopf.value("content-type"), QByteArray("text/plain; charset=UTF-8"));
        QCOMPARE(m.kopf.value("content-transfer-encoding"), QByteArray("quoted-printable"));
        // A missing header yields an empty value, so for events without high priority this checks
        // that the header is not there.
        QCOMPARE(m.kopf.value("x-priority"), ev.hohePrioritaet() ? QByteArray("1") : QByteArray());
        // The body is the event's text with CRLF line ends and one more at the close. Comparing it
        // whole also shows that the line starting with a dot survived SMTP, where a leading dot is
        // doubled on the way and has to be undone by the receiver.
        const QString text = QString(ev.text()).replace(u'\n', QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        QCOMPARE(QString::fromUtf8(quotedPrintableLesen(m.inhaltRoh)), text);
    }

private:
    // Gives the full settings, with login and CA file, for one listener; tests then take away or
    // replace what their case needs. Any name other than "plain" and "starttls" ends up at the
    // smtps address.
    AlertEinstellungen mailEinstellungen(const QString &listener) const
    {
        AlertEinstellungen e;
        e.smtpUrl = listener == QLatin1String("plain")      ? m_smtp.plainUrl()
                    : listener == QLatin1String("starttls") ? m_smtp.starttlsUrl()
                                                           : m_smtp.smtpsUrl();
        e.smtpUser = QLatin1String(SmtpTestServer::User);
        e.smtpPassword = QLatin1String(SmtpTestServer::Password);
        e.mailFrom = QStringLiteral("Velquor <velquor@example.org>");
        e.mailTo = {QStringLiteral("ops@example.org")};
        // The server's certificate is made known to the client here. mailAbgelehnt() clears this
        // entry to get the untrusted case.
        e.caFile = m_smtp.zertifikat();
        return e;
    }

    SmtpTestServer m_smtp;
    // Set once in initTestCase(); empty as long as the mail server can be used.
    QString m_smtpFehlt;
};

// Creates a QCoreApplication, so there is an event loop for the answers and timers but no need for
// a display. The moc include after it is required because a class with Q_OBJECT is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(TstZustellung)
#include "tst_zustellung.moc"
