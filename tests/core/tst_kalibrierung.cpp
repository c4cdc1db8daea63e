/*
 * Checks the correction of raw readings per OWD and column: the formula, the limits on offset and
 * gain, the computation from two reference points, the gain warning, and the INI file kept per key
 * in a folder. Each data function fills rows that its namesake test fetches; an empty expected
 * message there means the input is accepted. Tests that touch files work in a temporary folder of
 * their own, and round trips load into a second object so that its values can only come from disk.
 * The default locale outlives a test, so cleanup resets it after each one.
 */
#include "core/logic/Kalibrierung.h"
#include "history/logic/HistorieDatei.h"
#include "support/Dateien.h"
#include "support/Schreibsperren.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace velquor;

namespace {
constexpr double unendlich = std::numeric_limits<double>::infinity();
// Serves both as an input and, in the formula rows, as the mark for "no result expected"; it must
// be tested with isnan because NaN equals nothing, itself included.
constexpr double keinWert = std::numeric_limits<double>::quiet_NaN();
const QString kKey = QStringLiteral("0012345");

// The names of the files in the folder.
QStringList dateien(const QString &ordner)
{
    return QDir(ordner).entryList(QDir::Files, QDir::Name);
}
} // namespace

// Qt Test runs the private slots in the order declared and pairs a test with its rows purely by
// the _data suffix, so both names must change together.
class TstKalibrierung : public QObject {
    Q_OBJECT

private slots:
    // Runs after every row, even one that failed. A failed QVERIFY returns from the test at once,
    // so a reset at the end of the test itself could be skipped.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void formel_data();
    void formel();
    void eingabePruefung_data();
    void eingabePruefung();
    void zweiPunkte_data();
    void zweiPunkte();
    void gainWarnung_data();
    void gainWarnung();
    void dateiNamen_data();
    void dateiNamen();
    void schreibenUndLesen();
    void schreibenScheitertOhneSchaden();
    void handgeschriebeneDatei();
    void beschaedigteDatei_data();
    void beschaedigteDatei();
};

void TstKalibrierung::formel_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("roh");
    QTest::addColumn<double>("gezeigt"); // nan: no result
    QTest::newRow("neutral changes nothing") << 0.0 << 1.0 << 21.57 << 21.57;
    // Fixes the order of the two steps: 10 * 2 + 1.5 = 21.5, whereas adding the offset first would
    // give 23.
    QTest::newRow("gain then offset") << 1.5 << 2.0 << 10.0 << 21.5;
    QTest::newRow("negative gain turns the scale") << 100.0 << -1.0 << 30.0 << 70.0;
    QTest::newRow("offset alone on zero") << -0.25 << 3.0 << 0.0 << -0.25;
    // The product of two finite numbers exceeds the range of double and becomes infinite; the
    // caller must get an empty optional, not infinity.
    QTest::newRow("overflow gives none") << 0.0 << 1e300 << 1e300 << keinWert;
    QTest::newRow("a raw nan gives none") << 0.0 << 1.0 << keinWert << keinWert;
}

void TstKalibrierung::formel()
{
    QFETCH(double, offset);
    QFETCH(double, gain);
    QFETCH(double, roh);
    QFETCH(double, gezeigt);
    const Korrektur k{offset, gain};
    QCOMPARE(k.neutral(), offset == 0 && gain == 1);
    const std::optional<double> r = k.anwenden(roh);
    if (std::isnan(gezeigt))
        QVERIFY(!r);
    else
        QCOMPARE(r.value(), gezeigt);
}

void TstKalibrierung::eingabePruefung_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("fehlerEnthaelt"); // empty: accepted
    QTest::newRow("ordinary") << -3.5 << 0.98 << "";
    QTest::newRow("negative gain is allowed") << 0.0 << -2.0 << "";
    // With a gain of 0 every raw reading would show as the bare offset, so the value is refused
    // although it is finite.
    QTest::newRow("gain 0") << 1.0 << 0.0 << "gain of 0";
    QTest::newRow("gain nan") << 0.0 << keinWert << "gain must be a finite";
    QTest::newRow("gain infinite") << 0.0 << unendlich << "gain must be a finite";
    QTest::newRow("offset infinite") << -unendlich << 1.0 << "offset must be a finite";
}

// Only a fragment of each message is compared, so the wording around it may change, but the
// fragments in the rows may not.
void TstKalibrierung::eingabePruefung()
{
    QFETCH(double, offset);
    QFETCH(double, gain);
    QFETCH(QString, fehlerEnthaelt);
    const QString f = korrekturFehler(offset, gain);
    if (fehlerEnthaelt.isEmpty())
        QVERIFY2(f.isEmpty(), qPrintable(f));
    else
        QVERIFY2(f.contains(fehlerEnthaelt), qPrintable(f));
}

void TstKalibrierung::zweiPunkte_data()
{
    QTest::addColumn<double>("r1");
    QTest::addColumn<double>("s1");
    QTest::addColumn<double>("r2");
    QTest::addColumn<double>("s2");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("fehlerEnthaelt"); // empty: a correction
    // gain = (100 - 0) / (99 - 0.5) = 100 / 98.5, and offset = 0 - 0.5 * gain, which is -0.5 /
    // 0.985, about -0.508.
    QTest::newRow("ice and boiling water") << 0.5 << 0.0 << 99.0 << 100.0 << -0.5 / 0.985 << 100.0 / 98.5 << "";
    // The higher point comes first, so both differences are negative and cancel: (12 - 33) / (10 -
    // 30) = 1.05, then 33 - 30 * 1.05 = 1.5.
    QTest::newRow("points in either order") << 30.0 << 33.0 << 10.0 << 12.0 << 1.5 << 1.05 << "";
    QTest::newRow("a pure offset") << 10.0 << 11.0 << 20.0 << 21.0 << 1.0 << 1.0 << "";
    // The raw difference is the divisor of the gain, so it must not be 0. In rows that expect a
    // message, the offset and gain columns are fillers and are never compared.
    QTest::newRow("equal raw readings") << 20.0 << 21.0 << 20.0 << 25.0 << 0.0 << 0.0 << "raw readings are equal";
    QTest::newRow("equal references: gain 0") << 20.0 << 21.0 << 30.0 << 21.0 << 0.0 << 0.0 << "gain would be 0";
    QTest::newRow("a reading that is no number") << keinWert << 21.0 << 30.0 << 31.0 << 0.0 << 0.0 << "finite numbers";
    QTest::newRow("an infinite reference") << 10.0 << 21.0 << 30.0 << unendlich << 0.0 << 0.0 << "finite numbers";
    // All four inputs are finite, yet the gain would be 2e308 / 1e-300, far beyond the largest
    // double of about 1.8e308. Checking the inputs alone would not catch this; the result needs
    // its own check.
    QTest::newRow("a gain beyond any number") << 0.0 << -1e308 << 1e-300 << 1e308 << 0.0 << 0.0 << "no usable correction";
}

// Two readings 0.46 apart on the wrong channel gave -10.87; a gain near 1 is what sensors need.
void TstKalibrierung::gainWarnung_data()
{
    QTest::addColumn<double>("gain");
    QTest::addColumn<QString>("warnung"); // part of the warning; empty: none
    QTest::newRow("1") << 1.0 << "";
    QTest::newRow("0.5, the lower edge") << 0.5 << "";
    QTest::newRow("2, the upper edge") << 2.0 << "";
    QTest::newRow("ice and boiling water") << 100.0 / 98.5 << "";
    QTest::newRow("0.49") << 0.49 << "outside 0.5 to 2";
    QTest::newRow("2.01") << 2.01 << "outside 0.5 to 2";
    QTest::newRow("readings 0.46 apart") << -10.87 << "The gain -10.87 is far from 1 (negative";
    // Its size lies within 0.5 to 2, so only the sign can trigger the warning.
    QTest::newRow("slightly negative") << -1.0 << "negative";
}

void TstKalibrierung::gainWarnung()
{
    QFETCH(double, gain);
    QFETCH(QString, warnung);
    // The qualifier is needed: inside this class the plain name finds the test slot, which hides
    // the free function. The same holds for zweiPunkte.
    const QString w = velquor::gainWarnung(gain);
    if (warnung.isEmpty())
        QVERIFY2(w.isEmpty(), qPrintable(w));
    else
        QVERIFY2(w.contains(warnung), qPrintable(w));
}

void TstKalibrierung::zweiPunkte()
{
    QFETCH(double, r1);
    QFETCH(double, s1);
    QFETCH(double, r2);
    QFETCH(double, s2);
    QFETCH(double, offset);
    QFETCH(double, gain);
    QFETCH(QString, fehlerEnthaelt);
    // Filled beforehand so that the success rows prove the function clears the text instead of
    // leaving an old message standing.
    QString fehler = QStringLiteral("left from before");
    const std::optional<Korrektur> k = velquor::zweiPunkte(r1, s1, r2, s2, &fehler);
    if (!fehlerEnthaelt.isEmpty()) {
        QVERIFY(!k);
        QVERIFY2(fehler.contains(fehlerEnthaelt), qPrintable(fehler));
        return;
    }
    QVERIFY2(k, qPrintable(fehler));
    QVERIFY(fehler.isEmpty());
    QVERIFY(std::fabs(k->gain - gain) < 1e-12);
    QVERIFY(std::fabs(k->offset - offset) < 1e-12);
    // Both points land where they should.
    QVERIFY(std::fabs(*k->anwenden(r1) - s1) < 1e-9);
    QVERIFY(std::fabs(*k->anwenden(r2) - s2) < 1e-9);
}

void TstKalibrierung::dateiNamen_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("ordinary key") << "0012345";
    QTest::newRow("path separators and a control character") << "../a/b\\c\x01";
    QTest::newRow("key too long for a file name") << QString(300, u'7');
    QTest::newRow("dot dot alone") << "..";
}

// Cutting the 11 letters of "Calibration" and the 4 of ".ini" leaves the safe form of the key; the
// history name loses 7 characters at each end. A change to either prefix or suffix must be
// followed in these numbers.
void TstKalibrierung::dateiNamen()
{
    QFETCH(QString, key);
    const QString name = Kalibrierung::dateiName(key);
    QVERIFY(name.startsWith(u"Calibration"));
    QVERIFY(name.endsWith(u".ini"));
    QVERIFY(!name.contains(u'/') && !name.contains(u'\\'));
    // Counted in UTF-8 bytes, since common file systems limit a name to 255 bytes rather than
    // characters. Staying at 230 leaves room for an addition such as ".damaged-".
    QVERIFY(name.toUtf8().size() <= 230);
    // The same safe form of the key as the controller's history file.
    QCOMPARE(name.mid(11).chopped(4), historie::dateiName(key).mid(7).chopped(7));
    // An empty name is the sign for "no key"; saving without a key is expected to fail.
    QVERIFY(Kalibrierung::dateiName(QString()).isEmpty());

    // Saved and read under that name, inside the folder.
    QTemporaryDir dir;
    Kalibrierung k;
    k.setze(1, 1, {1, 2});
    QVERIFY(k.speichere(dir.path(), key));
    QCOMPARE(dateien(dir.path()), QStringList{name});
    Kalibrierung wieder;
    QVERIFY(wieder.lade(dir.path(), key).ok);
    QCOMPARE(wieder.korrektur(1, 1), (Korrektur{1, 2}));
}

void TstKalibrierung::schreibenUndLesen()
{
    // A comma locale must not put commas into the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir dir;
    Kalibrierung k;
    QVERIFY(k.leer());
    k.setze(3, 1, {-0.35, 1.0125});
    // An offset of 0 is still written, because the pair as a whole is not neutral.
    k.setze(3, 4, {0, 0.5});
    k.setze(30, 8, {1e-7, 1});
    k.setze(5, 2, {}); // neutral: not written
    k.setze(31, 1, {5, 5}); // outside the tables: ignored
    k.setze(1, 9, {5, 5});
    QVERIFY(!k.leer());
    // The folder is given with a trailing slash here and without one when reading; both must lead
    // to the same file.
    QVERIFY(k.speichere(dir.path() + u'/', kKey));

    const QString pfad = dir.path() + u'/' + Kalibrierung::dateiName(kKey);
    const QString text = QString::fromUtf8(testhilfe::lies(pfad));
    // Sections ascend by OWD and keys by column, whatever the order of the setze calls. The small
    // offset appears as 1e-07, so the reader must accept exponents.
    QCOMPARE(text.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{"[OWD3]", "K1Offset=-0.35", "K1Gain=1.0125", "K4Offset=0", "K4Gain=0.5", "[OWD30]",
                          "K8Offset=1e-07", "K8Gain=1"}));
    QCOMPARE(dateien(dir.path()), QStringList{Kalibrierung::dateiName(kKey)}); // no temporary left

    Kalibrierung wieder;
    wieder.setze(7, 7, {9, 9}); // reading replaces what was there
    const Kalibrierung::Geladen g = wieder.lade(dir.path(), kKey);
    QVERIFY(g.ok);
    // Covers the whole table, so the entry set at 7, 7 before loading would show up if lade merged
    // instead of replacing.
    for (int owd = 1; owd <= MaxOwd; ++owd)
        for (int s = 1; s <= MaxKanal; ++s)
            QCOMPARE(wieder.korrektur(owd, s), k.korrektur(owd, s));
    // OWD 0 lies outside the range; asking for it yields the neutral correction.
    QCOMPARE(wieder.korrektur(0, 1), Korrektur{});

    // All neutral again: the file says nothing, and reads as empty.
    QVERIFY(Kalibrierung().speichere(dir.path(), kKey));
    // The object still holds the corrections loaded above, so being empty afterwards shows that
    // the file without entries cleared them.
    QVERIFY(wieder.lade(dir.path(), kKey).ok);
    QVERIFY(wieder.leer());
    // No file at all is an empty calibration too; no key cannot be saved.
    QVERIFY(wieder.lade(dir.path(), QStringLiteral("other")).ok);
    QVERIFY(!k.speichere(dir.path(), QString()));
}

void TstKalibrierung::schreibenScheitertOhneSchaden()
{
    QTemporaryDir dir;
    Kalibrierung alt;
    alt.setze(2, 2, {1, 2});
    QVERIFY(alt.speichere(dir.path(), kKey));
    const QString pfad = dir.path() + u'/' + Kalibrierung::dateiName(kKey);
    const QByteArray vorher = testhilfe::lies(pfad);
    Kalibrierung neu;
    neu.setze(2, 2, {3, 4});
    {
        // The block ends this object's life before the checks, so only speichere runs under the
        // simulated write failure.
        testhilfe::VolleFestplatte voll;
        QVERIFY(!neu.speichere(dir.path(), kKey));
    }
    // The old content must survive byte for byte, so a failed save may not have opened the target
    // for overwriting.
    QCOMPARE(testhilfe::lies(pfad), vorher);
    QCOMPARE(dateien(dir.path()), QStringList{Kalibrierung::dateiName(kKey)});
}

void TstKalibrierung::handgeschriebeneDatei()
{
    QTemporaryDir dir;
    // Gathers what a reader of hand-edited files must tolerate: names in any case, blanks around
    // the equals sign, both comment marks, CRLF line ends, empty lines, a decimal comma and gain
    // before offset.
    testhilfe::schreibe(dir.path() + u'/' + Kalibrierung::dateiName(kKey),
                        "; made by hand\r\n"
                        "[owd3]\r\n"
                        "k2gain = 1,5\r\n"
                        "# a comment\r\n"
                        "K2Offset=  -0.25\r\n"
                        "\r\n"
                        "[OWD12]\r\n"
                        "K1Offset=2E1\r\n");
    Kalibrierung k;
    QVERIFY(k.lade(dir.path(), kKey).ok);
    QCOMPARE(k.korrektur(3, 2), (Korrektur{-0.25, 1.5}));
    // Only the offset is given (2E1 = 20), so the gain stays at its neutral 1, not 0.
    QCOMPARE(k.korrektur(12, 1), (Korrektur{20, 1}));
    QCOMPARE(k.korrektur(3, 1), Korrektur{});
}

void TstKalibrierung::beschaedigteDatei_data()
{
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<QString>("grundEnthaelt");
    // Reading only the leading number would accept this as 1.0; the whole value has to be a
    // number.
    QTest::newRow("not a number") << QByteArray("[OWD1]\nK1Gain=1.0x\n") << "not a number";
    QTest::newRow("gain 0") << QByteArray("[OWD1]\nK1Gain=0\n") << "gain of 0";
    QTest::newRow("infinite offset") << QByteArray("[OWD1]\nK1Offset=inf\n") << "not a number";
    // A single comma counts as a decimal comma, as in "1,5", but a comma together with a point is
    // refused rather than guessed at.
    QTest::newRow("number with grouping") << QByteArray("[OWD1]\nK1Offset=1,000.5\n") << "not a number";
    QTest::newRow("OWD beyond the tables") << QByteArray("[OWD31]\nK1Gain=2\n") << "unknown section";
    QTest::newRow("foreign section") << QByteArray("[SETTING]\nK1Gain=2\n") << "unknown section";
    QTest::newRow("column 9") << QByteArray("[OWD1]\nK9Gain=2\n") << "unknown key";
    QTest::newRow("column 0") << QByteArray("[OWD1]\nK0Offset=2\n") << "unknown key";
    // The first two lines are valid, yet nothing of them may be kept: one bad line rejects the
    // whole file.
    QTest::newRow("cut off in a line") << QByteArray("[OWD1]\nK1Gain=2\n[OWD2\n") << "line 3";
    QTest::newRow("text that is no INI") << QByteArray("[OWD1]\nK1Gain=2\ngarbage\n") << "line 3";
    // The length is explicit because a QByteArray built from a plain literal ends at the first
    // NUL: 16 bytes of valid text plus 3 NULs make 19. Without it this row would hold an intact
    // file.
    QTest::newRow("binary") << QByteArray("[OWD1]\nK1Gain=2\n\0\0\0", 19) << "binary";
}

void TstKalibrierung::beschaedigteDatei()
{
    QFETCH(QByteArray, inhalt);
    QFETCH(QString, grundEnthaelt);
    QTemporaryDir dir;
    const QString pfad = dir.path() + u'/' + Kalibrierung::dateiName(kKey);
    testhilfe::schreibe(pfad, inhalt);
    Kalibrierung k;
    // Set beforehand so that the later check for emptiness proves a failed load discards old
    // corrections as well.
    k.setze(1, 1, {5, 5});
    const Kalibrierung::Geladen g = k.lade(dir.path(), kKey);
    QVERIFY(!g.ok);
    QVERIFY2(g.grund.contains(grundEnthaelt), qPrintable(g.grund));
    // The program runs on uncorrected; the file is kept aside, whole.
    QVERIFY(k.leer());
    QVERIFY(!QFile::exists(pfad));
    QVERIFY2(g.beiseite.startsWith(pfad + QStringLiteral(".damaged-")), qPrintable(g.beiseite));
    // Comparing bytes shows that the file was moved as it stood, so its content can still be
    // recovered by hand.
    QCOMPARE(testhilfe::lies(g.beiseite), inhalt);
    // The next read finds no file: an empty calibration, no second message.
    QVERIFY(k.lade(dir.path(), kKey).ok);
}

// Creates a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TstKalibrierung)
#include "tst_kalibrierung.moc"
