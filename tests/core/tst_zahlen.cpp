#include "core/logic/TextDatei.h"
#include "core/logic/Zahlen.h"

#include <QtTest>

#include <cmath>
#include <cstring>

using namespace velquor;

// Numbers and text decoding; every locale-dependent case runs in a comma and a point locale.
class TstZahlen : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void rundung_data();
    void rundung();
    void raute_data();
    void raute();
    void gleitzahl_data();
    void gleitzahl();
    void gleitzahlWieDasGebietsschema_data();
    void gleitzahlWieDasGebietsschema();
    void ganzzahl_data();
    void ganzzahl();
    void dekodierung_data();
    void dekodierung();
    void zeilen();
};

void TstZahlen::rundung_data()
{
    QTest::addColumn<double>("wert");
    QTest::addColumn<qint64>("ganz");
    QTest::addColumn<double>("zweiStellen");
    QTest::newRow("half rounds to even down") << 2.5 << qint64(2) << 2.5;
    QTest::newRow("half rounds to even up") << 3.5 << qint64(4) << 3.5;
    QTest::newRow("negative half") << -2.5 << qint64(-2) << -2.5;
    QTest::newRow("two decimals tie to even") << 0.125 << qint64(0) << 0.12;
    QTest::newRow("two decimals tie up") << 0.375 << qint64(0) << 0.38;
    QTest::newRow("ordinary") << 23.456 << qint64(23) << 23.46;
}

void TstZahlen::rundung()
{
    QFETCH(double, wert);
    QFETCH(qint64, ganz);
    QFETCH(double, zweiStellen);
    QCOMPARE(rundeGerade(wert), ganz);
    QCOMPARE(rundeZweiStellen(wert), zweiStellen);
}

void TstZahlen::raute_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("wert");
    QTest::addColumn<QString>("text");
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("zero is empty") << en << 0.0 << "";
    QTest::newRow("no leading zero, point") << en << 0.5 << ".5";
    QTest::newRow("no leading zero, comma") << de << 0.5 << ",5";
    QTest::newRow("negative fraction") << de << -0.25 << "-,25";
    QTest::newRow("whole number has no separator") << en << 21.0 << "21";
    QTest::newRow("two decimals at most") << de << 23.456 << "23,46";
    QTest::newRow("trailing zero dropped") << en << 23.4 << "23.4";
    QTest::newRow("no group separator") << en << 12345.5 << "12345.5";
    QTest::newRow("rounds away to zero") << en << 0.004 << "";
}

void TstZahlen::raute()
{
    QFETCH(QLocale, locale);
    QFETCH(double, wert);
    QFETCH(QString, text);
    QLocale::setDefault(locale);
    QCOMPARE(formatRaute(wert), text);
}

void TstZahlen::gleitzahl_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("wert");
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("comma locale reads comma") << de << "21,5" << 21.5;
    QTest::newRow("point locale rejects comma") << en << "21,5" << -1.0;
    QTest::newRow("point locale reads point") << en << "21.5" << 21.5;
    QTest::newRow("comma locale rejects point") << de << "21.5" << -1.0;
    QTest::newRow("group separator rejected") << en << "1,234.5" << -1.0;
    QTest::newRow("exponent") << en << "1e3" << 1000.0;
    QTest::newRow("blanks around") << de << " 7,25 " << 7.25;
    QTest::newRow("garbage") << en << "abc" << -1.0;
    QTest::newRow("empty") << de << "" << -1.0;
    QTest::newRow("infinity is not a value") << en << "inf" << -1.0;
}

void TstZahlen::gleitzahl()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(double, wert);
    QLocale::setDefault(locale);
    QCOMPARE(leseGleitzahl(text, -1.0), wert);
}

void TstZahlen::gleitzahlWieDasGebietsschema_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("point") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("narrow no-break group separator") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("other digits") << QLocale(QLocale::Arabic, QLocale::Egypt);
    QTest::newRow("minus sign U+2212") << QLocale(QLocale::Swedish, QLocale::Sweden);
}

// Plain texts take a shortcut past the locale; whatever the text, the result must be the
// locale's own conversion, to the bit.
void TstZahlen::gleitzahlWieDasGebietsschema()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    QLocale referenz(locale);
    referenz.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    const QString zeichen = QStringLiteral("0123456789000.,,- +e") + locale.decimalPoint()
        + locale.negativeSign() + locale.zeroDigit();
    QRandomGenerator zufall(1214);
    for (int i = 0; i < 20000; ++i) {
        QString text;
        if (i % 2 == 0) { // anything made of the symbols
            for (int n = zufall.bounded(20); n > 0; --n)
                text += zeichen.at(zufall.bounded(int(zeichen.size())));
        } else { // a plain number of up to 20 digits
            for (int n = 1 + zufall.bounded(20); n > 0; --n)
                text += QChar(u'0' + zufall.bounded(10));
            if (zufall.bounded(2))
                text.insert(zufall.bounded(int(text.size()) + 1), locale.decimalPoint());
            if (zufall.bounded(2))
                text.prepend(locale.negativeSign());
        }
        bool refOk = false;
        const double ref = referenz.toDouble(text.trimmed(), &refOk);
        const bool refGut = refOk && std::isfinite(ref);
        bool ok = false;
        const double v = leseGleitzahl(text, 0.0, &ok);
        QVERIFY2(ok == refGut && (!ok || std::memcmp(&v, &ref, sizeof v) == 0),
                 qPrintable(QStringLiteral("'%1': %2 (%3) instead of %4 (%5)")
                                .arg(text).arg(v, 0, 'g', 17).arg(ok).arg(ref, 0, 'g', 17).arg(refGut)));
    }
}

void TstZahlen::ganzzahl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("wert");
    QTest::newRow("plain") << "1050" << 1050;
    QTest::newRow("negative") << "-10" << -10;
    QTest::newRow("leading blanks") << "  12" << 12;
    QTest::newRow("trailing blank") << "12 " << -1;
    QTest::newRow("fraction") << "12,5" << -1;
    QTest::newRow("exponent") << "1e3" << -1;
    QTest::newRow("dollar hex") << "$60A643" << 0x60A643;
    QTest::newRow("bad hex") << "$xyz" << -1;
    QTest::newRow("overflow") << "99999999999" << -1;
    QTest::newRow("int minimum") << "-2147483648" << int(-2147483648LL);
    QTest::newRow("sign only") << "-" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TstZahlen::ganzzahl()
{
    QFETCH(QString, text);
    QFETCH(int, wert);
    QCOMPARE(leseGanzzahl(text, -1), wert);
}

void TstZahlen::dekodierung_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString grad = QStringLiteral("20\u00B0C \u20AC");
    QTest::newRow("utf-8 without mark") << grad.toUtf8() << grad;
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + grad.toUtf8() << grad;
    QByteArray le("\xFF\xFE");
    for (QChar c : grad)
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QTest::newRow("utf-16 little endian") << le << grad;
    QByteArray be("\xFE\xFF");
    for (QChar c : grad)
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    QTest::newRow("utf-16 big endian") << be << grad;
    QTest::newRow("invalid utf-8 read as windows-1252") << QByteArray("20\xB0" "C \x80") << grad;
}

void TstZahlen::dekodierung()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(dekodiereText(bytes), text);
}

void TstZahlen::zeilen()
{
    QCOMPARE(teileZeilen(QStringLiteral("a\r\nb\nc\rd")), QStringList({"a", "b", "c", "d"}));
    QCOMPARE(teileZeilen(QStringLiteral("a\r\n\r\nb\r\n")), QStringList({"a", "", "b"}));
    QCOMPARE(teileZeilen(QString()), QStringList());
}

QTEST_GUILESS_MAIN(TstZahlen)
#include "tst_zahlen.moc"
