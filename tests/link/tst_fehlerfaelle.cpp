// Faults on the controller side of the program: a controller that hangs up in the middle of a
// line and comes back, a line ended by LF alone, a serial device that vanishes while data flows,
// and a pass-through client that floods the program with lines.

#include "support/SocatPaar.h"

#include "core/logic/OwdTabellen.h"
#include "link/logic/SerielleVerbindung.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/TcpVerbindung.h"
#include "support/AufzeichnendeUmgebung.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <ctime>
#include <memory>

using namespace velquor;

namespace {

const QHostAddress Direkt(QStringLiteral("127.0.0.2"));

// CPU time of this process in milliseconds, all threads.
qint64 cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

class TstFehlerfaelle : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    void controllerLegtMittenInDerZeileAuf_data();
    void controllerLegtMittenInDerZeileAuf();
    void lfZeileVerklebtNichts_data();
    void lfZeileVerklebtNichts();
    void seriellesGeraetVerschwindetImDatenstrom_data();
    void seriellesGeraetVerschwindetImDatenstrom();
    void passThroughClientFlutet();
};

// The controller hangs up with half a line sent, either in the same packet as the close or after
// the poll already took the half line. The half line is never interpreted, CONNECT turns grey,
// and after CONNECT to the controller that came back the first line arrives clean.
void TstFehlerfaelle::controllerLegtMittenInDerZeileAuf_data()
{
    QTest::addColumn<bool>("restVorherAbgeholt");
    QTest::newRow("half line arrives with the close") << false;
    QTest::newRow("half line polled before the close") << true;
}

void TstFehlerfaelle::controllerLegtMittenInDerZeileAuf()
{
    QFETCH(bool, restVorherAbgeholt);
    OwdTabellen tab;
    AufzeichnendeUmgebung u;
    TcpVerbindung form(tab, u);
    u.hoere(form);
    form.setRuhezeitMs(0);
    QTcpServer controller;
    if (!controller.listen(Direkt, 0))
        QSKIP("cannot listen on 127.0.0.2");
    auto *client = form.findChild<QTcpSocket *>(QStringLiteral("IdTCPClient1"));
    QVERIFY(client);

    auto verbinde = [&]() -> QTcpSocket * {
        form.TcpConnect(Direkt.toString(), controller.serverPort());
        if (!controller.waitForNewConnection(5000))
            return nullptr;
        QTcpSocket *peer = controller.nextPendingConnection();
        return QTest::qWaitFor([&] { return form.TcpVerbunden(); }, 5000) ? peer : nullptr;
    };

    QTcpSocket *peer = verbinde();
    QVERIFY(peer);
    QCOMPARE(u.connectFeld, QList<bool>{true});
    if (restVorherAbgeholt) {
        peer->write("1_OWD1|5\r\n");
        QTRY_VERIFY((form.Timer1(), u.zeilen == QStringList{"1_OWD1|5"}));
        peer->write("1_OWD2|12");
        QTRY_VERIFY((form.Timer1(), form.empfang().TcpEmpfangspuffer() == QLatin1String("1_OWD2|12")));
    } else {
        peer->write("1_OWD1|5\r\n1_OWD2|12");
    }
    peer->disconnectFromHost();
    // The main timer keeps polling after the close.
    QTRY_VERIFY((form.Timer1(), !form.TcpVerbunden() && client->state() == QAbstractSocket::UnconnectedState));
    for (int i = 0; i < 10; ++i)
        form.Timer1();
    QCOMPARE(u.zeilen, QStringList{"1_OWD1|5"});
    QCOMPARE(u.connectFeld, (QList<bool>{true, false}));

    // The controller is back; the next CONNECT starts without the old half line.
    QTcpSocket *peer2 = verbinde();
    QVERIFY(peer2);
    QCOMPARE(u.connectFeld, (QList<bool>{true, false, true}));
    peer2->write("50\r\n1_OWD3|7\r\n");
    QTRY_VERIFY((form.Timer1(), u.zeilen.size() >= 3));
    QCOMPARE(u.zeilen, (QStringList{"1_OWD1|5", "50", "1_OWD3|7"}));
    QVERIFY(u.meldungen.isEmpty());
}

// A line ended by LF alone, then a proper line, in one block: the lost line never glues itself to
// the next one, neither in what is interpreted nor in what the pass-through clients get.
void TstFehlerfaelle::lfZeileVerklebtNichts_data()
{
    QTest::addColumn<bool>("seriell");
    QTest::newRow("TCP") << false;
    QTest::newRow("serial") << true;
}

void TstFehlerfaelle::lfZeileVerklebtNichts()
{
    QFETCH(bool, seriell);
    const QByteArray block = "1_OWD1|1111\n1_OWD2_2|2222\r\n";
    OwdTabellen tab;
    AufzeichnendeUmgebung u;
    PassThroughServer form18;
    form18.setPort(0);
    form18.serverStarten();
    if (!form18.aktiv())
        QSKIP("cannot listen on 127.0.0.1");
    u.durchreiche = &form18;
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, form18.serverPort());
    QVERIFY(client.waitForConnected(5000));
    QTRY_COMPARE(form18.clientAnzahl(), 1);

    if (seriell) {
        if (!SocatPaar::vorhanden())
            QSKIP("socat is not installed; it provides the pty pairs these tests use as serial devices");
        SocatPaar paar(m_tmp.path() + QStringLiteral("/lf-a"), m_tmp.path() + QStringLiteral("/lf-b"));
        QCOMPARE(paar.starten(), QString());
        SerielleVerbindung link(tab, u);
        u.hoere(link);
        quint32 jetzt = 0;
        link.setUhr([&] { return jetzt += 101; });
        ComZuordnung z;
        z.setze(3, paar.b);
        link.setZuordnung(z);
        link.RS232Open(QStringLiteral("COM3"));
        QVERIFY(link.CommOpened());
        QSerialPort controller;
        controller.setPortName(paar.a);
        QVERIFY(controller.open(QIODevice::ReadWrite));
        controller.write(block);
        controller.flush();
        QTRY_VERIFY((link.RS232Receive(QStringLiteral("COM3")), !u.zeilen.isEmpty()));
    } else {
        QTcpServer controller;
        if (!controller.listen(Direkt, 0))
            QSKIP("cannot listen on 127.0.0.2");
        TcpVerbindung form(tab, u);
        u.hoere(form);
        form.setRuhezeitMs(0);
        form.TcpConnect(Direkt.toString(), controller.serverPort());
        QVERIFY(controller.waitForNewConnection(5000));
        QTcpSocket *peer = controller.nextPendingConnection();
        QTRY_VERIFY(form.TcpVerbunden());
        peer->write(block);
        peer->flush();
        QTRY_VERIFY((form.Timer1(), !u.zeilen.isEmpty()));
    }
    QCOMPARE(u.zeilen, QStringList{"1_OWD2_2|2222"});
    QByteArray beimClient;
    QTRY_VERIFY((beimClient += client.readAll()).endsWith("\r\n"));
    QCOMPARE(beimClient, QByteArray("1_OWD2_2|2222\r\n"));
}

// The simulator streams values over a pty pair; the pair goes away under it. The link closes at
// the next poll under any COM name, nothing keeps the program busy afterwards, and once the pair
// is back CONNECT brings the values back.
void TstFehlerfaelle::seriellesGeraetVerschwindetImDatenstrom_data()
{
    QTest::addColumn<int>("nummer");
    QTest::addColumn<bool>("hart");
    QTest::newRow("COM4, socat ended") << 4 << false;
    QTest::newRow("COM4, socat killed") << 4 << true;
    QTest::newRow("COM1, socat killed") << 1 << true;
}

void TstFehlerfaelle::seriellesGeraetVerschwindetImDatenstrom()
{
    QFETCH(int, nummer);
    QFETCH(bool, hart);
    if (!SocatPaar::vorhanden())
        QSKIP("socat is not installed; it provides the pty pairs these tests use as serial devices");
    const QString basis = m_tmp.path() + QStringLiteral("/strom") + QString::number(nummer) + (hart ? "h" : "w");
    SocatPaar paar(basis + "-a", basis + "-b");
    QCOMPARE(paar.starten(), QString());

    OwdTabellen tab;
    AufzeichnendeUmgebung u;
    SerielleVerbindung link(tab, u);
    u.hoere(link);
    ComZuordnung z;
    z.setze(nummer, paar.b);
    link.setZuordnung(z);
    QTimer takt; // the main timer
    connect(&takt, &QTimer::timeout, &link, [&] { link.RS232Receive(QStringLiteral("COM")); });
    takt.start(50); // the link itself polls at most every 100 ms

    QProcess sim;
    auto starteSimulator = [&] {
        sim.start(QStringLiteral(VELQUOR_SIM_PATH), {"--serial", paar.a, "--interval", "0.3", "--seed", "3"});
        QByteArray aus;
        return sim.waitForStarted()
            && QTest::qWaitFor([&] { return (aus += sim.readAllStandardOutput()).contains('\n'); }, 10000)
            && aus.startsWith("SERIAL");
    };
    QVERIFY(starteSimulator());
    const QString name = ComZuordnung::name(nummer);
    link.RS232Open(name);
    QVERIFY(link.CommOpened());
    // Requests make the simulator answer; its value bursts flow on their own.
    link.RS232Send(QStringLiteral("get,sys,info"));
    QTRY_VERIFY_WITH_TIMEOUT(u.zeilen.size() >= 10, 10000);

    paar.beenden(hart);
    QTRY_VERIFY_WITH_TIMEOUT(!link.portOffen(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!link.CommOpened(), 3000);
    QCOMPARE(u.connectFeld.last(), false);

    // One second of main-timer ticks on the dead device costs next to nothing.
    const qint64 cpuVorher = cpuMs();
    QElapsedTimer uhr;
    uhr.start();
    QTest::qWait(1000);
    const qint64 cpu = cpuMs() - cpuVorher;
    qInfo("%lld ms CPU in %lld ms on the dead device", cpu, uhr.elapsed());
    QVERIFY2(cpu * 4 < uhr.elapsed(), qPrintable(QStringLiteral("%1 ms CPU in %2 ms").arg(cpu).arg(uhr.elapsed())));
    QVERIFY(!link.CommOpened());
    QTRY_COMPARE_WITH_TIMEOUT(sim.state(), QProcess::NotRunning, 5000); // lost its line as well

    // Back again: CONNECT and values flow.
    SocatPaar wieder(paar.a, paar.b);
    QCOMPARE(wieder.starten(), QString());
    QVERIFY(starteSimulator());
    link.RS232Open(name);
    QVERIFY(link.CommOpened());
    const qsizetype vorher = u.zeilen.size();
    link.RS232Send(QStringLiteral("get,sys,info"));
    QTRY_VERIFY_WITH_TIMEOUT(u.zeilen.size() >= vorher + 10, 10000);
    QVERIFY(u.zeilen.mid(vorher).join(QLatin1Char('\n')).contains(QLatin1String("_SERNO|")));
    wieder.beenden();
    sim.waitForFinished(3000);
}

// One pass-through client sends several megabytes of lines without a pause and one line far
// over the length cap. Its lines reach the controller whole and in order, the queue never holds
// more than its cap, the over-long line is dropped, and meanwhile the other client's command gets
// through and the controller's values still reach both clients.
void TstFehlerfaelle::passThroughClientFlutet()
{
    OwdTabellen tab;
    AufzeichnendeUmgebung u;
    TcpVerbindung form3(tab, u);
    u.hoere(form3);
    form3.setRuhezeitMs(0);
    PassThroughServer form18;
    form18.setPort(0);
    form18.serverStarten();
    QTcpServer controller;
    if (!form18.aktiv() || !controller.listen(Direkt, 0))
        QSKIP("cannot listen on loopback");
    u.durchreiche = &form18;

    std::size_t hoechsteWarteschlange = 0;
    int weitergereicht = 0, befehlGesendet = -1, befehlWeitergereicht = -1;
    form18.setZeilenZiel([&](const QString &zeile) {
        hoechsteWarteschlange = std::max(hoechsteWarteschlange, form18.wartendeZeilen());
        if (zeile == QLatin1String("get,sys,info"))
            befehlWeitergereicht = weitergereicht;
        else
            ++weitergereicht;
        form3.TcpSenden(zeile);
    });
    QTimer takt;
    connect(&takt, &QTimer::timeout, &form3, &TcpVerbindung::Timer1);
    takt.start(10);

    form3.TcpConnect(Direkt.toString(), controller.serverPort());
    QVERIFY(controller.waitForNewConnection(5000));
    QTcpSocket *ctrl = controller.nextPendingConnection();
    QTRY_VERIFY(form3.TcpVerbunden());
    QByteArray amController;
    connect(ctrl, &QTcpSocket::readyRead, this, [&] { amController += ctrl->readAll(); });

    auto verbinde = [&](QTcpSocket &s) {
        const int vorher = form18.clientAnzahl();
        s.connectToHost(QHostAddress::LocalHost, form18.serverPort());
        return s.waitForConnected(5000) && QTest::qWaitFor([&] { return form18.clientAnzahl() == vorher + 1; });
    };
    QTcpSocket flut, anderer;
    QVERIFY(verbinde(flut));
    QVERIFY(verbinde(anderer));
    QByteArray beiFlut, beiAnderem;
    connect(&flut, &QTcpSocket::readyRead, this, [&] { beiFlut += flut.readAll(); });
    connect(&anderer, &QTcpSocket::readyRead, this, [&] { beiAnderem += anderer.readAll(); });

    constexpr int Anzahl = 60000; // 60 bytes each: 3.6 MB
    QByteArray strom;
    strom.reserve(Anzahl * 60 + PassThroughServer::MaxZeile * 3);
    for (int i = 0; i < Anzahl; ++i) {
        if (i == Anzahl / 3)
            strom += QByteArray(PassThroughServer::MaxZeile * 2, 'L') + "\r\n"; // over the cap: dropped
        strom += "set,flut," + QByteArray::number(i).rightJustified(6, '0') + "," + QByteArray(39, 'x') + "\r\n";
    }
    flut.write(strom);

    // Once the flood is flowing, the other client sends a command.
    QTRY_VERIFY_WITH_TIMEOUT(weitergereicht > 100, 10000);
    befehlGesendet = weitergereicht;
    anderer.write("get,sys,info\r\n");
    anderer.flush();
    ctrl->write("1_OWD1|2350\r\n");

    QTRY_VERIFY_WITH_TIMEOUT(amController.contains("set,flut,0" + QByteArray::number(Anzahl - 1)), 60000);
    QTRY_VERIFY(beiFlut.contains("1_OWD1|2350\r\n") && beiAnderem.contains("1_OWD1|2350\r\n"));
    QCOMPARE(u.zeilen, QStringList{"1_OWD1|2350"});

    const QList<QByteArray> zeilen = amController.split('\n');
    int naechste = 0;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QByteArray &z = zeilen[i];
        if (z.isEmpty())
            continue;
        if (z == "get,sys,info\r")
            continue;
        const QByteArray erwartet = "set,flut," + QByteArray::number(naechste).rightJustified(6, '0') + ","
            + QByteArray(39, 'x') + "\r";
        QVERIFY2(z == erwartet, qPrintable("line " + QByteArray::number(i) + ": " + z.left(80)));
        ++naechste;
    }
    QCOMPARE(naechste, Anzahl);
    qInfo("%d lines in order, longest queue %zu, the other client's command after %d flood lines", naechste,
          hoechsteWarteschlange, befehlWeitergereicht - befehlGesendet);
    // The other client waited a few rounds of the queue, not for the whole flood.
    QVERIFY(befehlWeitergereicht >= 0);
    QVERIFY2(befehlWeitergereicht - befehlGesendet < 10 * int(PassThroughServer::MaxWartend),
             qPrintable(QStringLiteral("%1 flood lines went first").arg(befehlWeitergereicht - befehlGesendet)));
    QVERIFY(amController.contains("\nget,sys,info\r\n"));
    QVERIFY2(hoechsteWarteschlange <= PassThroughServer::MaxWartend, qPrintable(QString::number(hoechsteWarteschlange)));
    QCOMPARE(form18.clientAnzahl(), 2);
    QVERIFY(u.meldungen.isEmpty());
}

QTEST_GUILESS_MAIN(TstFehlerfaelle)
#include "tst_fehlerfaelle.moc"
