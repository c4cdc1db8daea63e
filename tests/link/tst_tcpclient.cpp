// TCP controller client against a fake controller on loopback. The controller listens on
// 127.0.0.2 so that the link counts as direct (not through the configuration tool).

#include "core/logic/OwdTabellen.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/TcpVerbindung.h"
#include "support/AufzeichnendeUmgebung.h"
#include "support/SkriptVerbindung.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace velquor;

namespace {

// The same address in two forms: listeners bind to the QHostAddress, while TcpConnect takes the
// text. Both must name the same host, or a test would listen in one place and connect to another.
const QHostAddress Direkt(QStringLiteral("127.0.0.2"));
const QString DirektHost = QStringLiteral("127.0.0.2");

// A port on which nothing listens (taken from the system, then released).
quint16 freierPort(const QHostAddress &adresse)
{
    QTcpServer s;
    // Port 0 lets the system pick a port. The listener dies on return, which closes the port
    // again, so a connection attempt to it is refused. A result of 0 means that listening failed.
    return s.listen(adresse, 0) ? s.serverPort() : 0;
}

} // namespace

// Each test drives the client as the main window would: TcpConnect for CONNECT, TcpSenden for a
// command, Timer1 as the periodic poll. The effects are read back from the tables in tab and from
// what umg recorded. QtTest calls init and cleanup around each test function and each data row, so
// no state passes from one case to the next.
class TestTcpClient : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void verbindenSetztStatusUndConnectTrennt();
    void zeilenErstNachEinerPause();
    void controllerOhnePause();
    void sendenSchneidetAuf256UndHaengtCrLfAn();
    void sendenOhneVerbindungBittetUmConnect();
    void controllerSchliesstMittenInDerZeile();
    void neueVerbindungBeginntOhneAltenRest();
    void configtoolAngebot_data();
    void configtoolAngebot();
    void zeitlimitBeiHaengendemVerbindungsaufbau();
    void connectWaehrendDesAufbausGibtAuf();
    void connectZweige_data();
    void connectZweige();
    void adressTexte_data();
    void adressTexte();
    void linkPruefung_data();
    void linkPruefung();

private:
    // Connects the client to the fake controller and returns the controller's end.
    QTcpSocket *verbinde();

    // Declared in the order of dependence: form is built on *tab and *umg, so both come before it
    // and would also be destroyed after it.
    std::unique_ptr<OwdTabellen> tab;
    std::unique_ptr<AufzeichnendeUmgebung> umg;
    std::unique_ptr<PassThroughServer> pruefer; // the real reachability test, pointed at the tool's port
    std::unique_ptr<TcpVerbindung> form;
    std::unique_ptr<QTcpServer> controller;
    std::unique_ptr<QTimer> takt; // stands in for the main timer
};

void TestTcpClient::init()
{
    tab = std::make_unique<OwdTabellen>();
    umg = std::make_unique<AufzeichnendeUmgebung>();
    // NO is the default answer, so a test that provokes the offer without choosing an answer ends
    // idle instead of starting a second connection.
    umg->antwort = Meldungsfenster::KnopfNo;
    pruefer = std::make_unique<PassThroughServer>();
    // The lambda looks up pruefer at the time of the call, so a port set later with setPort still
    // counts. It also means that pruefer must exist for as long as form can ask.
    umg->configtoolMoeglich = [this] { return pruefer->VerbindungUeberConfigtoolMoeglich(); };
    form = std::make_unique<TcpVerbindung>(*tab, *umg);
    umg->hoere(*form);
    controller = std::make_unique<QTcpServer>();
    // Leaving here skips the test before the timer exists; takt is then null, and resetting a null
    // pointer in cleanup does nothing.
    if (!controller->listen(Direkt, 0))
        QSKIP("cannot listen on 127.0.0.2");
    takt = std::make_unique<QTimer>();
    // Polls every 10 ms, but just while a test spins the event loop, as qWait and the QTRY macros
    // do. Blocking calls such as waitForNewConnection let no tick through.
    takt->setInterval(10);
    connect(takt.get(), &QTimer::timeout, form.get(), &TcpVerbindung::Timer1);
    takt->start();
}

// The timer goes first so that no tick can reach a client being torn down. The client goes before
// the controller, so the closing of the controller's sockets finds no live client, and before the
// objects it was built on.
void TestTcpClient::cleanup()
{
    takt.reset();
    form.reset();
    controller.reset();
    umg.reset();
    pruefer.reset();
    tab.reset();
}

// Waits for both ends: first the controller must see the connection, then the event loop runs
// until the client reports it too. Either wait gives up after 5 s and yields nullptr. The returned
// socket belongs to the controller, so callers must not delete it. The link must be down
// beforehand, because TcpConnect on a standing link closes it.
QTcpSocket *TestTcpClient::verbinde()
{
    form->TcpConnect(DirektHost, controller->serverPort());
    if (!controller->waitForNewConnection(5000))
        return nullptr;
    QTcpSocket *peer = controller->nextPendingConnection();
    return QTest::qWaitFor([this] { return form->TcpVerbunden(); }, 5000) ? peer : nullptr;
}

void TestTcpClient::verbindenSetztStatusUndConnectTrennt()
{
    // Both flags start with the opposite of the expected value; otherwise the checks below would
    // pass even if connecting never touched them.
    tab->OWD_Kanal_vorhanden[3][1] = true;
    tab->ConfigtoolVerbunden = true;
    QTcpSocket *peer = verbinde();
    QVERIFY(peer);

    QCOMPARE(form->host(), DirektHost);
    QCOMPARE(tab->ConfigtoolVerbunden, false);
    QCOMPARE(tab->AbfrageCountdown, 7);
    QCOMPARE(tab->OWD_Kanal_vorhanden[3][1], false); // Initialisierung ran
    QCOMPARE(umg->chartGeleert, 1);
    QCOMPARE(umg->framesGeloescht, 1);
    QCOMPARE(umg->serverStarts, 1);
    QVERIFY(umg->feldAktiv);
    QVERIFY(umg->busy);
    // The inner socket is found by its object name, so renaming it in the client breaks this and
    // the other tests that look it up.
    auto *client = form->findChild<QTcpSocket *>(QStringLiteral("IdTCPClient1"));
    QVERIFY(client);
    // A value of 1 means that small writes are sent at once instead of being collected
    // (TCP_NODELAY).
    QCOMPARE(client->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
    QVERIFY(umg->meldungen.isEmpty());

    // CONNECT again toggles the link off.
    form->TcpConnect(DirektHost, controller->serverPort());
    // Checked without waiting: the client's own state must change within the call. The
    // controller's end learns of it over the network, hence the retry on the next line.
    QVERIFY(!form->TcpVerbunden());
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QVERIFY(!umg->feldAktiv);
    QVERIFY(!umg->busy);
    QVERIFY(umg->serverStopps >= 1);
    QCOMPARE(tab->ConfigtoolVerbunden, false);
    QVERIFY(umg->meldungen.isEmpty());
}

void TestTcpClient::zeilenErstNachEinerPause()
{
    // The quiet time is far longer than the few milliseconds between the arrival and the manual
    // poll below, so that poll falls inside it.
    form->setRuhezeitMs(400);
    QTcpSocket *peer = verbinde();
    QVERIFY(peer);
    auto *client = form->findChild<QTcpSocket *>(QStringLiteral("IdTCPClient1"));
    // The spy is attached before the write so that the arrival signal cannot be missed.
    QSignalSpy angekommen(client, &QTcpSocket::readyRead);

    peer->write("1_OWD1|2350\r\n1_OWD2|1200\r\n");
    // Proves that the bytes have reached the client. Without this, the empty list after the poll
    // could simply mean that nothing had arrived yet.
    QVERIFY(angekommen.wait(5000));
    form->Timer1();
    QVERIFY(umg->zeilen.isEmpty()); // the controller has not paused yet

    QTRY_COMPARE(umg->zeilen, (QStringList{"1_OWD1|2350", "1_OWD2|1200"}));
}

// A controller that never pauses: its complete lines are still taken within a few ticks, and a
// line cut between two takes arrives whole.
void TestTcpClient::controllerOhnePause()
{
    QTcpSocket *peer = verbinde();
    QVERIFY(peer);
    QByteArray strom;
    QStringList erwartet;
    for (int i = 1; i <= 400; ++i) {
        // The channel number runs from 1 to 30 and starts over: i = 1 gives "1_OWD2|1", i = 29
        // gives channel 30, i = 30 gives channel 1. The value is i itself, so a lost, doubled or
        // swapped line shows up in the comparison.
        strom += "1_OWD" + QByteArray::number(i % 30 + 1) + "|" + QByteArray::number(i) + "\r\n";
        erwartet << QStringLiteral("1_OWD%1|%2").arg(i % 30 + 1).arg(i);
    }
    QElapsedTimer uhr;
    uhr.start();
    qsizetype pos = 0;
    bool waehrendDesStroms = false;
    while (pos < strom.size()) {
        // 7 bytes every 4 ms: lines are cut anywhere, and the controller is never quiet for 20 ms.
        peer->write(strom.mid(pos, 7));
        // The first line has 10 bytes with its CR LF, so the first write carries "1_OWD2|" and the
        // second "1", CR, LF and "1_OW", the start of the next line.
        pos += 7;
        QTest::qWait(4);
        // Remembers whether a line was taken before the stream ended. The final comparison alone
        // would also accept a client that delivers everything in the pause afterwards.
        waehrendDesStroms = waehrendDesStroms || !umg->zeilen.isEmpty();
    }
    QVERIFY2(waehrendDesStroms, "no line was taken while the controller kept sending");
    QTRY_COMPARE(umg->zeilen, erwartet);
}

void TestTcpClient::sendenSchneidetAuf256UndHaengtCrLfAn()
{
    QTcpSocket *peer = verbinde();
    QVERIFY(peer);
    // 260 characters: the cut at 256 keeps the 250 a's and "bcdefg" and drops "hijk". The CR LF is
    // added after the cut, so 258 bytes go out.
    const QString lang = QString(250, u'a') + QStringLiteral("bcdefghijk");
    form->TcpSenden(QStringLiteral("get,sys,info"));
    form->TcpSenden(lang);

    const QByteArray erwartet = "get,sys,info\r\n" + lang.left(256).toLatin1() + "\r\n";
    QByteArray erhalten;
    // TCP may deliver the bytes in several pieces, so each retry adds what has come. Waiting for
    // at least the expected size leaves surplus bytes to the exact comparison below.
    QTRY_VERIFY((erhalten += peer->readAll()).size() >= erwartet.size());
    QCOMPARE(erhalten, erwartet);
    QVERIFY(umg->meldungen.isEmpty());
}

void TestTcpClient::sendenOhneVerbindungBittetUmConnect()
{
    form->TcpSenden(QStringLiteral("get,sys,info"));
    // Checked straight after the call with no event loop in between, so TcpSenden must raise the
    // message itself.
    QCOMPARE(umg->meldungen, QStringList{"INFORMATION[1]:PLEASE CONNECT TO CONTROLLER."});
    QCOMPARE(umg->knoepfe, QList<int>{1});
}

// The controller sends one line and half of the next, then closes: the complete line is still
// interpreted, the half one is not glued to the first line of the next connection.
void TestTcpClient::controllerSchliesstMittenInDerZeile()
{
    QTcpSocket *peer = verbinde();
    QVERIFY(peer);
    peer->write("1_OWD1|5\r\n1_OWD2|");
    // Qt still sends the pending bytes before it closes, so the client gets the data and the end
    // of the connection close together.
    peer->disconnectFromHost();

    // The line has to survive the close: it must be taken even though the controller is already
    // gone.
    QTRY_COMPARE(umg->zeilen, QStringList{"1_OWD1|5"});
    QTRY_VERIFY(!form->TcpVerbunden());
    QVERIFY(!umg->feldAktiv);
    QVERIFY(!umg->busy);
    QVERIFY(umg->serverStopps >= 1);

    QTcpSocket *peer2 = verbinde();
    QVERIFY(peer2);
    peer2->write("1_OWD3|7\r\n");
    // A kept remainder would show here as "1_OWD2|1_OWD3|7" instead of the clean second line.
    QTRY_COMPARE(umg->zeilen, (QStringList{"1_OWD1|5", "1_OWD3|7"}));
    QVERIFY(umg->meldungen.isEmpty());
}

// The user closes the link while half a line is buffered: the next link starts clean.
void TestTcpClient::neueVerbindungBeginntOhneAltenRest()
{
    takt->stop(); // poll by hand
    // With no quiet time to wait for, a single manual poll takes whatever has arrived.
    form->setRuhezeitMs(0);
    QTcpSocket *peer = verbinde();
    QVERIFY(peer);
    auto *client = form->findChild<QTcpSocket *>(QStringLiteral("IdTCPClient1"));
    QSignalSpy angekommen(client, &QTcpSocket::readyRead);
    peer->write("1_OWD2|");
    QVERIFY(angekommen.wait(5000));
    form->Timer1();
    // Makes sure that half a line really is buffered before the link is closed; otherwise the test
    // would prove nothing.
    QCOMPARE(form->empfang().TcpEmpfangspuffer(), QStringLiteral("1_OWD2|"));

    form->TcpConnect(DirektHost, controller->serverPort()); // CONNECT: off
    QTcpSocket *peer2 = verbinde();                         // CONNECT: on again
    QVERIFY(peer2);
    peer2->write("1_OWD3|7\r\n");
    // The comma expression polls once per retry and then looks at the result, in place of the
    // stopped timer.
    QTRY_VERIFY((form->Timer1(), !umg->zeilen.isEmpty()));
    QCOMPARE(umg->zeilen, QStringList{"1_OWD3|7"});
}

void TestTcpClient::configtoolAngebot_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("toolLauscht");
    QTest::addColumn<int>("antwort");
    QTest::addColumn<bool>("frage");

    // An answer of 0 stands in the rows where no question is expected, so it is never used there.
    QTest::newRow("nothing at the tool port: no question") << DirektHost << false << 0 << false;
    QTest::newRow("tool answers, NO: stays idle") << DirektHost << true << int(Meldungsfenster::KnopfNo) << true;
    QTest::newRow("tool answers, YES: link through the tool") << DirektHost << true << int(Meldungsfenster::KnopfYes) << true;
    QTest::newRow("failed link to 127.0.0.1 offers nothing") << QString("127.0.0.1") << true << 0 << false;
}

void TestTcpClient::configtoolAngebot()
{
    QFETCH(QString, host);
    QFETCH(bool, toolLauscht);
    QFETCH(int, antwort);
    QFETCH(bool, frage);

    QTcpServer tool;
    if (toolLauscht)
        QVERIFY(tool.listen(QHostAddress::LocalHost, 0));
    // Without a tool, the port is one where nothing listens, so the reachability test runs and
    // fails.
    const quint16 toolPort = toolLauscht ? tool.serverPort() : freierPort(QHostAddress::LocalHost);
    pruefer->setPort(toolPort);
    form->setConfigtoolPort(toolPort);
    umg->antwort = antwort;

    const quint16 totPort = freierPort(QHostAddress(host));
    QVERIFY(totPort != 0);
    // Nothing listens on this port, so the attempt fails and leads to the decision about the
    // offer.
    form->TcpConnect(host, totPort);
    QTRY_VERIFY(!form->verbindet());
    QCoreApplication::processEvents(); // the offer runs from the event loop

    QCOMPARE(umg->pruefungen, host == DirektHost ? 1 : 0);
    if (!frage) {
        QVERIFY(umg->meldungen.isEmpty());
        QVERIFY(!form->TcpVerbunden());
        return;
    }
    QCOMPARE(umg->meldungen.size(), 1);
    QCOMPARE(umg->meldungen[0],
             QStringLiteral("INFORMATION:Should the connection to the controller be\n\restablished via the Configtool?"));
    QCOMPARE(umg->knoepfe[0], 6);
    if (antwort == Meldungsfenster::KnopfNo) {
        QVERIFY(!form->verbindet());
        QVERIFY(!form->TcpVerbunden());
        QCOMPARE(umg->serverStarts, 0);
        return;
    }
    QTRY_VERIFY(form->TcpVerbunden());
    QCOMPARE(form->host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(form->port(), toolPort);
    QVERIFY(tab->ConfigtoolVerbunden);
    QCOMPARE(tab->AbfrageCountdown, 7);
    QCOMPARE(umg->serverStarts, 0); // no pass-through while the tool holds the controller
    QCOMPARE(umg->meldungen.size(), 1);
}

namespace {
// A listener whose accept queue is full: further connection attempts hang in the handshake.
struct HaengenderServer {
    QTcpServer server;
    // Declared after server, so the filling sockets are destroyed before the listener they are
    // connected to.
    std::vector<std::unique_ptr<QTcpSocket>> fueller;
    bool bereit = false;

    HaengenderServer()
    {
        // The backlog has to be set before listen, which is the call that passes it to the system.
        server.setListenBacklogSize(0);
        if (!server.listen(Direkt, 0))
            return;
        // Keeps Qt from taking connections out of the queue when the event loop runs, which would
        // make room for new ones.
        server.pauseAccepting();
        for (int i = 0; i < 2; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(Direkt, server.serverPort());
            fueller.push_back(std::move(s));
        }
        // Waits for the first socket alone, since the second may itself hang in the handshake. The
        // result is ignored: bereit says that the listener is up, while how many connections fit
        // in the queue is up to the system.
        fueller.front()->waitForConnected(2000);
        bereit = true;
    }
};
} // namespace

void TestTcpClient::zeitlimitBeiHaengendemVerbindungsaufbau()
{
    HaengenderServer haengt;
    if (!haengt.bereit)
        QSKIP("cannot listen on 127.0.0.2");
    // The tool must be reachable so that the failed attempt ends in an offer; its message is how
    // the test notices the time limit. The default answer NO then leaves the client idle.
    QTcpServer tool;
    QVERIFY(tool.listen(QHostAddress::LocalHost, 0));
    pruefer->setPort(tool.serverPort());
    form->setZeitlimitMs(300);

    QElapsedTimer uhr;
    uhr.start();
    form->TcpConnect(DirektHost, haengt.server.serverPort());
    QVERIFY(form->verbindet());
    QTRY_COMPARE_WITH_TIMEOUT(umg->meldungen.size(), 1, 5000);
    if (form->TcpVerbunden())
        QSKIP("the system accepted the connection despite the full queue");
    // Rules out an early failure such as a refusal: the message may come only after about the 300
    // ms limit. The 50 ms of slack allow for coarse timers.
    QVERIFY2(uhr.elapsed() >= 250, qPrintable(QString::number(uhr.elapsed())));
    QVERIFY(!form->verbindet());
    QVERIFY(umg->meldungen[0].startsWith(QStringLiteral("INFORMATION:")));
}

void TestTcpClient::connectWaehrendDesAufbausGibtAuf()
{
    HaengenderServer haengt;
    if (!haengt.bereit)
        QSKIP("cannot listen on 127.0.0.2");
    // A reachable tool would turn a wrongly made offer into a message, so the empty list at the
    // end really shows that giving up by hand offers nothing.
    QTcpServer tool;
    QVERIFY(tool.listen(QHostAddress::LocalHost, 0));
    pruefer->setPort(tool.serverPort());
    form->setZeitlimitMs(200);

    form->TcpConnect(DirektHost, haengt.server.serverPort());
    QVERIFY(form->verbindet());
    form->TcpConnect(DirektHost, haengt.server.serverPort()); // second CONNECT while it hangs
    QVERIFY(!form->verbindet());
    QVERIFY(!form->TcpVerbunden());
    QVERIFY(!umg->feldAktiv);
    auto *client = form->findChild<QTcpSocket *>(QStringLiteral("IdTCPClient1"));
    QCOMPARE(client->state(), QAbstractSocket::UnconnectedState);
    // The offer runs from the event loop, so a queued one gets its chance to appear before the
    // checks.
    QCoreApplication::processEvents();
    QVERIFY(umg->meldungen.isEmpty());
    QCOMPARE(umg->pruefungen, 0);
}

void TestTcpClient::connectZweige_data()
{
    QTest::addColumn<QString>("schnittstelle");
    QTest::addColumn<bool>("tcpRadio");
    QTest::addColumn<bool>("configtool");
    QTest::addColumn<bool>("seriell");
    QTest::addColumn<bool>("tcp");

    QTest::newRow("COM port: serial only") << "COM3" << true << false << true << false;
    // Going through the tool leads to TCP whatever entry is selected, even with tcpRadio false;
    // the last row shows the same for ETHERNET.
    QTest::newRow("COM port while through the tool: TCP only") << "COM3" << false << true << false << true;
    QTest::newRow("ETHERNET with TCP") << "ETHERNET" << true << false << false << true;
    QTest::newRow("ETHERNET without TCP: nothing") << "ETHERNET" << false << false << false << false;
    QTest::newRow("ETHERNET without TCP through the tool") << "ETHERNET" << false << true << false << true;
}

void TestTcpClient::connectZweige()
{
    QFETCH(QString, schnittstelle);
    QFETCH(bool, tcpRadio);
    QFETCH(bool, configtool);
    SkriptVerbindung tcpLink, serielleLink;
    const Verbindung *link = Linkwahl(&tcpLink, &serielleLink).zumVerbinden(schnittstelle, tcpRadio, configtool);
    // QTEST compares with the named column of the current row. The choice is judged by object
    // identity, and where nothing should be chosen the result must be neither of the two links.
    QTEST(link == &serielleLink, "seriell");
    QTEST(link == &tcpLink, "tcp");
}

// The address as typed in the controller window: every octet is a decimal number, leading zeros
// and all. A text that is no such address fails like an unreachable controller (the tool's
// route is offered).
void TestTcpClient::adressTexte_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ziel"); // empty: not an address

    QTest::newRow("zero-padded octet is decimal, not octal") << "127.000.000.010" << "127.0.0.10";
    QTest::newRow("padded 080 is no host name") << "127.0.0.080" << "127.0.0.80";
    QTest::newRow("padded 008") << "127.000.000.008" << "127.0.0.8";
    QTest::newRow("plain address") << DirektHost << DirektHost;
    QTest::newRow("octet above 255") << "127.0.0.256" << "";
    QTest::newRow("leading zeros beyond three digits") << "127.0.0.00000000000000000002" << "127.0.0.2";
    QTest::newRow("long run of digits") << "127.0.0.99999999999" << "";
    QTest::newRow("three octets") << "127.0.2" << "";
    QTest::newRow("five octets") << "127.0.0.2.1" << "";
    QTest::newRow("empty octet") << "127..0.2" << "";
    QTest::newRow("blank before the address") << " 127.0.0.2" << "";
    QTest::newRow("sign in an octet") << "127.0.0.+2" << "";
    QTest::newRow("host name") << "localhost" << "";
    QTest::newRow("empty text") << "" << "";
}

void TestTcpClient::adressTexte()
{
    QFETCH(QString, text);
    QFETCH(QString, ziel);
    QTcpServer tool;
    QVERIFY(tool.listen(QHostAddress::LocalHost, 0));
    pruefer->setPort(tool.serverPort());
    form->setConfigtoolPort(tool.serverPort());

    if (ziel.isEmpty()) {
        form->TcpConnect(text, controller->serverPort());
        QTRY_COMPARE(umg->meldungen.size(), 1);
        QVERIFY(umg->meldungen[0].startsWith(QStringLiteral("INFORMATION:")));
        QVERIFY(!form->verbindet());
        QVERIFY(!form->TcpVerbunden());
        QVERIFY(!controller->hasPendingConnections());
        return;
    }
    QTcpServer amZiel;
    if (!amZiel.listen(QHostAddress(ziel), 0))
        QSKIP("cannot listen on the target address");
    form->TcpConnect(text, amZiel.serverPort());
    QVERIFY(amZiel.waitForNewConnection(5000));
    QTRY_VERIFY(form->TcpVerbunden());
    QCOMPARE(form->host(), text); // shown and saved as typed
    QVERIFY(umg->meldungen.isEmpty());
}

// The periodic link check while ETHERNET is selected: connected, it keeps the communication
// settings locked and CONNECT green, and runs the pass-through server unless the link goes to
// 127.0.0.1 (the configuration tool's own server); not connected, it releases all of that.
void TestTcpClient::linkPruefung_data()
{
    QTest::addColumn<QString>("schnittstelle");
    QTest::addColumn<QString>("host"); // empty: not connected
    QTest::addColumn<int>("frei");     // -1: left alone
    QTest::addColumn<bool>("feldAktiv");
    QTest::addColumn<int>("starts");
    QTest::addColumn<int>("stopps");

    QTest::newRow("direct link: locked, green, pass-through started") << "ETHERNET" << DirektHost << 0 << true << 1 << 0;
    QTest::newRow("link to 127.0.0.1: locked, green, no pass-through") << "ETHERNET" << "127.0.0.1" << 0 << true << 0 << 0;
    QTest::newRow("no link: released, grey, pass-through stopped") << "ETHERNET" << "" << 1 << false << 0 << 1;
    // The TCP link is up here, yet with a COM port selected the check must change nothing: the
    // values stay as the test set them.
    QTest::newRow("COM port selected: nothing") << "COM3" << DirektHost << -1 << false << 0 << 0;
}

void TestTcpClient::linkPruefung()
{
    QFETCH(QString, schnittstelle);
    QFETCH(QString, host);
    QFETCH(int, frei);
    QFETCH(bool, feldAktiv);
    QFETCH(int, starts);
    QFETCH(int, stopps);

    QTcpServer ziel;
    // An empty host leaves the client unconnected, which is the case in which the check has to
    // release everything.
    if (!host.isEmpty()) {
        if (!ziel.listen(QHostAddress(host), 0))
            QSKIP("cannot listen on the link's address");
        form->TcpConnect(host, ziel.serverPort());
        QVERIFY(ziel.waitForNewConnection(5000));
        QTRY_VERIFY(form->TcpVerbunden());
    }
    // Only what the check itself does counts.
    umg->feldAktiv = false;
    // Connecting has already turned CONNECT green and may have started the server, so those
    // records are cleared. busy is set to true so that hiding it becomes visible even in the row
    // without a link.
    umg->busy = true;
    umg->serverStarts = umg->serverStopps = 0;

    // The check acts only while the selected entry names the TCP link.
    form->TcpAbfrage(Linkwahl(form.get(), nullptr).gewaehlt(schnittstelle) == form.get());
    QCOMPARE(umg->kommunikationFrei, frei);
    QCOMPARE(umg->feldAktiv, feldAktiv);
    QCOMPARE(umg->serverStarts, starts);
    QCOMPARE(umg->serverStopps, stopps);
    QCOMPARE(umg->busy, frei != 1); // hidden only by the check that found no link
}

// A QCoreApplication is enough, since the sockets and the timer need an event loop but no window.
QTEST_GUILESS_MAIN(TestTcpClient)
#include "tst_tcpclient.moc"
