#include "core/logic/Zahlen.h"
#include "widgets/TForm7.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <functional>

using namespace velquor;

// Runs schritt once the next modal loop is running (MyShow blocks the test otherwise). A failed
// check inside closes the message, so the test ends instead of waiting forever.
static void imDialog(TForm7 &f, std::function<void()> schritt)
{
    QTimer::singleShot(0, &f, [&f, schritt = std::move(schritt)] {
        schritt();
        if (QTest::currentTestFailed())
            f.close();
    });
}

class TstTForm7 : public QObject {
    Q_OBJECT
private slots:
    void aussehen();
    void knoepfe_data();
    void knoepfe();
    void ohneKnoepfeKehrtSofortZurueck();
    void neuerAufrufErsetztOffeneMeldung();
    void zeitgeberLaeuftWeiter();

private:
    static QPushButton *knopf(TForm7 &f, const char *name) { return f.findChild<QPushButton *>(name); }
};

void TstTForm7::aussehen()
{
    QWidget haupt;
    haupt.setGeometry(100, 80, 801, 452);
    haupt.show();
    TForm7 f;
    f.setHauptfenster(&haupt);
    imDialog(f, [&] {
        QCOMPARE(f.size(), QSize(440, 127));
        QCOMPARE(f.windowTitle(), QStringLiteral("INFORMATION"));
        auto *text = f.findChild<QLabel *>("Text1");
        QCOMPARE(text->size(), QSize(430, 85));
        QCOMPARE(text->text(), QStringLiteral("First sentence.\nSecond sentence."));
        QVERIFY(f.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(f.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
        QVERIFY(f.findChild<QWidget *>("Rectangle16"));
        // Centred on the main window, half pixels to even.
        const QRect h = haupt.frameGeometry();
        QCOMPARE(f.pos(), QPoint(int(rundeGerade(h.x() + h.width() / 2.0 - 220)),
                                 int(rundeGerade(h.y() + h.height() / 2.0 - 63.5))));
        knopf(f, "Button1")->click();
    });
    QCOMPARE(f.MyShow("INFORMATION", "First sentence.\n\rSecond sentence.", 1), 1);
    QVERIFY(!f.isVisible());
}

void TstTForm7::knoepfe_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("sichtbar"); // visible buttons, left to right
    QTest::addColumn<QString>("fokus");    // object name, empty: no button
    QTest::addColumn<QString>("tasten");   // keys to the focused widget, or "click:<name>"
    QTest::addColumn<int>("ergebnis");

    QTest::newRow("OK only, Enter") << 1 << "OK" << "Button1" << "Enter" << 1;
    QTest::newRow("OK only, Space") << 1 << "OK" << "Button1" << "Space" << 1;
    QTest::newRow("NO YES: focus on NO, Enter") << 6 << "NO YES" << "Button2" << "Enter" << 2;
    QTest::newRow("NO YES: Right moves to YES") << 6 << "NO YES" << "Button2" << "Right Enter" << 4;
    QTest::newRow("NO YES: Right then Left is NO again") << 6 << "NO YES" << "Button2" << "Right Left Space" << 2;
    QTest::newRow("NO YES: Left on NO stays") << 6 << "NO YES" << "Button2" << "Left Enter" << 2;
    QTest::newRow("NO YES: Escape does not end it") << 6 << "NO YES" << "Button2" << "Escape Enter" << 2;
    QTest::newRow("all three: NO focused, Right skips OK") << 7 << "NO OK YES" << "Button2" << "Right Enter" << 4;
    QTest::newRow("OK NO: NO wins the focus") << 3 << "NO OK" << "Button2" << "Right Enter" << 2;
    QTest::newRow("OK YES: arrows leave OK alone") << 5 << "OK YES" << "Button1" << "Right Enter" << 1;
    QTest::newRow("YES only: not focused, clicked") << 4 << "YES" << "" << "click:Button3" << 4;
}

void TstTForm7::knoepfe()
{
    QFETCH(int, art);
    QFETCH(QString, sichtbar);
    QFETCH(QString, fokus);
    QFETCH(QString, tasten);
    TForm7 f;
    imDialog(f, [&] {
        QStringList gezeigt;
        for (const char *n : {"Button2", "Button1", "Button3"})
            if (knopf(f, n)->isVisible())
                gezeigt << knopf(f, n)->text();
        QCOMPARE(gezeigt.join(' '), sichtbar);
        QWidget *fw = f.focusWidget();
        QCOMPARE(fw && fw != &f ? fw->objectName() : QString(), fokus);
        if (tasten.startsWith("click:")) {
            QTest::mouseClick(knopf(f, tasten.mid(6).toLatin1().constData()), Qt::LeftButton);
            return;
        }
        static const QHash<QString, Qt::Key> namen{{"Enter", Qt::Key_Return}, {"Space", Qt::Key_Space},
            {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right}, {"Escape", Qt::Key_Escape}};
        for (const QString &t : tasten.split(' '))
            QTest::keyClick(f.focusWidget(), namen.value(t));
    });
    QTEST(f.MyShow("FRAGE", "text", art), "ergebnis");
    QTEST(f.letztesErgebnis(), "ergebnis");
    QVERIFY(!f.isVisible());
}

void TstTForm7::ohneKnoepfeKehrtSofortZurueck()
{
    TForm7 f;
    QCOMPARE(f.MyShow("INFO", "eins", 0), 0); // nothing pressed yet
    QVERIFY(f.isVisible());
    QVERIFY(!f.isModal());
    for (const char *n : {"Button1", "Button2", "Button3"})
        QVERIFY(!knopf(f, n)->isVisible());

    imDialog(f, [&] { knopf(f, "Button3")->click(); });
    QCOMPARE(f.MyShow("FRAGE", "zwei", 6), 4);
    QCOMPARE(f.MyShow("INFO", "drei", 0), 4); // the last answer is kept
    QVERIFY(f.isVisible());
    QCOMPARE(f.findChild<QLabel *>("Text1")->text(), QStringLiteral("drei"));
}

void TstTForm7::neuerAufrufErsetztOffeneMeldung()
{
    TForm7 f;
    imDialog(f, [&] { knopf(f, "Button3")->click(); });
    QCOMPARE(f.MyShow("FRAGE", "vorher", 6), 4);

    // A message that pops up over an open question: the question's call ends unanswered (0, not
    // the stale YES from before) once the new message is answered.
    int innen = -1;
    imDialog(f, [&] {
        imDialog(f, [&] {
            QCOMPARE(f.windowTitle(), QStringLiteral("INFORMATION[1]"));
            QVERIFY(knopf(f, "Button1")->isVisible());
            QVERIFY(!knopf(f, "Button3")->isVisible());
            knopf(f, "Button1")->click();
        });
        innen = f.MyShow("INFORMATION[1]", "PLEASE CONNECT TO CONTROLLER.", 1);
    });
    QCOMPARE(f.MyShow("INFORMATION", "Should it?", 6), 0);
    QCOMPARE(innen, 1);
    QCOMPARE(f.letztesErgebnis(), 1);

    // A message without buttons over an open question ends the question at once and stays open.
    imDialog(f, [&] { QCOMPARE(f.MyShow("INFO", "busy", 0), 1); });
    QCOMPARE(f.MyShow("FRAGE", "Should it?", 6), 0);
    QVERIFY(f.isVisible());
    QVERIFY(!f.isModal());
    QCOMPARE(f.windowTitle(), QStringLiteral("INFO"));

    // Closed some other way than by a button: unanswered as well.
    imDialog(f, [&] { f.close(); });
    QCOMPARE(f.MyShow("FRAGE", "Should it?", 6), 0);
    QCOMPARE(f.letztesErgebnis(), 1);
}

void TstTForm7::zeitgeberLaeuftWeiter()
{
    TForm7 f;
    int ticks = 0;
    QTimer zeitgeber;
    zeitgeber.setInterval(5);
    connect(&zeitgeber, &QTimer::timeout, [&] {
        if (++ticks == 5)
            knopf(f, "Button1")->click();
    });
    zeitgeber.start();
    QCOMPARE(f.MyShow("INFO", "warte", 1), 1);
    QCOMPARE(ticks, 5);
}

QTEST_MAIN(TstTForm7)
#include "tst_tform7.moc"
