// The web view's server on loopback under the attacks of a hostile network: endless headers, a
// flood of a chunked body, slow clients and half-open TLS handshakes with a real client beside
// them, wrong passwords from the address of the right one, pipelined requests, a foreign Host
// name. The server runs in this process, so its memory is read from /proc before and after.
#include "web/logic/WebServer.h"

#include "support/HttpAbruf.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <fstream>
#include <thread>

using namespace velquor::web;
using testhilfe::HttpAbruf;
using testhilfe::HttpAntwort;

namespace {

// The heap and stacks of this process (RssAnon), in KiB.
long anonKiB()
{
    std::ifstream f("/proc/self/status");
    std::string zeile;
    while (std::getline(f, zeile))
        if (zeile.rfind("RssAnon:", 0) == 0)
            return std::strtol(zeile.c_str() + 8, nullptr, 10);
    return -1;
}

// A raw TCP connection to the server from one of the loopback addresses.
class Roh {
public:
    explicit Roh(quint16 port, const char *von = "127.0.0.1")
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, von, &a.sin_addr);
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
            return;
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        a.sin_port = htons(port);
        m_verbunden = ::connect(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    ~Roh() { ::close(m_fd); }
    Roh(const Roh &) = delete;
    Roh &operator=(const Roh &) = delete;
    bool verbunden() const { return m_verbunden; }

    enum class Senden { Ok, Geschlossen, Steht };
    // Steht: the server takes nothing for `ms`.
    Senden sende(const QByteArray &d, int ms = 3000)
    {
        qsizetype weg = 0;
        while (weg < d.size()) {
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, ms) == 0)
                return Senden::Steht;
            const ssize_t n = ::send(m_fd, d.constData() + weg, size_t(d.size() - weg), MSG_NOSIGNAL);
            if (n <= 0)
                return Senden::Geschlossen;
            weg += n;
        }
        return Senden::Ok;
    }
    // What arrives within `ms` (less when the server closes first, or once `genug` says so);
    // *zu: it closed.
    QByteArray lese(int ms, bool *zu = nullptr, const std::function<bool(const QByteArray &)> &genug = {})
    {
        QByteArray aus;
        QElapsedTimer t;
        t.start();
        if (zu)
            *zu = false;
        while (t.elapsed() < ms) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, int(qMax<qint64>(1, ms - t.elapsed()))) <= 0)
                break;
            char puffer[65536];
            const ssize_t n = ::recv(m_fd, puffer, sizeof puffer, 0);
            if (n <= 0) {
                if (zu)
                    *zu = true;
                break;
            }
            aus.append(puffer, n);
            if (genug && genug(aus))
                break;
        }
        return aus;
    }
    QByteArray leseBis(const QByteArray &text, int ms)
    {
        return lese(ms, nullptr, [&](const QByteArray &a) { return a.contains(text); });
    }
    // Whether the server closes the connection within `ms` (reading what it sends meanwhile).
    bool schliesstBinnen(int ms)
    {
        bool zu = false;
        lese(ms, &zu);
        return zu;
    }

private:
    int m_fd = -1;
    bool m_verbunden = false;
};

struct Antwort {
    int status = 0;
    QByteArray kopf, inhalt;
};

// The answers in a byte stream, one after another (each with a Content-Length).
QList<Antwort> antworten(QByteArray roh)
{
    QList<Antwort> aus;
    for (;;) {
        const qsizetype ende = roh.indexOf("\r\n\r\n");
        if (!roh.startsWith("HTTP/1.") || ende < 0)
            return aus;
        Antwort a;
        a.status = roh.mid(9, 3).toInt();
        a.kopf = roh.left(ende);
        qsizetype laenge = 0;
        for (const QByteArray &z : a.kopf.split('\n'))
            if (z.toLower().startsWith("content-length:"))
                laenge = z.mid(15).trimmed().toLongLong();
        a.inhalt = roh.mid(ende + 4, laenge);
        aus << a;
        roh = roh.mid(ende + 4 + laenge);
    }
}

// The first `n` answers that arrive within `ms`.
QList<Antwort> leseAntworten(Roh &r, int n, int ms)
{
    const QByteArray roh = r.lese(ms, nullptr, [n](const QByteArray &a) { return antworten(a).size() >= n; });
    return antworten(roh);
}

QByteArray anfrage(const QByteArray &pfad, const QByteArray &mehr = {})
{
    return "GET " + pfad + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + mehr + "\r\n";
}

WebEinstellungen einstellungen(const QString &passwort = {})
{
    WebEinstellungen e;
    e.listen = QStringLiteral("127.0.0.1:0");
    e.password = passwort;
    return e;
}

} // namespace

class TstWebAngriffe : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

    std::unique_ptr<WebServer> starte(const WebEinstellungen &e, const WebGrenzen &g = {})
    {
        auto s = std::make_unique<WebServer>(e, WebServer::Quellen{}, g);
        auto l = std::make_shared<WebLage>();
        l->controller = QStringLiteral("987654");
        s->setzeLage(l);
        if (!s->starten(Lauschadresse{QStringLiteral("127.0.0.1"), 0, true}))
            qWarning() << s->fehler();
        return s;
    }
    static QString url(const WebServer &s, const QString &pfad, bool https = false)
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(https ? "https" : "http").arg(s.port()).arg(pfad);
    }

private slots:
    // Request line and headers up to 16 KiB and 100 headers are served; more are refused.
    void kopfGrenzen_data()
    {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("laenge");
        QTest::addColumn<int>("status");
        QTest::newRow("100 headers, 15 KiB") << 99 << 150 << 200;
        QTest::newRow("101 headers") << 100 << 10 << 431;
        QTest::newRow("17 KiB") << 10 << 1700 << 431;
    }
    void kopfGrenzen()
    {
        QFETCH(int, zeilen);
        QFETCH(int, laenge);
        QFETCH(int, status);
        auto s = starte(einstellungen());
        Roh r(quint16(s->port()));
        QByteArray mehr;
        for (int i = 0; i < zeilen; ++i)
            mehr += "X-" + QByteArray::number(i) + ": " + QByteArray(laenge, 'a') + "\r\n";
        QCOMPARE(r.sende(anfrage("/api/values", mehr)), Roh::Senden::Ok);
        const QList<Antwort> a = leseAntworten(r, 1, 5000);
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0].status, status);
    }

    // Endless headers on one connection: cut off after a few KiB, the memory stays.
    void kopfFlut()
    {
        auto s = starte(einstellungen());
        const long vorher = anonKiB();
        Roh r(quint16(s->port()));
        Roh::Senden ergebnis = r.sende("GET /api/values HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        const QByteArray zeile = "X-Flut: " + QByteArray(1000, 'a') + "\r\n";
        QByteArray block;
        while (block.size() < 64 * 1024)
            block += zeile;
        qint64 gesendet = 0;
        while (ergebnis == Roh::Senden::Ok && gesendet < 256LL * 1024 * 1024) {
            ergebnis = r.sende(block);
            gesendet += block.size();
        }
        const long nachher = anonKiB();
        qInfo("header flood: %lld KiB sent until the server %s; RssAnon %ld -> %ld KiB", gesendet / 1024,
              ergebnis == Roh::Senden::Geschlossen ? "closed" : "stopped reading", vorher, nachher);
        QVERIFY(ergebnis != Roh::Senden::Ok);
        QVERIFY(r.schliesstBinnen(5000));
        QVERIFY2(nachher - vorher < 16 * 1024, qPrintable(QString::number(nachher - vorher)));
        HttpAbruf hole;
        QCOMPARE(hole("GET", url(*s, "/api/values")).status, 200);
    }

    // A chunked body without end to the login: refused long before it ends, the memory stays.
    void chunkFlut()
    {
        auto s = starte(einstellungen(QStringLiteral("geheim")));
        const long vorher = anonKiB();
        Roh r(quint16(s->port()));
        Roh::Senden ergebnis = r.sende("POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                       "application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n");
        const QByteArray stueck = "8000\r\n" + QByteArray(0x8000, 'p') + "\r\n";
        QByteArray block;
        while (block.size() < 256 * 1024)
            block += stueck;
        qint64 gesendet = 0;
        while (ergebnis == Roh::Senden::Ok && gesendet < 512LL * 1024 * 1024) {
            ergebnis = r.sende(block);
            gesendet += block.size();
        }
        const long nachher = anonKiB();
        qInfo("chunked flood: %lld KiB sent until the server %s; RssAnon %ld -> %ld KiB", gesendet / 1024,
              ergebnis == Roh::Senden::Geschlossen ? "closed" : "stopped reading", vorher, nachher);
        QVERIFY(ergebnis != Roh::Senden::Ok);
        QVERIFY(r.schliesstBinnen(5000));
        QVERIFY2(nachher - vorher < 16 * 1024, qPrintable(QString::number(nachher - vorher)));
        // Somewhat too long, with its length said: read past and answered.
        Roh zweite(quint16(s->port()));
        QCOMPARE(zweite.sende("POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 20000\r\n\r\n" + QByteArray(20000, 'x')),
                 Roh::Senden::Ok);
        const QList<Antwort> a = leseAntworten(zweite, 1, 5000);
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0].status, 413);
    }

    // Slow clients from ten addresses (a byte now and then) and a real client beside them: the
    // real one is answered at once, the slow ones are closed when their time is up.
    void langsameKlienten_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("HTTP, a byte every 0.5 s") << false;
        QTest::newRow("HTTPS, half a handshake") << true;
    }
    void langsameKlienten()
    {
        QFETCH(bool, tls);
        WebEinstellungen e = einstellungen(QStringLiteral("geheim"));
        QList<QSslCertificate> ca;
        if (tls) {
            e.certFile = m_tmp.filePath("cert.pem");
            e.keyFile = m_tmp.filePath("key.pem");
            if (!QFile::exists(e.certFile)) {
                QProcess openssl;
                openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", e.keyFile, "-out",
                                          e.certFile, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                          "subjectAltName=IP:127.0.0.1"});
                QVERIFY(openssl.waitForFinished(30000));
                QCOMPARE(openssl.exitCode(), 0);
            }
            QFile f(e.certFile);
            QVERIFY(f.open(QIODevice::ReadOnly));
            ca = QSslCertificate::fromData(f.readAll());
        }
        WebGrenzen g;
        g.anfrageMs = 3000;
        auto s = starte(e, g);
        QVERIFY(s->laeuft());
        std::vector<std::unique_ptr<Roh>> langsam;
        for (int i = 0; i < 80; ++i) {
            const std::string von = "127.0.0." + std::to_string(2 + i % 10);
            langsam.push_back(std::make_unique<Roh>(quint16(s->port()), von.c_str()));
            QVERIFY(langsam.back()->verbunden());
            // Half a TLS ClientHello, or the start of a request line.
            langsam.back()->sende(tls ? QByteArray::fromHex("160301020001") : QByteArray("G"));
        }
        std::atomic<bool> fertig{false};
        std::thread tropfen([&] {
            const QByteArray zeichen = tls ? QByteArray("\x03", 1) : QByteArray("E");
            while (!fertig) {
                for (auto &r : langsam)
                    r->sende(zeichen, 10);
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        });
        const std::unique_ptr<void, std::function<void(void *)>> ende(&fertig, [&](void *) {
            fertig = true;
            tropfen.join();
        });
        HttpAbruf hole;
        hole.vertraue(ca);
        QElapsedTimer t;
        QList<qint64> zeiten;
        for (int i = 0; i < 4; ++i) {
            t.start();
            const HttpAntwort a =
                hole("GET", url(*s, "/api/values", tls), {{"Authorization", "Basic " + QByteArray("p:geheim").toBase64()}}, {}, 5000);
            zeiten << t.elapsed();
            QVERIFY2(a.status == 200, qPrintable(a.fehler));
        }
        qInfo() << "the real client's answers beside 80 slow ones (ms):" << zeiten;
        // Their time is up: every slow one is closed.
        t.start();
        int geschlossen = 0;
        for (auto &r : langsam)
            geschlossen += r->schliesstBinnen(qMax<int>(1, 8000 - int(t.elapsed())));
        qInfo() << geschlossen << "of 80 slow ones closed after" << t.elapsed() << "ms more";
        QCOMPARE(geschlossen, 80);
    }

    // One address sends wrong passwords (an old one on a phone) while Prometheus beside it
    // scrapes with the right one: the right one is never refused, the wrong ones come back late,
    // and the log has one line for them.
    void falscheUndRichtigePasswoerter()
    {
        auto s = starte(einstellungen(QStringLiteral("geheim")));
        static std::atomic<int> zeilen{0};
        zeilen = 0;
        const QtMessageHandler vorher = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            if (m.contains(QLatin1String("wrong web view password")))
                ++zeilen;
        });
        HttpAbruf hole;
        const QList<std::pair<QByteArray, QByteArray>> richtig{{"Authorization", "Basic " + QByteArray("p:geheim").toBase64()}},
            falsch{{"Authorization", "Basic " + QByteArray("p:alt").toBase64()}};
        const QList<std::pair<QByteArray, QByteArray>> formular{{"Content-Type", "application/x-www-form-urlencoded"}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(hole("GET", url(*s, "/metrics"), falsch).status, 401);
            QCOMPARE(hole("GET", url(*s, "/metrics"), richtig).status, 200);
            const HttpAntwort a = hole("POST", url(*s, "/login"), formular, "password=geheim");
            QCOMPARE(a.status, 303);
            QVERIFY(!a.header("Set-Cookie").isEmpty());
        }
        QTRY_COMPARE(zeilen.load(), 1);
        QTest::qWait(500);
        qInstallMessageHandler(vorher);
        QCOMPARE(zeilen.load(), 1);
    }

    // Requests sent at once on one connection are answered, each, in order.
    void pipelining_data()
    {
        QTest::addColumn<int>("anzahl");
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
        QTest::newRow("5") << 5;
    }
    void pipelining()
    {
        QFETCH(int, anzahl);
        auto s = starte(einstellungen());
        const QList<QByteArray> pfade{"/api/values", "/static/velquor.css", "/api/alarms", "/nichts", "/static/login.js"};
        QByteArray alle;
        for (int i = 0; i < anzahl; ++i)
            alle += anfrage(pfade[i]);
        Roh r(quint16(s->port()));
        QCOMPARE(r.sende(alle), Roh::Senden::Ok);
        const QList<Antwort> a = leseAntworten(r, anzahl, 5000);
        QCOMPARE(a.size(), anzahl);
        const QList<QByteArray> typen{"application/json", "text/css", "application/json", "text/plain", "javascript"};
        for (int i = 0; i < anzahl; ++i) {
            QCOMPARE(a[i].status, pfade[i] == "/nichts" ? 404 : 200);
            QVERIFY2(a[i].kopf.contains(typen[i]), a[i].kopf.constData());
        }
    }

    // Without a password only the names of this machine are answered (a page elsewhere cannot
    // read the values through a name of its own); with one the login decides.
    void fremderHost_data()
    {
        QTest::addColumn<QString>("passwort");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<int>("status");
        QTest::newRow("rebinding name") << QString() << QByteArray("evil.example:PORT") << 421;
        QTest::newRow("another address") << QString() << QByteArray("192.0.2.1") << 421;
        QTest::newRow("the listen address") << QString() << QByteArray("127.0.0.1:PORT") << 200;
        QTest::newRow("localhost") << QString() << QByteArray("LocalHost:PORT") << 200;
        QTest::newRow("the host name") << QString() << QByteArray(QSysInfo::machineHostName().toUtf8()) << 200;
        QTest::newRow("with a password") << QString("geheim") << QByteArray("evil.example") << 401;
    }
    void fremderHost()
    {
        QFETCH(QString, passwort);
        QFETCH(QByteArray, host);
        QFETCH(int, status);
        auto s = starte(einstellungen(passwort));
        Roh r(quint16(s->port()));
        host.replace("PORT", QByteArray::number(s->port()));
        QCOMPARE(r.sende("GET /api/values HTTP/1.1\r\nHost: " + host + "\r\n\r\n"), Roh::Senden::Ok);
        const QList<Antwort> a = leseAntworten(r, 1, 3000);
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0].status, status);
    }

    // Eight connections per address are served; more get 503, many more are closed at once.
    // An idle keep-alive connection is closed when its time is up.
    void verbindungenJeAdresse()
    {
        WebGrenzen g;
        g.ruheMs = 1000;
        auto s = starte(einstellungen(), g);
        std::vector<std::unique_ptr<Roh>> offen;
        for (int i = 0; i < 16; ++i)
            offen.push_back(std::make_unique<Roh>(quint16(s->port())));
        Roh siebzehnte(quint16(s->port()));
        QVERIFY(siebzehnte.schliesstBinnen(2000));
        QList<int> status;
        for (auto &r : offen) {
            r->sende(anfrage("/api/values"));
            const QList<Antwort> a = leseAntworten(*r, 1, 2000);
            status << (a.isEmpty() ? 0 : a[0].status);
        }
        QCOMPARE(status.count(200), 8);
        QCOMPARE(status.count(503), 8);
        // Another address is served beside them.
        Roh andere(quint16(s->port()), "127.0.0.2");
        andere.sende(anfrage("/api/values"));
        QCOMPARE(leseAntworten(andere, 1, 2000).value(0).status, 200);
        // The eight served ones idle: closed after a second.
        for (int i = 0; i < 16; ++i)
            if (status[i] == 200)
                QVERIFY(offen[size_t(i)]->schliesstBinnen(4000));
    }

    // Live streams are bounded: a new one beyond the bound closes the oldest.
    void liveStroeme()
    {
        WebGrenzen g;
        g.liveStroeme = 3;
        auto s = starte(einstellungen(), g);
        std::vector<std::unique_ptr<Roh>> stroeme;
        for (int i = 0; i < 4; ++i) {
            stroeme.push_back(std::make_unique<Roh>(quint16(s->port()), i < 2 ? "127.0.0.1" : "127.0.0.2"));
            stroeme.back()->sende(anfrage("/api/events"));
            QVERIFY(stroeme.back()->leseBis("event: values", 3000).contains("text/event-stream"));
        }
        QVERIFY(stroeme[0]->schliesstBinnen(3000));
        QCOMPARE(s->liveKunden(), 3);
        auto l = std::make_shared<WebLage>();
        l->controller = QStringLiteral("1234");
        s->setzeLage(l);
        for (size_t i = 1; i < 4; ++i)
            QVERIFY(stroeme[i]->leseBis("1234", 3000).contains("event: values"));
    }
};

QTEST_GUILESS_MAIN(TstWebAngriffe)
#include "tst_webangriffe.moc"
