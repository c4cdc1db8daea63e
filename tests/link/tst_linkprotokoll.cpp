// Every fault of the links that loses something leaves exactly one warning in the log: a line
// dropped by the framing, a pass-through client's overlong line, a value no single can hold, a
// command with no link to take it, a link the controller closed.

#include "core/logic/OwdTabellen.h"
#include "link/logic/BefehlsInterpreter.h"
#include "link/logic/ClientZeilen.h"
#include "link/logic/SerielleVerbindung.h"
#include "link/logic/TcpVerbindung.h"
#include "link/logic/TcpEmpfang.h"
#include "support/AufzeichnendeUmgebung.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace velquor;

// Counts warnings by combining two Qt Test calls: init turns every warning into a failure, and
// ignoreMessage lets one matching warning through. A missing warning fails the test as well as a
// second one.
class TstLinkProtokoll : public QObject {
    Q_OBJECT
private slots:
    // Qt drops the pattern when a test ends, so it is set again before each test and each row.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void eineWarnungJeVerlust_data();
    void eineWarnungJeVerlust();
    void verloreneTcpVerbindung();
};

// The table stores these as int, and the switch converts them back. The switch has no default, so
// a compiler can report a new value without a case.
enum Fall { TcpRestNachPausen, TcpRestBeimSchliessen, SeriellerRest, ClientZeileZuLang, WertZuGross, TcpOhneVerbindung, SeriellOhneVerbindung };

void TstLinkProtokoll::eineWarnungJeVerlust_data()
{
    QTest::addColumn<int>("fall");
    QTest::addColumn<QString>("warnung");

    // The dropped tail "1_OWD2|123456" has 7 + 6 = 13 characters; "1_OWD2|12" in the next two rows
    // has 9.
    QTest::newRow("TCP: tail without line end, six quiet polls") << int(TcpRestNachPausen) << "TCP: dropped 13 characters";
    QTest::newRow("TCP: tail cut by the closed connection") << int(TcpRestBeimSchliessen) << "TCP: dropped 9 characters";
    QTest::newRow("serial: tail without line end") << int(SeriellerRest) << "serial: dropped 9 characters";
    QTest::newRow("pass-through: client line too long") << int(ClientZeileZuLang) << "client line longer than 8 bytes";
    QTest::newRow("value beyond single range") << int(WertZuGross) << "value outside the single range";
    QTest::newRow("TCP send without a link") << int(TcpOhneVerbindung) << "command not sent: TCP";
    QTest::newRow("serial send without a link") << int(SeriellOhneVerbindung) << "command not sent: serial";
}

void TstLinkProtokoll::eineWarnungJeVerlust()
{
    QFETCH(int, fall);
    QFETCH(QString, warnung);
    // Has to be registered before the fault happens. The escaped text may match anywhere in the
    // message, so the rows hold only its telling part.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warnung)));

    OwdTabellen t;
    AufzeichnendeUmgebung u;
    switch (Fall(fall)) {
    case TcpRestNachPausen: {
        TcpEmpfang e;
        QStringList zeilen = e.verarbeite(QStringLiteral("1_OWD1|5\r\n1_OWD2|123456"));
        // Eight empty polls are two more than the six in the row's name, so a warning repeated on
        // later polls would fail the test.
        for (int i = 0; i < 8; ++i)
            zeilen += e.verarbeite(QString());
        QCOMPARE(zeilen, QStringList{"1_OWD1|5"});
        break;
    }
    case TcpRestBeimSchliessen: {
        TcpEmpfang e;
        // The complete line is held back while an unfinished tail follows it; abschliessen then
        // hands out the line and drops the tail.
        QVERIFY(e.verarbeite(QStringLiteral("1_OWD1|5\r\n1_OWD2|12")).isEmpty());
        QCOMPARE(e.abschliessen(), QStringList{"1_OWD1|5"});
        break;
    }
    case SeriellerRest: {
        SerielleVerbindung link(t, u);
        u.hoere(link);
        // The serial side needs no further poll: the same call delivers the complete line and
        // drops the tail.
        link.ProcEmpfangen(QStringLiteral("1_OWD1|5\r\n1_OWD2|12"));
        QCOMPARE(u.zeilen, QStringList{"1_OWD1|5"});
        break;
    }
    case ClientZeileZuLang: {
        // With a limit of 8 bytes the 13 characters before the first LF are dropped as one line,
        // and "ok" after it still gets through.
        ClientZeilen z(8);
        std::deque<QString> aus;
        z.nimm("0123456789abc\nok\n", aus);
        QCOMPARE(aus, std::deque<QString>{QStringLiteral("ok")});
        break;
    }
    case WertZuGross: {
        LeereUmgebung leer;
        BefehlsInterpreter ip(t, leer);
        t.VisuStatus = 1;
        // 1e39 is above the largest float, about 3.4e38. The value is refused, so the cell keeps
        // its 0 instead of becoming infinite.
        ip.BefehlAuswerten(QStringLiteral("_OWD3_1|1e39"));
        QCOMPARE(t.OWD_Kanal_Wert[3][1], 0.0f);
        break;
    }
    case TcpOhneVerbindung: {
        TcpVerbindung link(t, u);
        // The link was never opened, so the command is lost: one message goes to the environment,
        // besides the warning in the log.
        link.senden(QStringLiteral("get,sys,info"));
        QCOMPARE(u.meldungen.size(), 1);
        break;
    }
    case SeriellOhneVerbindung: {
        SerielleVerbindung link(t, u);
        link.senden(QStringLiteral("get,sys,info"));
        QCOMPARE(u.meldungen.size(), 1);
        break;
    }
    }
}

// The controller closes: one warning that the link was lost, and the link says so.
void TstLinkProtokoll::verloreneTcpVerbindung()
{
    QTcpServer controller;
    QVERIFY(controller.listen(QHostAddress::LocalHost, 0));
    OwdTabellen t;
    AufzeichnendeUmgebung u;
    TcpVerbindung link(t, u);
    QList<bool> getrennt;
    connect(&link, &Verbindung::getrennt, this, [&getrennt](bool verloren) { getrennt << verloren; });
    link.setZiel(QStringLiteral("127.0.0.1"), controller.serverPort());
    link.oeffnen();
    QVERIFY(controller.waitForNewConnection(5000));
    QTRY_VERIFY(link.verbunden());

    // Registered only after the link is up, so a warning while connecting would still fail the
    // test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("TCP link to 127\\.0\\.0\\.1 lost")));
    // Deleting the server's end closes the connection; the link learns of it through the event
    // loop, hence the waiting compare below.
    delete controller.nextPendingConnection();
    QTRY_COMPARE(getrennt, QList<bool>{true});

    // Closing it here is no loss: no warning.
    link.oeffnen();
    QVERIFY(controller.waitForNewConnection(5000));
    QTRY_VERIFY(link.verbunden());
    // The signal has to come before schliessen returns, as the next line doesn't wait. The one
    // permitted warning is used up, so another would fail here.
    link.schliessen();
    QCOMPARE(getrennt, (QList<bool>{true, false}));
}

QTEST_GUILESS_MAIN(TstLinkProtokoll)
#include "tst_linkprotokoll.moc"
