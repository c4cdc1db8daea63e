#include "core/logic/Routinen.h"

#include <QtTest>

using namespace velquor;

class TstRoutinen : public QObject {
    Q_OBJECT
private slots:
    void myDelete_data();
    void myDelete();
    void zwischen_data();
    void zwischen();
    void teil2_data();
    void teil2();
    void teil1_data();
    void teil1();
    void getFiles();
    void langeZeileLinear();
};

void TstRoutinen::myDelete_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("trailing CR removed") << "1_OWD1|23\r" << "\r" << "1_OWD1|23";
    QTest::newRow("removal repeats on the result") << "aabb" << "ab" << "";
    QTest::newRow("run of three spaces leaves one") << "a   b" << "  " << "a b";
    QTest::newRow("run of four spaces leaves none") << "a    b" << "  " << "ab";
    QTest::newRow("empty sub changes nothing") << "abc" << "" << "abc";
    QTest::newRow("overlapping pattern") << "ababa" << "aba" << "ba";
    QTest::newRow("absent") << "xyz" << "q" << "xyz";
}

void TstRoutinen::myDelete()
{
    QFETCH(QString, s);
    QFETCH(QString, sub);
    QFETCH(QString, erwartet);
    QCOMPARE(MyDelete(s, sub), erwartet);
}

void TstRoutinen::zwischen_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("anfang");
    QTest::addColumn<QString>("ende");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("number between token and blank") << "xx_OWD12  abc" << "_OWD" << " " << "12";
    QTest::newRow("no blank after the number") << "xx_OWD12" << "_OWD" << " " << "";
    QTest::newRow("end only before start") << "a b_OWD12" << "_OWD" << " " << "";
    QTest::newRow("start missing") << "abc def" << "_OWD" << " " << "";
    QTest::newRow("ende right after anfang") << "_OWD abc" << "_OWD" << " " << "";
}

void TstRoutinen::zwischen()
{
    QFETCH(QString, s);
    QFETCH(QString, anfang);
    QFETCH(QString, ende);
    QFETCH(QString, erwartet);
    QCOMPARE(MyErmittleStringZwischen(s, anfang, ende), erwartet);
}

void TstRoutinen::teil2_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<int>("nr");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("empty field") << "a||c|" << "|" << 2 << "";
    QTest::newRow("third field") << "a||c|" << "|" << 3 << "c";
    QTest::newRow("past the last field") << "a||c|" << "|" << 4 << "";
    QTest::newRow("unterminated last field never returned") << "abc" << "|" << 1 << "";
    QTest::newRow("first field") << "a|b|" << "|" << 1 << "a";
    QTest::newRow("nr zero") << "a|b|" << "|" << 0 << "";
    QTest::newRow("multi-char delimiter removes one char") << "a;;b;;" << ";;" << 2 << ";b";
}

void TstRoutinen::teil2()
{
    QFETCH(QString, s);
    QFETCH(QString, trenner);
    QFETCH(int, nr);
    QFETCH(QString, erwartet);
    QCOMPARE(MyErmittleStringteil2(s, trenner, nr), erwartet);
}

void TstRoutinen::teil1_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("trenner");
    QTest::addColumn<int>("laenge");
    QTest::addColumn<int>("nr");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("multi-char delimiter, last field whole") << "a | b | c" << " | " << 3 << 3 << "c";
    QTest::newRow("runs of blanks collapse") << "drw   1 owner    1234 Jan" << " " << 1 << 4 << "1234";
    QTest::newRow("last field without delimiter") << "a b c" << " " << 1 << 3 << "c";
    QTest::newRow("past the last field, one-char delimiter keeps the rest") << "a b" << " " << 1 << 5 << "b";
    QTest::newRow("past the last field, long delimiter eats the rest") << "a | bc" << " | " << 3 << 4 << "";
    QTest::newRow("leading delimiter gives the whole text") << " a b" << " " << 1 << 1 << " a b";
    QTest::newRow("nr zero") << "a b" << " " << 1 << 0 << "";
}

void TstRoutinen::teil1()
{
    QFETCH(QString, s);
    QFETCH(QString, trenner);
    QFETCH(int, laenge);
    QFETCH(int, nr);
    QFETCH(QString, erwartet);
    QCOMPARE(MyErmittleStringteil1(s, trenner, laenge, nr), erwartet);
}

void TstRoutinen::getFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pfad = dir.path() + QLatin1Char('/');
    QCOMPARE(MyGetFiles(pfad), 0);
    QFile f(pfad + QStringLiteral("one.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(MyGetFiles(pfad), 1);
    QVERIFY(QDir(pfad).mkdir(QStringLiteral(".hidden")));
    QCOMPARE(MyGetFiles(pfad), 2);
    QCOMPARE(MyGetFiles(pfad + QStringLiteral("missing/")), 0);
}

void TstRoutinen::langeZeileLinear()
{
    // A megabyte of blanks: a naive repeated delete would not finish within the test time-out.
    const QString lang(1 << 20, QLatin1Char(' '));
    QCOMPARE(MyDelete(lang, QStringLiteral("  ")), QString());
    QCOMPARE(MyDelete(lang + QLatin1Char('x'), QStringLiteral("  ")), QStringLiteral("x"));
    QCOMPARE(MyErmittleStringteil2(lang + QLatin1Char('|'), QStringLiteral("|"), 1000), QString());
}

QTEST_GUILESS_MAIN(TstRoutinen)
#include "tst_routinen.moc"
