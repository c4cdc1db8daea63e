// The parts of a request the web view reads itself, the start rules of [Web] and the login's
// waiting times, without a server.
#include "web/logic/WebAnfrage.h"
#include "web/logic/WebEinstellungen.h"
#include "web/logic/WebZugang.h"
#include "core/logic/IniDatei.h"

#include <QtTest>

using namespace velquor::web;

namespace {
// Handed to the parser as the current time, so the default range does not depend on the day of the
// run. One day less is 2 January, two days less is 1 January.
constexpr qint64 Jetzt = 1798934400000; // 2027-01-03T00:00:00Z
}

// The functions are called directly with texts, and the current time is passed in as a number or a
// callable, so no test waits or opens a port. Most tests are tables: a _data method supplies rows
// for the method of the same name. In refused rows the remaining columns are only fillers that are
// not compared.
class TstWebAnfrage : public QObject {
    Q_OBJECT

private slots:
    void historie_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("von");
        QTest::addColumn<qint64>("bis");
        QTest::addColumn<bool>("csv");
        const qint64 tag = 24LL * 3600 * 1000;
        // Without from and to, the range is the 24 hours before Jetzt. Channel 0 is valid, unlike
        // OWD 0 further down.
        QTest::newRow("the last day by default") << "owd=1&channel=0" << true << Jetzt - tag << Jetzt << false;
        // Also the upper limits: OWD 30 and channel 8 are accepted, 31 and 9 are refused below.
        QTest::newRow("from and to in UTC") << "owd=30&channel=8&from=2027-01-01T00:00:00Z&to=2027-01-02T00:00:00Z"
                                            << true << Jetzt - 2 * tag << Jetzt - tag << false;
        // The plus sign is percent-encoded and has to be decoded before the time is read. 01:00 at
        // +01:00 is midnight UTC, and a date without a time means the start of that day.
        QTest::newRow("an offset counts") << "owd=1&channel=1&from=2027-01-01T01:00:00%2B01:00&to=2027-01-02"
                                          << true << Jetzt - 2 * tag << Jetzt - tag << false;
        // Fractions of a second count: 1.5 s adds 1500 ms.
        QTest::newRow("no zone is UTC") << "owd=1&channel=1&from=2027-01-01T00:00:00&to=2027-01-01T00:00:01.5"
                                        << true << Jetzt - 2 * tag << Jetzt - 2 * tag + 1500 << false;
        QTest::newRow("csv") << "owd=1&channel=1&format=csv" << true << Jetzt - tag << Jetzt << true;
        QTest::newRow("owd 0") << "owd=0&channel=1" << false << 0LL << 0LL << false;
        QTest::newRow("owd 31") << "owd=31&channel=1" << false << 0LL << 0LL << false;
        // The whole value must be a number; reading just the leading 1 would accept a mistyped
        // request.
        QTest::newRow("owd not a number") << "owd=1x&channel=1" << false << 0LL << 0LL << false;
        QTest::newRow("no channel") << "owd=1" << false << 0LL << 0LL << false;
        QTest::newRow("channel 9") << "owd=1&channel=9" << false << 0LL << 0LL << false;
        QTest::newRow("time not ISO") << "owd=1&channel=1&from=yesterday" << false << 0LL << 0LL << false;
        QTest::newRow("from after to") << "owd=1&channel=1&from=2027-01-02&to=2027-01-01" << false << 0LL << 0LL << false;
        // The end is not part of a usable range if it equals the start, so an empty range is
        // refused like a reversed one.
        QTest::newRow("from equal to") << "owd=1&channel=1&from=2027-01-01&to=2027-01-01" << false << 0LL << 0LL << false;
        // These two dates are 730 days apart.
        QTest::newRow("over 400 days") << "owd=1&channel=1&from=2025-01-01&to=2027-01-01" << false << 0LL << 0LL << false;
        QTest::newRow("year 1970") << "owd=1&channel=1&from=1970-01-01" << false << 0LL << 0LL << false;
        QTest::newRow("unknown format") << "owd=1&channel=1&format=xml" << false << 0LL << 0LL << false;
    }
    void historie()
    {
        QFETCH(QString, query);
        QMap<QString, QString> p;
        // Decodes the values as the parser expects them. If a key came twice, the map would keep
        // the last value.
        for (const auto &[k, v] : QUrlQuery(query).queryItems(QUrl::FullyDecoded))
            p.insert(k, v);
        QString fehler;
        QFETCH(bool, ok);
        QFETCH(qint64, von);
        QFETCH(qint64, bis);
        QFETCH(bool, csv);
        const std::optional<HistorieAnfrage> a = leseHistorieAnfrage(p, Jetzt, &fehler);
        QCOMPARE(a.has_value(), ok);
        // A refusal must give a reason. There is no range to compare then, so the row ends here.
        if (!a) {
            QVERIFY(!fehler.isEmpty());
            return;
        }
        QCOMPARE(a->vonMs, von);
        QCOMPARE(a->bisMs, bis);
        QCOMPARE(a->csv, csv);
    }

    // Only a path on this server is kept as the target after the login. Anything else becomes the
    // start page instead of an error.
    void ziel_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("ziel");
        QTest::newRow("a page") << "/alarms" << "/alarms";
        QTest::newRow("with its query") << "/channel?owd=1&channel=2" << "/channel?owd=1&channel=2";
        QTest::newRow("empty") << "" << "/";
        // Browsers read a target with two leading slashes as another host, so one leading slash is
        // not enough of a test.
        QTest::newRow("another host") << "//evil.example/" << "/";
        // Browsers treat a backslash like a slash here, which makes this the same case as the one
        // above.
        QTest::newRow("backslash host") << "/\\evil.example" << "/";
        QTest::newRow("a scheme") << "https://evil.example/" << "/";
        // In a redirect header the line break would end the line and begin a header of its own.
        QTest::newRow("a header in it") << "/x\r\nSet-Cookie: a=b" << "/";
        QTest::newRow("relative") << "alarms" << "/";
    }
    void ziel()
    {
        QFETCH(QString, next);
        QFETCH(QString, ziel);
        QCOMPARE(sicheresZiel(next), ziel);
    }

    void kopfzeilen()
    {
        // Blanks around the value are dropped, and the cookie is found between others.
        QCOMPARE(cookieWert("a=1; velquor_session=abc ; b=2", "velquor_session"), QString("abc"));
        // The name must match from its beginning; ending in the right name is not enough.
        QCOMPARE(cookieWert("xvelquor_session=abc", "velquor_session"), QString());
        QCOMPARE(cookieWert("", "velquor_session"), QString());
        // Only the first colon separates the user from the password, so "prom:geh:eim" gives
        // "geh:eim". The user name is not returned.
        QCOMPARE(basicPasswort("Basic " + QByteArray("prom:geh:eim").toBase64()), std::optional<QString>("geh:eim"));
        QCOMPARE(basicPasswort("Basic !!!"), std::nullopt);
        // Without a colon there is no password at all, which is told apart from an empty one.
        QCOMPARE(basicPasswort("Basic " + QByteArray("ohne-doppelpunkt").toBase64()), std::nullopt);
        QCOMPARE(basicPasswort("Bearer abc"), std::nullopt);
    }

    // An empty name means that the path is refused. Accepted is a plain file name directly below
    // /static/.
    void statischeNamen_data()
    {
        QTest::addColumn<QString>("pfad");
        QTest::addColumn<QString>("name");
        QTest::newRow("a file") << "/static/chart.js" << "chart.js";
        QTest::newRow("up a folder") << "/static/../VisuSetup.ini" << "";
        QTest::newRow("a folder in it") << "/static/a/b.js" << "";
        QTest::newRow("hidden") << "/static/.htaccess" << "";
        // The percent signs are not decoded to dots, and the name is refused as it stands.
        QTest::newRow("encoded") << "/static/%2e%2e" << "";
        QTest::newRow("not static") << "/etc/passwd" << "";
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("/static/\u00e4.js") << "";
    }
    void statischeNamen()
    {
        QFETCH(QString, pfad);
        QFETCH(QString, name);
        QCOMPARE(statischerName(pfad), name);
    }

    // Without a password only loopback addresses may be used. The host column is what the server
    // would then listen on.
    void start_data()
    {
        QTest::addColumn<QString>("listen");
        QTest::addColumn<QString>("passwort");
        QTest::addColumn<QString>("cert");
        QTest::addColumn<bool>("erlaubt");
        QTest::addColumn<QString>("host");
        QTest::newRow("loopback without password") << "127.0.0.1:8080" << "" << "" << true << "127.0.0.1";
        // The name is turned into the numeric address, and in the next row the brackets are taken
        // off.
        QTest::newRow("localhost") << "localhost:8080" << "" << "" << true << "127.0.0.1";
        QTest::newRow("IPv6 loopback") << "[::1]:8080" << "" << "" << true << "::1";
        QTest::newRow("every address without password") << "0.0.0.0:8080" << "" << "" << false << "";
        QTest::newRow("no address without password") << ":8080" << "" << "" << false << "";
        QTest::newRow("a LAN address without password") << "192.168.1.5:8080" << "" << "" << false << "";
        QTest::newRow("every address with password") << "0.0.0.0:8080" << "geheim" << "" << true << "0.0.0.0";
        QTest::newRow("no port") << "127.0.0.1" << "" << "" << false << "";
        // The highest TCP port is 65535.
        QTest::newRow("port too large") << "127.0.0.1:70000" << "" << "" << false << "";
        // A password is set here, so the refusal can come only from the host name.
        QTest::newRow("a host name") << "example.org:80" << "geheim" << "" << false << "";
        // Loopback needs no password, so what stops the start is the certificate without its key.
        QTest::newRow("only the certificate") << "127.0.0.1:8443" << "" << "c.pem" << false << "";
    }
    void start()
    {
        WebEinstellungen e;
        QFETCH(QString, listen);
        QFETCH(QString, passwort);
        QFETCH(QString, cert);
        QFETCH(bool, erlaubt);
        QFETCH(QString, host);
        e.listen = listen;
        e.password = passwort;
        e.certFile = cert;
        Lauschadresse a;
        const QString hindernis = startHindernis(e, &a);
        QCOMPARE(hindernis.isEmpty(), erlaubt);
        if (hindernis.isEmpty())
            QCOMPARE(a.host, host);
        // The reason may be printed or logged, so it must not contain the password.
        if (!e.password.isEmpty())
            QVERIFY(!hindernis.contains(e.password));
    }

    void passwortAusUmgebung()
    {
        // Left empty, so a password can come only from the environment.
        velquor::IniDatei ini;
        qputenv(WebEinstellungen::passwortVariable(), "aus-der-umgebung");
        WebEinstellungen e = WebEinstellungen::lese(ini);
        QCOMPARE(e.password, QString("aus-der-umgebung"));
        QVERIFY(e.passwortAusUmgebung);
        // A variable that is set but empty yields no password.
        qputenv(WebEinstellungen::passwortVariable(), "");
        e = WebEinstellungen::lese(ini);
        QVERIFY(e.password.isEmpty());
        // Removed again, because the environment belongs to the whole process and would reach
        // later tests.
        qunsetenv(WebEinstellungen::passwortVariable());
    }

    // A wrong password is answered later each time from the same address (0.25 s doubling up to
    // 4 s); the right one is taken at once however many wrong ones came before it, and opens a
    // session that ends with the logout.
    void anmeldungUndVerzoegerung()
    {
        // The clock is captured by reference: adding to uhr lets time pass for z without waiting.
        qint64 uhr = 0;
        WebZugang z(QStringLiteral("geheim"), [&] { return uhr; });
        QVERIFY(z.noetig());
        QList<qint64> verzoegerungen;
        // The delay is only returned, not slept. It doubles from 250 to 4000 ms with the fifth try
        // and stays there. The clock moves just 500 ms per round, so a try is counted even if the
        // previous delay is not over.
        for (int i = 0; i < 7; ++i) {
            const WebZugang::Versuch v = z.pruefeBasic("10.0.0.9", "falsch");
            QCOMPARE(v.ergebnis, WebZugang::Versuch::Falsch);
            verzoegerungen << v.verzoegerungMs;
            uhr += 500;
        }
        QCOMPARE(verzoegerungen, (QList<qint64>{250, 500, 1000, 2000, 4000, 4000, 4000}));
        WebZugang::Versuch v = z.anmelden("10.0.0.9", "geheim");
        QCOMPARE(v.ergebnis, WebZugang::Versuch::Angemeldet);
        QCOMPARE(v.sitzung.size(), size_t(64));
        QVERIFY(z.sitzungGueltig(v.sitzung));
        QCOMPARE(z.pruefeBasic("10.0.0.9", "geheim").ergebnis, WebZugang::Versuch::Angemeldet);
        // Another address starts at the beginning; a quiet address is forgotten.
        QCOMPARE(z.anmelden("10.0.0.8", "falsch").verzoegerungMs, 250);
        uhr += WebZugang::VergessenMs + 1;
        QCOMPARE(z.anmelden("10.0.0.9", "falsch").verzoegerungMs, 250);
        // Same length and different only at the end, so the comparison has to cover the whole
        // session text.
        std::string fast = v.sitzung; // one character off
        fast.back() = fast.back() == '0' ? '1' : '0';
        QVERIFY(!z.sitzungGueltig(fast));
        QVERIFY(!z.sitzungGueltig(""));
        z.abmelden(v.sitzung);
        QVERIFY(!z.sitzungGueltig(v.sitzung));
    }

    // Guesses spread over many addresses: past 60 a minute all of them wait the longest, the
    // right password still gets in, and the report comes once a minute with the count.
    void vieleAdressen()
    {
        qint64 uhr = 100000;
        WebZugang z(QStringLiteral("geheim"), [&] { return uhr; });
        QVERIFY(!z.bericht());
        z.pruefeBasic("10.0.1.1", "falsch");
        std::optional<WebZugang::Fehlerbericht> b = z.bericht();
        // The first failure is reported at once, and fetching the report uses it up, so the next
        // call gives nothing.
        QVERIFY(b);
        QCOMPARE(b->anzahl, 1);
        QVERIFY(!z.bericht());
        qint64 letzte = 0;
        // The 100 tries take 10 seconds, and each comes from a new address, so an address's own
        // count would keep the delay at its shortest. With the failure before the loop, i = 58 is
        // the 60th and still gets the short delay; the later ones run into the common limit.
        for (int i = 0; i < 100; ++i) {
            uhr += 100;
            letzte = z.pruefeBasic("10.0.2." + std::to_string(i), "falsch").verzoegerungMs;
            if (i < WebZugang::GlobaleFehlerProMinute - 1)
                QCOMPARE(letzte, WebZugang::ErsteVerzoegerungMs);
        }
        QCOMPARE(letzte, WebZugang::LaengsteVerzoegerungMs);
        // This address has failed once itself, and the common limit is exceeded, yet the right
        // password is accepted.
        QCOMPARE(z.pruefeBasic("10.0.2.7", "geheim").ergebnis, WebZugang::Versuch::Angemeldet);
        QVERIFY(!z.bericht()); // not yet a minute since the first report
        uhr += 60000;
        b = z.bericht();
        QVERIFY(b);
        // The failure before the loop was in the first report, so it is not counted again.
        QCOMPARE(b->anzahl, 100);
        QCOMPARE(b->adressen, 100);
        QCOMPARE(b->letzteAdresse, std::string("10.0.2.99"));
        // A quiet while later the rate has gone down again.
        uhr += 3 * 60000;
        QCOMPARE(z.pruefeBasic("10.0.3.1", "falsch").verzoegerungMs, WebZugang::ErsteVerzoegerungMs);
    }

    void ohnePasswortKeineAnmeldung()
    {
        // An empty password means that no login is needed. It must still not open a session, or an
        // empty input would count as correct.
        WebZugang z(QString(), [] { return 0; });
        QVERIFY(!z.noetig());
        QCOMPARE(z.anmelden("127.0.0.1", "").ergebnis, WebZugang::Versuch::Falsch);
    }
};

// Creates only a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TstWebAnfrage)
#include "tst_webanfrage.moc"
