// The info window and the terms window: contents from the files in "Dateien", the links they
// open, the buttons to the other windows and the closing rules.

#include "core/logic/Meldungsfenster.h"
#include "core/logic/OwdTabellen.h"
#include "update/logic/InfoTexte.h"
#include "update/ui/TForm15.h"
#include "app/TForm16.h"
#include "app/TForm8.h"
#include "support/Dateien.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;
using testhilfe::schreibe;

namespace {

// Stands in for the message window that TForm15 takes as a parameter: a message is answered at
// once with KnopfOk and nothing opens, so no test waits for a click.
struct KeineMeldung : Meldungsfenster {
    int meldung(const QString &, const QString &, int) override { return KnopfOk; }
};

// One set of the three windows on a temporary folder of its own. The member order matters: t and
// meldung are built before the windows that receive them and destroyed after them. The windows
// exist before the constructor body fills in the paths, so a test writes its files after creating
// an Aufbau and before calling show().
struct Aufbau {
    QTemporaryDir dir;
    OwdTabellen t;
    KeineMeldung meldung;
    TForm8 f{t};
    TForm16 terms{t};
    TForm15 update{t, meldung};
    QList<QPair<QString, bool>> geoeffnet;

    Aufbau()
    {
        // The trailing slash is needed because datei() and the mkpath call append "Dateien"
        // directly to this path.
        t.PfadEXE = dir.path() + QLatin1Char('/');
        t.PfadDateienIntern = dir.filePath(QStringLiteral("intern/"));
        // Saving an image does not create missing folders, so "Dateien" has to exist before a test
        // puts a file there.
        QDir().mkpath(t.PfadEXE + QStringLiteral("Dateien"));
        f.setTermsFenster(&terms);
        f.setUpdateFenster(&update);
        // Links are recorded in click order together with their flag instead of being opened. The
        // lambda keeps this pointer, so an Aufbau has to stay where it was built.
        f.setOeffner([this](const QString &a, bool normal) { geoeffnet.append({a, normal}); });
    }
    QString datei(const QString &name) const { return t.PfadEXE + QStringLiteral("Dateien/") + name; }
};

} // namespace

// Each test that needs windows builds its own Aufbau, so files, recorded links and window state do
// not carry over from one test or data row to the next.
class TstTForm8 : public QObject {
    Q_OBJECT
private slots:
    // The first two numbers go behind V and the next two behind R, with 0 for a missing one: "2.3"
    // has neither third nor fourth and gives "V2.3 R0.0". An empty version gives an empty text,
    // not zeros.
    void versionText_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("text");
        QTest::newRow("four numbers") << "1.0.1.7" << "V1.0 R1.7";
        QTest::newRow("no build number") << "0.1.0" << "V0.1 R0.0";
        QTest::newRow("two numbers") << "2.3" << "V2.3 R0.0";
        QTest::newRow("no version") << "" << "";
    }

    void versionText()
    {
        QFETCH(QString, version);
        QFETCH(QString, text);
        QCOMPARE(versionsText(version), text);
    }

    void compiledVersionIsShown()
    {
        Aufbau a;
        a.f.show();
        // One version: the build's, as `velquor --version` prints it.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(TForm8::GetVersion()).hasMatch(),
                 qPrintable(TForm8::GetVersion()));
        // The label shows the three numbers as they are, not the V/R form that versionsText()
        // produces.
        QCOMPARE(a.f.Text14->text(), QStringLiteral("VELQUOR VERSION: ") + TForm8::GetVersion());
        QCOMPARE(a.f.windowTitle(), QStringLiteral("INFO"));
    }

    void contactTexts_data()
    {
        QTest::addColumn<QByteArray>("ini"); // "-" for no file
        // The order has to match the label list in contactTexts(), because the two are compared
        // position by position.
        QTest::addColumn<QStringList>("felder"); // Text9, Text2, Text81, Text3, Text5, Text12, Text85
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("videolink");
        QTest::newRow("no file: design texts stay")
            << QByteArray("-")
            << QStringList{"VERTRIEB", "+00 000 0000000", "info@example.org", "SUPPORT", "support@example.org",
                           "https://example.org", "VELQUOR VIDEO"}
            << true << "";
        QTest::newRow("only Ueberschrift1: every other field empty, no video symbol")
            << QByteArray("[Contact]\r\nUeberschrift1=SALES\r\n")
            << QStringList{"SALES", "", "", "", "", "", ""} << false << "";
        QTest::newRow("section of another name counts as empty")
            << QByteArray("[Kontakt]\nUeberschrift1=SALES\n") << QStringList{"", "", "", "", "", "", ""} << false << "";
        // Section and first key are in lower case here and still have to be found, so upper and
        // lower case make no difference.
        QTest::newRow("all keys, video shown")
            << QByteArray("[contact]\nueberschrift1=SALES\nTelefon1=1\nEmail1=a@b.c\nUeberschrift2=TECHNICAL SUPPORT\n"
                          "Email2=s@b.c\nWebAdr=https://w.example\nVideotext=CLIPS\nVideosymbolSichtbar=1\n"
                          "Videolink=https://v.example/1\n")
            << QStringList{"SALES", "1", "a@b.c", "TECHNICAL SUPPORT", "s@b.c", "https://w.example", "CLIPS"} << true
            << "https://v.example/1";
        // The bytes dc and df are Ü and ß in Windows-1252. The literal is split before the E
        // because E is a hex digit and would otherwise be read as part of the \xdf escape.
        QTest::newRow("Windows-1252 text") << QByteArray("[Contact]\nUeberschrift1=GR\xdc\xdf" "E\n")
                                           << QStringList{"GR\u00dc\u00dfE", "", "", "", "", "", ""} << false << "";
    }

    void contactTexts()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, felder);
        QFETCH(bool, video);
        QFETCH(QString, videolink);
        Aufbau a;
        if (ini != "-")
            schreibe(a.datei(QStringLiteral("texte.ini")), ini);
        // Shown only after the file is written, and needed for the checks below: isVisible() is
        // false for every child of a hidden window.
        a.f.show();
        const QList<QLabel *> l{a.f.Text9, a.f.Text2, a.f.Text81, a.f.Text3, a.f.Text5, a.f.Text12, a.f.Text85};
        QStringList ist;
        for (QLabel *x : l)
            ist.append(x->text());
        QCOMPARE(ist, felder);
        QCOMPARE(a.f.Image4->isVisible(), video);
        QCOMPARE(a.f.videolink(), videolink);
        // What has no text is left out, with its caption; the video caption goes with the symbol.
        for (QLabel *x : l)
            QCOMPARE(x->isVisible(), !x->text().isEmpty() && (x != a.f.Text85 || video));
    }

    // Clicks each link once and compares the whole record, so a missing, doubled or swapped call
    // fails too. The mail subject is built from the heading above the address: "VERTRIEB" gives
    // "VERTRIEB-Anfrage ". The flag is true for the mail links and false for the web addresses.
    void links()
    {
        Aufbau a;
        schreibe(a.datei(QStringLiteral("texte.ini")),
                 "[Contact]\nUeberschrift1=VERTRIEB\nEmail1=info@example.org\nUeberschrift2=TECHNICAL SUPPORT\n"
                 "Email2=support@example.org\nWebAdr=https://example.org\nVideosymbolSichtbar=1\nVideolink=https://v.example\n");
        // The target of Button91 is set here and does not come from texte.ini.
        a.f.setHomeSoftwareVersion(QStringLiteral("https://example.org/download"));
        a.f.show();
        QTest::mouseClick(a.f.Text81, Qt::LeftButton);
        QTest::mouseClick(a.f.Text5, Qt::LeftButton);
        QTest::mouseClick(a.f.Text12, Qt::LeftButton);
        QTest::mouseClick(a.f.Image4, Qt::LeftButton);
        a.f.Button91->click();
        const QList<QPair<QString, bool>> erwartet{
            {"mailto:info@example.org?subject=VERTRIEB-Anfrage &Body=Ihre Nachricht", true},
            {"mailto:support@example.org?subject=TECHNICAL SUPPORT-Anfrage &Body=Ihre Nachricht", true},
            {"https://example.org", false},
            {"https://v.example", false},
            {"https://example.org/download", false},
        };
        QCOMPARE(a.geoeffnet, erwartet);
    }

    void picture_data()
    {
        QTest::addColumn<QStringList>("dateien");
        QTest::addColumn<QSize>("bild"); // empty: the design picture stays
        QTest::newRow("png") << QStringList{"Home_1.png"} << QSize(300, 150);
        QTest::newRow("jpg when there is no png") << QStringList{"Home_1.jpg"} << QSize(300, 150);
        QTest::newRow("neither") << QStringList{} << QSize();
    }

    void picture()
    {
        QFETCH(QStringList, dateien);
        QFETCH(QSize, bild);
        Aufbau a;
        for (const QString &d : dateien) {
            // 600 x 300 scaled into 300 x 220 is limited by the width: the factor is 0.5, not
            // 220/300, which gives the expected 300 x 150.
            QImage img(600, 300, QImage::Format_RGB32);
            img.fill(Qt::red);
            // save() picks the format from the file suffix, so the jpg row really tests a JPEG
            // file.
            QVERIFY(img.save(a.datei(d)));
        }
        a.f.show();
        const QPixmap p = a.f.Image1->pixmap();
        if (bild.isEmpty()) {
            QVERIFY(p.isNull());
            QCOMPARE(a.f.Image1->text(), QStringLiteral("VELQUOR"));
        } else {
            QCOMPARE(p.size(), bild); // fitted into 300 x 220, proportions kept
        }
    }

    void buttonsOpenTheOtherWindows()
    {
        Aufbau a;
        a.f.show();
        // Set beforehand so that the check below proves that opening the window through Button92
        // clears the flag.
        a.update.setDownloadGestartet(true);
        a.f.Button92->click();
        QVERIFY(a.update.isVisible());
        QVERIFY(!a.update.downloadGestartet());
        a.update.close();
        // click() also works on a hidden button, so it does not matter if the info window has
        // closed meanwhile on losing the focus.
        a.f.Button1->click();
        QVERIFY(a.terms.isVisible());
    }

    void termsText()
    {
        Aufbau a;
        const QString fehlt = QStringLiteral("The File \"terms.txt\" does not exist in the directory \"") + a.t.PfadEXE
                            + QStringLiteral("Dateien\"");
        // Without the file the line is added on every show.
        for (int i = 1; i <= 3; ++i) {
            a.terms.show();
            // Closing between the rounds is necessary, as show() on a window already visible
            // triggers no new show event and would add no line.
            a.terms.close();
        }
        QCOMPARE(a.terms.Memo1->toPlainText(), QStringList(3, fehlt).join(QLatin1Char('\n')));
        QCOMPARE(a.terms.windowTitle(), QStringLiteral("Terms"));
        // With it the text is replaced, on every show again.
        schreibe(a.datei(QStringLiteral("terms.txt")), "TERMS\r\n\r\nGeb\xfchr\r\n");
        a.terms.show();
        a.terms.close();
        a.terms.show();
        // Shown twice, the text still appears once. CRLF becomes a single line break, the blank
        // line stays, the final line break is dropped and byte fc is read as ü.
        QCOMPARE(a.terms.Memo1->toPlainText(), QStringLiteral("TERMS\n\nGeb\u00fchr"));
        QVERIFY(a.terms.Memo1->isReadOnly());
        QCOMPARE(a.terms.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Enter closes it.
        QTest::keyClick(a.terms.Memo1, Qt::Key_Return);
        QVERIFY(!a.terms.isVisible());
    }

    void losingTheFocusCloses()
    {
        Aufbau a;
        QWidget anderes;
        anderes.show();
        for (QWidget *w : {static_cast<QWidget *>(&a.f), static_cast<QWidget *>(&a.terms)}) {
            w->show();
            w->activateWindow();
            // A window that never became active cannot lose the focus, so the test is skipped
            // instead of failing on such a platform.
            if (!QTest::qWaitForWindowActive(w))
                QSKIP("the platform does not activate windows");
            anderes.activateWindow();
            // The change of activation arrives through the event loop, so the check is repeated
            // until the window has closed.
            QTRY_VERIFY(!w->isVisible());
        }
    }
};

QTEST_MAIN(TstTForm8)
#include "tst_tform8.moc"
