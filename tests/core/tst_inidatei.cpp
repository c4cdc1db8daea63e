#include "core/logic/IniDatei.h"

#include <QtTest>

using namespace velquor;

namespace {

// Log lines as "category|text", for warnings and above.
QStringList g_warnungen;
void sammleWarnungen(QtMsgType typ, const QMessageLogContext &ctx, const QString &text)
{
    if (typ != QtDebugMsg && typ != QtInfoMsg)
        g_warnungen << QString::fromLatin1(ctx.category) + QLatin1Char('|') + text;
}

} // namespace

class TstIniDatei : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void lesenMitVorgaben_data();
    void lesenMitVorgaben();
    void schreibenWieWindows();
    void fliesskommaImGebietsschema();
    void kaputteZeilen();
    void gelesenWieGeschrieben();
    void speichernAtomar();
    void speichernFehlschlag();
    void fehlendeDatei();
};

static const char *beispiel =
    "; comment kept\r\n"
    "[PrgFenster]\r\n"
    "left=10\r\n"
    "Width=800\r\n"
    "maximized=1\r\n"
    "FaktorX=1,5\r\n"
    "[SETTING]\r\n"
    "PORT=ETHERNET\r\n"
    "EthernetPort=abc\r\n"
    "Leer=\r\n"
    "Zwei=2\r\n";

void TstIniDatei::lesenMitVorgaben_data()
{
    QTest::addColumn<QString>("sektion");
    QTest::addColumn<QString>("schluessel");
    QTest::addColumn<QString>("art");
    QTest::addColumn<QString>("erwartet");
    QTest::newRow("int") << "PrgFenster" << "left" << "int" << "10";
    QTest::newRow("names without regard to case") << "prgfenster" << "WIDTH" << "int" << "800";
    QTest::newRow("missing key gives default") << "PrgFenster" << "top" << "int" << "-7";
    QTest::newRow("missing section gives default") << "Nix" << "left" << "int" << "-7";
    QTest::newRow("not a number gives default") << "SETTING" << "EthernetPort" << "int" << "-7";
    QTest::newRow("empty value is a text") << "SETTING" << "Leer" << "text" << "";
    QTest::newRow("missing text gives default") << "SETTING" << "Nix" << "text" << "dflt";
    QTest::newRow("bool 1") << "PrgFenster" << "maximized" << "bool" << "true";
    QTest::newRow("bool non-zero") << "SETTING" << "Zwei" << "bool" << "true";
    QTest::newRow("bool not a number keeps default") << "SETTING" << "PORT" << "bool" << "false";
}

void TstIniDatei::lesenMitVorgaben()
{
    QFETCH(QString, sektion);
    QFETCH(QString, schluessel);
    QFETCH(QString, art);
    QFETCH(QString, erwartet);
    IniDatei ini;
    ini.ladeText(QString::fromLatin1(beispiel));
    QString wert;
    if (art == QLatin1String("int"))
        wert = QString::number(ini.leseInt(sektion, schluessel, -7));
    else if (art == QLatin1String("bool"))
        wert = ini.leseBool(sektion, schluessel, false) ? "true" : "false";
    else
        wert = ini.leseText(sektion, schluessel, "dflt");
    QCOMPARE(wert, erwartet);
}

void TstIniDatei::schreibenWieWindows()
{
    IniDatei ini;
    ini.ladeText(QString::fromLatin1(beispiel));
    ini.schreibeInt("prgfenster", "LEFT", 42);          // replaced where it stands
    ini.schreibeText("PrgFenster", "neu", "x");         // new key at the end of its section
    ini.schreibeBool("Neu", "Flag", true);              // new section at the end
    ini.schreibeBool("Neu", "Aus", false);
    ini.schreibeText("SETTING", "Mehrzeilig", "a\r\nb"); // cannot break the file
    QCOMPARE(ini.sektionen(), QStringList({"PrgFenster", "SETTING", "Neu"}));
    QCOMPARE(ini.schluessel("PrgFenster"),
             QStringList({"left", "Width", "maximized", "FaktorX", "neu"}));
    const QString text = ini.alsText();
    QVERIFY2(text.contains("left=42"), qPrintable(text));
    QVERIFY(text.contains("Flag=1"));
    QVERIFY(text.contains("Aus=0"));
    QVERIFY(text.contains("; comment kept"));
    QVERIFY(text.contains("Mehrzeilig=a  b"));
    ini.loescheSektion("setting");
    QVERIFY(!ini.hatSektion("SETTING"));
    QCOMPARE(ini.leseText("SETTING", "PORT", "weg"), QString("weg"));
}

void TstIniDatei::fliesskommaImGebietsschema()
{
    IniDatei ini;
    ini.ladeText(QString::fromLatin1(beispiel));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(ini.leseFloat("PrgFenster", "FaktorX", 9.0), 1.5);
    ini.schreibeFloat("PrgFenster", "FaktorY", 0.25);
    QCOMPARE(ini.leseText("PrgFenster", "FaktorY", ""), QString("0,25"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(ini.leseFloat("PrgFenster", "FaktorX", 9.0), 9.0); // "1,5" is no number here
    ini.schreibeFloat("PrgFenster", "FaktorY", 1234.5);
    QCOMPARE(ini.leseText("PrgFenster", "FaktorY", ""), QString("1234.5"));
}

void TstIniDatei::kaputteZeilen()
{
    IniDatei ini;
    ini.ladeText(QStringLiteral("garbage\n[broken\n=novalue\n[Ok]\nkey=1\n\x01\x02\xff\n[]\nx"));
    QCOMPARE(ini.leseInt("Ok", "key", 0), 1);
    QString riesig(1 << 20, QLatin1Char('a'));
    ini.ladeText(QStringLiteral("[A]\nk=") + riesig + QStringLiteral("\n[B]\nj=2\n"));
    QCOMPARE(ini.leseText("A", "k", QString()).size(), riesig.size());
    QCOMPARE(ini.leseInt("B", "j", 0), 2);
}

// What is read must read the same after the file is written and loaded again, and every listed
// name must be readable by that name.
void TstIniDatei::gelesenWieGeschrieben()
{
    IniDatei ini;
    // An unclosed section line used to pull the next keys into a section named by it, line end
    // and all; such a name cannot be written back.
    // A section without a name would have its keys written under the section before it.
    ini.ladeText(QStringLiteral("[A]\nk=1\n[broken\nv=2\nw]\n[B]\nj=3\n[ ]\ni=4\n"));
    QCOMPARE(ini.sektionen(), (QStringList{"A", "B"}));
    QCOMPARE(ini.leseInt("A", "v", 0), 2);
    QCOMPARE(ini.leseInt("B", "i", 0), 4);
    // U+FEFF would be taken for a byte-order mark at the top of the written file: it is dropped.
    ini.ladeText(QStringLiteral("\uFEFFtop=1\n[S]\n\uFEFFKey=x\n"));
    QCOMPARE(ini.schluessel(""), QStringList{"top"});
    QCOMPARE(ini.schluessel("S"), QStringList{"Key"});
    // Blanks at the ends of a written value and text after a NUL are not kept by the file.
    ini.schreibeText("S", "t", QStringLiteral(" \tsame \r\n"));
    ini.schreibeText("S", "n", QString("ab") + QChar(0) + QString("cd"));
    ini.schreibeText("S", "f", QStringLiteral("a\uFEFFb"));
    IniDatei wieder;
    wieder.ladeText(ini.alsText());
    for (const char *k : {"t", "n", "f"})
        QCOMPARE(wieder.leseText("S", k, "?"), ini.leseText("S", k, "!"));
    QCOMPARE(ini.leseText("S", "t", ""), QString("same"));
}

void TstIniDatei::speichernAtomar()
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath("VisuSetup.ini");
    {
        IniDatei ini(pfad);
        QVERIFY(!ini.gelesen());
        ini.schreibeText("SETTING", "PORT", "COM3");
        QVERIFY(ini.speichern());
    }
    IniDatei wieder(pfad);
    QVERIFY(wieder.gelesen());
    QCOMPARE(wieder.leseText("setting", "port", ""), QString("COM3"));
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[SETTING]\nPORT=COM3\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"VisuSetup.ini"}));
}

void TstIniDatei::speichernFehlschlag()
{
    QTemporaryDir dir;
    IniDatei ini(dir.filePath("fehlt/VisuSetup.ini"));
    ini.schreibeInt("A", "b", 1);
    g_warnungen.clear();
    const QtMessageHandler vorher = qInstallMessageHandler(sammleWarnungen);
    const bool gespeichert = ini.speichern(); // folder missing: reported, not silently lost
    qInstallMessageHandler(vorher);
    QVERIFY(!gespeichert);
    // One warning in the settings category, naming the file.
    QCOMPARE(g_warnungen.size(), 1);
    QVERIFY2(g_warnungen[0].startsWith("velquor.settings|") && g_warnungen[0].contains(ini.pfad()),
             qPrintable(g_warnungen[0]));

    // A file that cannot be replaced keeps its old content.
    const QString pfad = dir.filePath("ordner.ini");
    QVERIFY(QDir(dir.path()).mkdir("ordner.ini"));
    IniDatei alsOrdner(pfad);
    alsOrdner.schreibeInt("A", "b", 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^settings not written to"));
    QVERIFY(!alsOrdner.speichern());
    QVERIFY(QFileInfo(pfad).isDir());
}

void TstIniDatei::fehlendeDatei()
{
    IniDatei ini(QStringLiteral("/nonexistent/folder/x.ini"));
    QVERIFY(!ini.gelesen());
    QCOMPARE(ini.leseInt("A", "b", 5), 5);
    QVERIFY(ini.sektionen().isEmpty());
}

QTEST_GUILESS_MAIN(TstIniDatei)
#include "tst_inidatei.moc"
