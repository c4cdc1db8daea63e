// A controller that never pauses: the receive poll takes at most MaxPuffer characters at once, so
// a block may end inside a line although the rest of that line is already on its way. No line may
// be lost or cut into pieces there.

#include "core/logic/OwdTabellen.h"
#include "link/logic/TcpVerbindung.h"
#include "link/logic/TcpEmpfang.h"
#include "support/AufzeichnendeUmgebung.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

using namespace velquor;

namespace {

// Value lines numbered from 1, about `zeichen` characters in all; the numbers make every line
// unique, so a lost, doubled or cut line shows.
QStringList nummerierteZeilen(qsizetype zeichen)
{
    QStringList zeilen;
    qsizetype summe = 0;
    for (int n = 1; summe < zeichen; ++n) {
        zeilen << QStringLiteral("1_OWD%1_%2|%3").arg(n % 30 + 1).arg(n % 8 + 1).arg(n);
        summe += zeilen.last().size() + 2;
    }
    return zeilen;
}

QByteArray block(const QStringList &zeilen)
{
    QByteArray b;
    for (const QString &z : zeilen)
        b += z.toLatin1() + "\r\n";
    return b;
}

} // namespace

class TestTcpLeselimit : public QObject {
    Q_OBJECT
private slots:
    void bloeckeAmLeselimit();
    void dauerstromUeberDenSocket();
};

// Slices of exactly MaxPuffer characters, one per poll and none quiet, as the poll takes them
// from a socket whose read buffer is full.
void TestTcpLeselimit::bloeckeAmLeselimit()
{
    const QStringList gesendet = nummerierteZeilen(TcpEmpfang::MaxPuffer * 7 / 2);
    const QString text = QString::fromLatin1(block(gesendet));

    TcpEmpfang e;
    QStringList erhalten;
    for (qsizetype ab = 0; ab < text.size(); ab += TcpEmpfang::MaxPuffer) {
        erhalten += e.verarbeite(text.mid(ab, TcpEmpfang::MaxPuffer));
        QVERIFY(e.TcpEmpfangspuffer().size() <= TcpEmpfang::MaxPuffer);
    }
    QCOMPARE(erhalten.size(), gesendet.size());
    QCOMPARE(erhalten, gesendet);
}

// The same through the client: several megabytes written at once, so the socket's read buffer
// fills while the controller is still sending.
void TestTcpLeselimit::dauerstromUeberDenSocket()
{
    OwdTabellen tab;
    AufzeichnendeUmgebung umg;
    TcpVerbindung form(tab, umg);
    umg.hoere(form);
    QTcpServer controller;
    if (!controller.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0))
        QSKIP("cannot listen on 127.0.0.2");
    QTimer takt;
    takt.setInterval(10);
    connect(&takt, &QTimer::timeout, &form, &TcpVerbindung::Timer1);
    takt.start();

    form.TcpConnect(QStringLiteral("127.0.0.2"), controller.serverPort());
    QVERIFY(controller.waitForNewConnection(5000));
    QTcpSocket *peer = controller.nextPendingConnection();
    QTRY_VERIFY(form.TcpVerbunden());

    const QStringList gesendet = nummerierteZeilen(TcpEmpfang::MaxPuffer * 3 + 12345);
    peer->write(block(gesendet));
    QTRY_VERIFY_WITH_TIMEOUT(!umg.zeilen.isEmpty() && umg.zeilen.last() == gesendet.last(), 30000);
    QCOMPARE(umg.zeilen.size(), gesendet.size());
    QCOMPARE(umg.zeilen, gesendet);
}

QTEST_GUILESS_MAIN(TestTcpLeselimit)
#include "tst_tcpleselimit.moc"
