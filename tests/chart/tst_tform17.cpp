// The chart lines window offscreen: its controls follow the settings, user changes reach the
// chart at once, the points-per-page edit, and closing (CLOSE, losing the focus) saves the file.

#include "chart/logic/Chartlines.h"
#include "chart/ui/TForm17.h"
#include "support/ChartAufbau.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velquor;

namespace {

// The window on a data folder without chart settings, with the shipped defaults.
struct Aufbau : testhilfe::ChartAufbau {
    TForm17 f17{c};

    Aufbau() : ChartAufbau(QString(), "programm", "42")
    {
        QFile::copy(QStringLiteral(VELQUOR_DATA_SOURCE) + "/VisuSetup.ini", c.vorgabeDatei());
        f17.MyShow();
    }
};

} // namespace

class TstTForm17 : public QObject {
    Q_OBJECT
private slots:
    void steuerelementeFolgenEinstellungen()
    {
        Aufbau f;
        QCOMPARE(f.f17.windowTitle(), QString("Chart lines"));
        QCOMPARE(f.f17.size(), QSize(724, 620));
        QCOMPARE(f.f17.comboBox(33)->currentText(), QString("OFF"));
        QCOMPARE(f.f17.comboBox(36)->currentText(), QString("_2"));
        QCOMPARE(f.f17.colorComboBox(18)->currentText(), QString("Red"));
        QCOMPARE(f.f17.edit(5)->text(), QString("500"));
        QVERIFY(f.f17.checkBox(35)->isChecked());
        QCOMPARE(f.f17.checkBox(37)->text(), QString("SHOW CHART LINE 1: OWD-DEVICE / CHANNEL"));
        QCOMPARE(f.f17.checkBox(17)->text(), QString("SHOW CHART LINE 5: OWD-DEVICE / CHANNEL"));

        // The automatic assignment shows up in the window.
        f.t.ProductsCsvOwdKanalVisible[6][1] = true;
        f.c.ChartdarstellungFloat(6, 1, 1.0);
        QCOMPARE(f.f17.comboBox(33)->currentText(), QString("OWD6"));
        QCOMPARE(f.f17.comboBox(34)->currentText(), QString("_1"));
        QVERIFY(f.f17.checkBox(37)->isChecked());
        QCOMPARE(f.f17.Componente("17", "ComboBox", "33", 0), QString("OWD6"));
    }

    void benutzerAenderungWirktSofort()
    {
        Aufbau f;
        f.f17.comboBox(33)->setCurrentIndex(6);
        f.f17.comboBox(34)->setCurrentIndex(1);
        f.f17.checkBox(37)->click();
        f.c.ChartdarstellungFloat(6, 1, 1.0);
        QCOMPARE(f.c.daten().serie(0).punkte.anzahl(), 1);
        QVERIFY(f.c.daten().serie(0).aktiv);

        f.f17.colorComboBox(17)->setCurrentIndex(f.f17.colorComboBox(17)->findText("Crimson"));
        QCOMPARE(f.c.daten().serie(0).farbe, 0xFFDC143Cu);
        f.f17.checkBox(41)->click();
        QVERIFY(f.c.daten().serie(0).rechts);
        f.f17.checkBox(45)->click();
        QVERIFY(f.c.daten().view3D());
        f.f17.checkBox(37)->click();
        QVERIFY(!f.c.daten().serie(0).aktiv);
        // Another OWD for the line clears the chart.
        f.f17.comboBox(33)->setCurrentIndex(7);
        QCOMPARE(f.c.daten().serie(0).punkte.anzahl(), 0);

        // Letters in the points-per-page edit become "0".
        f.f17.edit(5)->setFocus();
        QTest::keyClicks(f.f17.edit(5), "x");
        QCOMPARE(f.f17.edit(5)->text(), QString("0"));
        QCOMPARE(f.c.daten().punkteProSeite(), 0);
    }

    void schliessenSpeichert()
    {
        Aufbau f;
        f.t.ProductsCsvOwdKanalVisible[6][1] = true;
        f.c.ChartdarstellungFloat(6, 1, 1.0);
        f.f17.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.f17));
        f.f17.Button17->click();
        QVERIFY(!f.f17.isVisible());
        QVERIFY(QFile::exists(f.c.chartDatei()));
        QVERIFY(!f.f17.Button1->focusPolicy());
    }

    void escapeSchliesstErstDieListe()
    {
        Aufbau f;
        f.f17.show();
        f.f17.activateWindow();
        QTRY_VERIFY(f.f17.isActiveWindow());
        QComboBox *liste = f.f17.comboBox(33);
        liste->setFocus();
        liste->showPopup();
        QTRY_VERIFY(QApplication::activePopupWidget());
        // Through the window system, as a real key press travels (shortcuts included). The
        // offscreen platform leaves no window active once the list is gone; a desktop gives the
        // activation back to the window, as done here before the key is released.
        QTest::keyPress(f.f17.windowHandle(), Qt::Key_Escape);
        QApplication::setActiveWindow(&f.f17);
        QTest::keyRelease(f.f17.windowHandle(), Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(f.f17.isVisible());
        QTest::keyClick(f.f17.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!f.f17.isVisible());
    }

    void schliesstOhneFokus()
    {
        Aufbau f;
        QWidget haupt;
        haupt.resize(200, 200);
        haupt.show();
        f.f17.show();
        f.f17.activateWindow();
        QTRY_VERIFY(f.f17.isActiveWindow());
        // Nothing taken yet since connect: closing writes nothing.
        haupt.activateWindow();
        QTRY_VERIFY(!f.f17.isVisible());
        QVERIFY(!QFile::exists(f.c.chartDatei()));
    }
};

QTEST_MAIN(TstTForm17)
#include "tst_tform17.moc"
