// Line framing of the TCP receive poll: hand-made blocks, one entry per poll.

#include "link/logic/TcpEmpfang.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace velquor;

class TestTcpEmpfang : public QObject {
    Q_OBJECT
private slots:
    void framing_data();
    void framing();
    void endloserBlockBleibtBegrenzt();
    void grosserBlockInLinearerZeit();
};

void TestTcpEmpfang::framing_data()
{
    QTest::addColumn<QStringList>("polls"); // text taken at each poll, "" for a quiet poll
    QTest::addColumn<QStringList>("zeilen");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<bool>("ende"); // the connection closes after the last poll

    const QStringList funfLeer{"", "", "", "", ""};

    QTest::newRow("two lines in one block give two calls")
        << QStringList{"1_OWD1|2350\r\n1_OWD2|1200\r\n"} << QStringList{"1_OWD1|2350", "1_OWD2|1200"}
        << QString() << false;
    QTest::newRow("line split over two polls is joined")
        << QStringList{"1_OWD1|23", "50\r\n"} << QStringList{"1_OWD1|2350"} << QString() << false;
    QTest::newRow("partial line kept through five quiet polls")
        << (QStringList{"1_OWD1|2350\r\n1_OWD2|12"} + QStringList{"", "", "", ""}) << QStringList{}
        << QString("1_OWD1|2350\r\n1_OWD2|12") << false;
    QTest::newRow("sixth quiet poll cuts back to the last LF")
        << (QStringList{"1_OWD1|2350\r\n1_OWD2|12"} + funfLeer) << QStringList{"1_OWD1|2350"} << QString() << false;
    QTest::newRow("sixth quiet poll cuts an LF-less tail to five chars")
        << (QStringList{"1_OWD1|2350"} + funfLeer) << QStringList{} << QString("1_OWD") << false;
    QTest::newRow("short tail survives and prefixes the next text")
        << (QStringList{"abc"} + funfLeer + QStringList{"1_OWD1|5\r\n"}) << QStringList{"abc1_OWD1|5"}
        << QString() << false;
    QTest::newRow("tail after a quiet spell waits for the rest")
        << (funfLeer + QStringList{"", "1_OWD12|23", "50\r\n"}) << QStringList{"1_OWD12|2350"} << QString() << false;
    QTest::newRow("line ended by LF alone is dropped") << QStringList{"abc\n"} << QStringList{} << QString() << false;
    QTest::newRow("empty line gives no call") << QStringList{"\r\n"} << QStringList{} << QString() << false;
    QTest::newRow("text after the last CR is dropped")
        << QStringList{"1_OWD1|5\r\nabc\n"} << QStringList{"1_OWD1|5"} << QString() << false;
    QTest::newRow("line ended by LF alone is lost, the next one read whole")
        << QStringList{"1_OWD1|1111\n1_OWD2_2|2222\r\n"} << QStringList{"1_OWD2_2|2222"} << QString() << false;
    QTest::newRow("several LF-only lines before a CR LF line")
        << QStringList{"\na\nb\n1_OWD3|5\r\n1_OWD4|6\r\n"} << QStringList{"1_OWD3|5", "1_OWD4|6"} << QString()
        << false;
    QTest::newRow("character after CR is skipped whatever it is")
        << QStringList{"ab\rXcd\r\n"} << QStringList{"ab", "cd"} << QString() << false;
    QTest::newRow("block ending in CR waits for its LF")
        << QStringList{"ab\r", "\n"} << QStringList{"ab"} << QString() << false;
    QTest::newRow("closed connection keeps complete lines, drops the tail")
        << QStringList{"1_OWD1|5\r\n1_OWD2|"} << QStringList{"1_OWD1|5"} << QString() << true;
    QTest::newRow("closed connection with only a tail gives nothing")
        << QStringList{"1_OWD2|"} << QStringList{} << QString() << true;
}

void TestTcpEmpfang::framing()
{
    QFETCH(QStringList, polls);
    QFETCH(QStringList, zeilen);
    QFETCH(QString, rest);
    QFETCH(bool, ende);

    TcpEmpfang e;
    QStringList erhalten;
    for (const QString &p : polls)
        erhalten += e.verarbeite(p);
    if (ende)
        erhalten += e.abschliessen();
    QCOMPARE(erhalten, zeilen);
    QCOMPARE(e.TcpEmpfangspuffer(), rest);
}

// A controller that sends megabytes without LF: the buffer stays capped, and once it sends a
// proper line end again the next good line comes through.
void TestTcpEmpfang::endloserBlockBleibtBegrenzt()
{
    QString muell(TcpEmpfang::MaxPuffer / 2 + 7, QChar());
    for (qsizetype i = 0; i < muell.size(); ++i)
        muell[i] = QChar(ushort(i % 256 == '\n' ? 'x' : i % 256)); // binary, no LF

    TcpEmpfang e;
    for (int poll = 0; poll < 10; ++poll) {
        QVERIFY(e.verarbeite(muell).isEmpty());
        QVERIFY2(e.TcpEmpfangspuffer().size() <= TcpEmpfang::MaxPuffer,
                 qPrintable(QString::number(e.TcpEmpfangspuffer().size())));
    }
    const QStringList zeilen = e.verarbeite(QStringLiteral("\r\n1_OWD3_2|2350\r\n"));
    QVERIFY(!zeilen.isEmpty());
    QCOMPARE(zeilen.last(), QStringLiteral("1_OWD3_2|2350"));
    QVERIFY(e.TcpEmpfangspuffer().isEmpty());
    QCOMPARE(e.TcpLeerlaufZaehler(), 0);
}

// A megabyte of empty and short lines in one block: cut by walking it, not by deleting from its
// front (which would take minutes).
void TestTcpEmpfang::grosserBlockInLinearerZeit()
{
    QString block;
    for (int i = 0; i < 100000; ++i)
        block += (i % 2) ? QStringLiteral("\r\n") : QStringLiteral("1_OWD1|5\r\n");
    QElapsedTimer uhr;
    uhr.start();
    TcpEmpfang e;
    const QStringList zeilen = e.verarbeite(block);
    QCOMPARE(zeilen.size(), 50000);
    QVERIFY2(uhr.elapsed() < 5000, qPrintable(QString::number(uhr.elapsed())));
}

QTEST_GUILESS_MAIN(TestTcpEmpfang)
#include "tst_tcpempfang.moc"
