// The ONLINE field driven by the real reachability probe against loopback: no host configured,
// a host that answers, a host that refuses. Each case runs the start-up probe (second slow job)
// and then a probe asked for by a click.

#include "core/logic/OnlineFeld.h"
#include "app/OnlineProbe.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

using namespace velquor;

using Aussehen = OnlineFeld::Aussehen;
Q_DECLARE_METATYPE(velquor::OnlineFeld::Aussehen)

namespace velquor {
char *toString(const OnlineFeld::Aussehen &a)
{
    return QTest::toString(QStringLiteral("%1, %2, %3 cursor")
                               .arg(a.text, a.aktiv ? QStringLiteral("green") : QStringLiteral("grey"),
                                    a.wartet ? QStringLiteral("busy") : QStringLiteral("hand")));
}
} // namespace velquor

class TestOnlineFeld : public QObject {
    Q_OBJECT
private slots:
    void zustaende_data();
    void zustaende();
    void rundreiseNullLaesstCheckStehen();
};

void TestOnlineFeld::zustaende_data()
{
    QTest::addColumn<QString>("fall");
    QTest::addColumn<Aussehen>("ergebnis");
    QTest::newRow("no host: grey ONLINE, nothing probed") << "ohne" << Aussehen{"ONLINE", false, false};
    QTest::newRow("host answers: green ONLINE") << "antwortet" << Aussehen{"ONLINE", true, false};
    QTest::newRow("host refuses: grey ONLINE") << "abgelehnt" << Aussehen{"ONLINE", false, false};
}

void TestOnlineFeld::zustaende()
{
    QFETCH(QString, fall);
    QFETCH(Aussehen, ergebnis);

    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    if (fall == QLatin1String("abgelehnt"))
        server.close(); // the port is free again: the connect is refused
    const QString host = fall == QLatin1String("ohne") ? QString() : QStringLiteral("127.0.0.1");

    OnlineFeld feld;
    OnlineProbe probe;
    connect(&probe, &OnlineProbe::ergebnis, &probe, [&](qint64 ms) { feld.ergebnis(ms); });
    QSignalSpy antworten(&probe, &OnlineProbe::ergebnis);
    // One slow job of the main timer, as the program runs it.
    auto langsamerJob = [&] {
        if (feld.Internetabfrage(!host.isEmpty()))
            probe.pruefe(host, port);
    };

    // After start: nothing on the first slow job, the probe on the second, none after that.
    QCOMPARE(feld.aussehen(), Aussehen{});
    langsamerJob();
    QVERIFY(!probe.laeuft());
    langsamerJob();
    QCOMPARE(probe.laeuft(), !host.isEmpty());
    QTRY_VERIFY(!probe.laeuft());
    QCOMPARE(feld.aussehen(), ergebnis);
    langsamerJob();
    QVERIFY(!probe.laeuft());

    // A click shows CHECK with the busy cursor until the next slow job's probe answers.
    feld.pruefungAnfordern();
    QCOMPARE(feld.aussehen(), (Aussehen{"CHECK", false, true}));
    langsamerJob();
    QTRY_VERIFY(!probe.laeuft());
    QCOMPARE(feld.aussehen(), ergebnis);
    QCOMPARE(antworten.size(), host.isEmpty() ? 0 : 2);
    if (!host.isEmpty())
        QCOMPARE(antworten.last().at(0).toLongLong() > 0, ergebnis.aktiv);
}

// An answer with a round-trip time of 0 cannot be told from none: the cursor returns, CHECK stays
// until the next probe.
void TestOnlineFeld::rundreiseNullLaesstCheckStehen()
{
    OnlineFeld feld;
    feld.pruefungAnfordern();
    QVERIFY(feld.Internetabfrage(true));
    feld.ergebnis(0);
    QCOMPARE(feld.aussehen(), (Aussehen{"CHECK", false, false}));
}

QTEST_GUILESS_MAIN(TestOnlineFeld)
#include "tst_onlinefeld.moc"
