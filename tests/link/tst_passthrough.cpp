// Pass-through server with real clients on loopback; the server takes a port from the system.

#include "link/logic/PassThroughServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace velquor;

// Each test and each row gets a freshly started server from init and adds its clients with
// neuerClient. Server and clients share one thread, so data moves only while the event loop runs,
// which is why most checks are QTRY macros.
class TestPassThrough : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void zweiClientsBekommenJedeZeileEinmal();
    void zeilenVomClient_data();
    void zeilenVomClient();
    void zeilenBeiderClientsKommenAn();
    void belegterPortSperrtBisZumReset();
    void erneutesAktivierenBehaeltClients();
    void deaktivierenTrenntAlle();
    void nichtLesenderClientWirdGetrennt();
    void riesigeZeileWirdVerworfen();
    void sendenUnterModalemFensterNichtVerschachtelt();
    void erreichbarkeit();

private:
    QTcpSocket *neuerClient();

    std::unique_ptr<PassThroughServer> form;
    // Owns the sockets; the raw pointers from neuerClient stay valid until cleanup, even when the
    // vector grows.
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    QStringList zeilen; // what the send switch received
};

void TestPassThrough::init()
{
    // One test object serves all tests, so lines from the previous one have to go.
    zeilen.clear();
    form = std::make_unique<PassThroughServer>();
    // Port 0 lets the system choose a free port; serverPort tells the clients which one it is.
    form->setPort(0);
    form->setZeilenZiel([this](const QString &z) { zeilen << z; });
    form->serverStarten();
    if (!form->aktiv())
        QSKIP("cannot listen on 127.0.0.1");
}

void TestPassThrough::cleanup()
{
    clients.clear();
    form.reset();
}

// Returns null on failure, which callers check with QVERIFY. A connected socket only means that
// the system accepted the connection; the server counts the client later in its own event
// handling. Without the wait for that count, a line sent right away could miss the new client.
QTcpSocket *TestPassThrough::neuerClient()
{
    const int vorher = form->clientAnzahl();
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, form->serverPort());
    if (!s->waitForConnected(5000) || !QTest::qWaitFor([&] { return form->clientAnzahl() == vorher + 1; }))
        return nullptr;
    clients.push_back(std::move(s));
    return clients.back().get();
}

void TestPassThrough::zweiClientsBekommenJedeZeileEinmal()
{
    QTcpSocket *a = neuerClient();
    QTcpSocket *b = neuerClient();
    QVERIFY(a && b);

    form->anClientsSenden(QStringLiteral("1_OWD3_2|2350"));
    form->anClientsSenden(QStringLiteral("1_OWD4|12"));
    const QByteArray erwartet = "1_OWD3_2|2350\r\n1_OWD4|12\r\n";
    QByteArray beiA, beiB;
    // Data may arrive in pieces, so each retry appends to what was read before. The size test uses
    // >= so that a line sent twice ends the wait and then fails the exact compare.
    QTRY_VERIFY((beiA += a->readAll()).size() >= erwartet.size() && (beiB += b->readAll()).size() >= erwartet.size());
    QCOMPARE(beiA, erwartet);
    QCOMPARE(beiB, erwartet);
}

void TestPassThrough::zeilenVomClient_data()
{
    QTest::addColumn<QByteArray>("daten");
    QTest::addColumn<QStringList>("erwartet");

    QTest::newRow("CR LF ending") << QByteArray("get,sys,info\r\n") << QStringList{"get,sys,info"};
    QTest::newRow("LF ending") << QByteArray("get,sys,info\n") << QStringList{"get,sys,info"};
    QTest::newRow("several lines in one piece")
        << QByteArray("get,sys,info\r\nget,owb,listall2\nset,sys,contno,3\r\n")
        << QStringList{"get,sys,info", "get,owb,listall2", "set,sys,contno,3"};
    // "get,sy" has no LF yet, so it must not be passed on as a line.
    QTest::newRow("unterminated rest waits for its LF") << QByteArray("get,sys,info\r\nget,sy") << QStringList{"get,sys,info"};
    QTest::newRow("only the CR before LF is removed") << QByteArray("a\rb\r\n") << QStringList{"a\rb"};
}

void TestPassThrough::zeilenVomClient()
{
    QFETCH(QByteArray, daten);
    QFETCH(QStringList, erwartet);
    QTcpSocket *a = neuerClient();
    QVERIFY(a);
    a->write(daten);
    QTRY_COMPARE(zeilen.size(), erwartet.size());
    // Gives a surplus line the chance to arrive before the list is compared.
    QCoreApplication::processEvents();
    QCOMPARE(zeilen, erwartet);
}

void TestPassThrough::zeilenBeiderClientsKommenAn()
{
    QTcpSocket *a = neuerClient();
    QTcpSocket *b = neuerClient();
    QVERIFY(a && b);
    a->write("get,sys,info\r\n");
    b->write("get,owb,listall2\n");
    QTRY_COMPARE(zeilen.size(), 2);
    // The order between two sockets isn't fixed, so the lines are sorted before the compare.
    std::sort(zeilen.begin(), zeilen.end());
    QCOMPARE(zeilen, (QStringList{"get,owb,listall2", "get,sys,info"}));
}

void TestPassThrough::belegterPortSperrtBisZumReset()
{
    auto blockierer = std::make_unique<QTcpServer>();
    QVERIFY(blockierer->listen(QHostAddress::LocalHost, 0));
    // A separate server is used because the one from init is already listening.
    PassThroughServer f;
    f.setPort(blockierer->serverPort());

    f.serverStarten();
    QVERIFY(f.ServerStartFehler());
    QVERIFY(!f.aktiv());
    f.anClientsSenden(QStringLiteral("1_OWD1|5")); // off: no effect

    blockierer.reset(); // port free again, but nothing is tried until the reset
    // The port is free now, so an actual attempt would succeed; staying off shows that the earlier
    // error blocks the start.
    f.serverStarten();
    QVERIFY(!f.aktiv());

    f.ServerStartFehlerZuruecksetzen();
    f.serverStarten();
    QVERIFY(f.aktiv());
    QVERIFY(!f.ServerStartFehler());
}

void TestPassThrough::erneutesAktivierenBehaeltClients()
{
    QTcpSocket *a = neuerClient();
    QTcpSocket *b = neuerClient();
    QVERIFY(a && b);
    const quint16 port = form->serverPort();

    form->serverStarten();
    form->serverStarten();
    // With port 0 a new listen would most likely get another port, so the same number shows that
    // the running server was left alone.
    QCOMPARE(form->serverPort(), port);
    QCOMPARE(form->clientAnzahl(), 2);
    form->anClientsSenden(QStringLiteral("x"));
    QByteArray beiA, beiB;
    // "x" plus CR LF makes 3 bytes per client.
    QTRY_VERIFY((beiA += a->readAll()).size() >= 3 && (beiB += b->readAll()).size() >= 3);
    QCOMPARE(beiA + beiB, QByteArray("x\r\nx\r\n"));
}

void TestPassThrough::deaktivierenTrenntAlle()
{
    QTcpSocket *a = neuerClient();
    QTcpSocket *b = neuerClient();
    QVERIFY(a && b);
    const quint16 port = form->serverPort();

    form->serverStoppen();
    QVERIFY(!form->aktiv());
    // Checked without waiting: the list has to be empty when serverStoppen returns. The clients
    // notice the close only through the event loop.
    QCOMPARE(form->clientAnzahl(), 0);
    QTRY_COMPARE(a->state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(b->state(), QAbstractSocket::UnconnectedState);

    QTcpSocket c;
    c.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!c.waitForConnected(5000));
}

// One client stops reading: once 1 MiB waits unsent for it, it is dropped; the program neither
// blocks nor buffers on, and the reading client keeps getting every line.
void TestPassThrough::nichtLesenderClientWirdGetrennt()
{
    QTcpSocket *stumm = neuerClient();
    QTcpSocket *leser = neuerClient();
    QVERIFY(stumm && leser);
    stumm->setReadBufferSize(4096); // Qt stops reading, the network buffers fill up
    qint64 gelesen = 0;
    // Counts bytes instead of keeping them, since many lines of 64 KiB pass through here.
    connect(leser, &QTcpSocket::readyRead, this, [&] { gelesen += leser->readAll().size(); });

    const QString zeile(64 * 1024, u'v');
    // 65536 characters plus CR LF make 65538 bytes on the wire.
    const qint64 proZeile = zeile.size() + 2;
    int gesendet = 0;
    // The limit of 2000 lines, about 131 MB, ends the loop if the silent client is never dropped.
    while (form->clientAnzahl() == 2 && gesendet < 2000) {
        form->anClientsSenden(zeile);
        ++gesendet;
        QCoreApplication::processEvents();
    }
    QCOMPARE(form->clientAnzahl(), 1);
    // Guards against dropping the client too early: more than the permitted backlog must have been
    // sent. For 1 MiB, 1048576 bytes, that takes at least 16 lines, as 16 * 65538 = 1048608.
    QVERIFY2(qint64(gesendet) * proZeile > PassThroughServer::MaxUnversendet, qPrintable(QString::number(gesendet)));

    form->anClientsSenden(QStringLiteral("danach"));
    // The 8 is "danach" with CR LF. The exact total shows that the reading client lost nothing and
    // got nothing twice.
    QTRY_COMPARE_WITH_TIMEOUT(gelesen, qint64(gesendet) * proZeile + 8, 10000);
    QCOMPARE(leser->state(), QAbstractSocket::ConnectedState);
}

// A megabyte without LF (binary as well as text) must not pile up; the line after it works.
void TestPassThrough::riesigeZeileWirdVerworfen()
{
    QTcpSocket *a = neuerClient();
    QVERIFY(a);
    QByteArray muell(1 << 20, 'x');
    // Every third byte gets a varying value. An LF would end the line early, so it becomes 0: at i
    // = 522, for example, 522 % 256 is 10.
    for (int i = 0; i < muell.size(); i += 3)
        muell[i] = char(i % 256 == '\n' ? 0 : i % 256);
    a->write(muell);
    // The leading LF ends the oversized line, so the command behind it starts clean.
    a->write("\nget,sys,info\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(zeilen.size(), 1, 10000);
    QCoreApplication::processEvents();
    QCOMPARE(zeilen, QStringList{"get,sys,info"});

    a->write("get,owb,listall2\r\n");
    QTRY_COMPARE(zeilen, (QStringList{"get,sys,info", "get,owb,listall2"}));
}

// Sending a line may open a modal window whose event loop keeps reading clients; the next line
// must wait until the first one is done, not be sent from inside it.
void TestPassThrough::sendenUnterModalemFensterNichtVerschachtelt()
{
    QTcpSocket *a = neuerClient();
    QVERIFY(a);
    int tiefe = 0, maxTiefe = 0;
    bool zweiteGelesen = false;
    // Replaces the target set in init but still fills zeilen. tiefe counts the calls in progress;
    // a line delivered from inside another would raise it to 2.
    form->setZeilenZiel([&](const QString &z) {
        maxTiefe = std::max(maxTiefe, ++tiefe);
        zeilen << z;
        if (z == QLatin1String("erste")) {
            // Written from inside the handler, so "zweite" arrives while "erste" is still in
            // progress. A count of 1 in wartendeZeilen means that it was read and queued.
            a->write("zweite\r\n");
            // stands in for the modal window's event loop
            zweiteGelesen = QTest::qWaitFor([&] { return form->wartendeZeilen() == 1; }, 5000);
            // Another turn of the event loop, in which a nested delivery would show.
            QCoreApplication::processEvents();
        }
        --tiefe;
    });
    a->write("erste\r\n");
    QTRY_COMPARE(zeilen, (QStringList{"erste", "zweite"}));
    QVERIFY(zweiteGelesen); // it arrived while the first was still being sent
    QCOMPARE(maxTiefe, 1);
}

void TestPassThrough::erreichbarkeit()
{
    // Never started itself; it only probes the port on which the server from init listens.
    PassThroughServer pruefer;
    pruefer.setPort(form->serverPort());
    QCOMPARE(pruefer.verbindungTesten(), QStringLiteral("Verbindung möglich"));
    QVERIFY(pruefer.VerbindungUeberConfigtoolMoeglich());

    const quint16 port = form->serverPort();
    form->serverStoppen();
    QCOMPARE(pruefer.verbindungTesten(), QStringLiteral("Verbindung NICHT möglich"));
    // The label keeps the text of the last test.
    QCOMPARE(pruefer.Label1(), QStringLiteral("Verbindung NICHT möglich"));
    pruefer.setPort(port);
    QVERIFY(!pruefer.VerbindungUeberConfigtoolMoeglich());
}

QTEST_GUILESS_MAIN(TestPassThrough)
#include "tst_passthrough.moc"
