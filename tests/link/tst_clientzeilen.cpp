// Lines of a pass-through client: the same lines whatever the reads, long lines discarded whole.

#include "link/logic/ClientZeilen.h"

#include <QtTest>

using namespace velquor;

class TestClientZeilen : public QObject {
    Q_OBJECT
private slots:
    void zeilen_data();
    void zeilen();
};

void TestClientZeilen::zeilen_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QStringList>("erwartet");
    // The limit is 4 characters.
    QTest::newRow("CR LF and LF") << QList<QByteArray>{"ab\r\ncd\n"} << QStringList{"ab", "cd"};
    // The LF arrives alone in the last read, so the text and the CR must both carry over between
    // calls to nimm.
    QTest::newRow("line over reads") << QList<QByteArray>{"a", "b\r", "\n"} << QStringList{"ab"};
    // The first read already exceeds 4 characters without an LF, so fgh must be dropped too, and
    // ok shows that normal reading resumes.
    QTest::newRow("over the limit, discarded to its LF")
        << QList<QByteArray>{"abcde", "fgh\nok\n"} << QStringList{"ok"};
    // The first read holds five bytes, so the CR must not count toward the limit even before its
    // LF arrives.
    QTest::newRow("exactly the limit, CR in one read and LF in the next")
        << QList<QByteArray>{"abcd\r", "\n"} << QStringList{"abcd"};
    QTest::newRow("unfinished line stays back") << QList<QByteArray>{"ab\ncd"} << QStringList{"ab"};
    // Each byte must become one character; as UTF-8 this pair would be invalid.
    QTest::newRow("Latin-1 bytes") << QList<QByteArray>{"\xe4\xff\n"} << QStringList{QString::fromLatin1("\xe4\xff")};
}

void TestClientZeilen::zeilen()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QStringList, erwartet);
    ClientZeilen z(4);
    std::deque<QString> aus;
    // The lines are compared only after the last read, so a row fixes their content and order, not
    // which read delivered them.
    for (const QByteArray &r : reads)
        z.nimm(r, aus);
    QCOMPARE(QStringList(aus.begin(), aus.end()), erwartet);
}

QTEST_GUILESS_MAIN(TestClientZeilen)
#include "tst_clientzeilen.moc"
