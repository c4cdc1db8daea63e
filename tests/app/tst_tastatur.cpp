// Keyboard use of the windows: Tab walks every input control of a window in reading order and
// comes back to the start, and Escape closes the small windows the way CLOSE does (saving).

#include "core/logic/OwdTabellen.h"
#include "app/Anwendung.h"
#include "widgets/StatusFeld.h"
#include "app/TForm1.h"
#include "catalogue/ui/OwdSeite.h"
#include "chart/logic/LinienEinstellungen.h"
#include "chart/ui/TForm17.h"
#include "dashboard/ui/TForm4.h"
#include "dashboard/ui/TForm5.h"
#include "link/ui/TForm6.h"
#include "update/ui/TForm15.h"
#include "app/TForm16.h"
#include "app/TForm8.h"
#include "support/Programm.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QtTest>

using namespace velquor;

namespace {

QString name(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Every control a user types into, picks from or presses, enabled and shown in the window.
QList<QWidget *> eingaben(QWidget *fenster)
{
    QList<QWidget *> l;
    for (QWidget *w : fenster->findChildren<QWidget *>()) {
        QWidget *eltern = w->parentWidget();
        const bool innen = qobject_cast<QAbstractSpinBox *>(eltern) || qobject_cast<QComboBox *>(eltern);
        const bool eingabe = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
                          || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractSlider *>(w)
                          || qobject_cast<QListWidget *>(w) || qobject_cast<StatusFeld *>(w)
                          || (qobject_cast<QLineEdit *>(w) && !innen);
        if (eingabe && w->isEnabled() && w->isVisibleTo(fenster) && w->window() == fenster)
            l << w;
    }
    return l;
}

// Presses Tab from the first control until the focus comes back to it; the names in order.
QStringList tabLauf(QWidget *fenster, QWidget *start, QList<QWidget *> *besucht)
{
    QStringList namen;
    start->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 300; ++i) {
        QWidget *w = QApplication::focusWidget();
        if (!w || w->window() != fenster)
            return namen << QStringLiteral("<focus left the window>");
        namen << name(w);
        *besucht << w;
        QTest::keyClick(w, Qt::Key_Tab);
        if (QApplication::focusWidget() == start)
            return namen;
    }
    return namen << QStringLiteral("<no way back to the start>");
}

// Line rows of the chart lines window from top to bottom: show, device, channel, colour, side.
QStringList linienReihen()
{
    using L = LinienEinstellungen;
    QStringList n;
    for (int linie = 1; linie <= L::Linien; ++linie)
        n << QStringLiteral("CheckBox%1").arg(L::zeigenCheck(linie)) << QStringLiteral("ComboBox%1").arg(L::owdCombo(linie))
          << QStringLiteral("ComboBox%1").arg(L::kanalCombo(linie))
          << QStringLiteral("ColorComboBox%1").arg(L::farbCombo(linie)) << QStringLiteral("CheckBox%1").arg(L::rechtsCheck(linie));
    return n;
}

// Shows the window and makes it the one that gets the keys.
bool aktiviere(QWidget *f)
{
    f->show();
    QApplication::setActiveWindow(f);
    return QTest::qWaitFor([f] { return QApplication::activeWindow() == f; });
}

} // namespace

class TstTastatur : public QObject {
    Q_OBJECT
    QTemporaryDir m_daten;
    std::unique_ptr<Anwendung> m_a;

    // The window of a table row, with its page chosen.
    QWidget *fenster(const QString &wer)
    {
        TForm1 *f = m_a->form1();
        if (wer.startsWith("form4:")) {
            m_a->form4()->TabControl1->setCurrentIndex(wer.mid(6).toInt());
            return m_a->form4();
        }
        if (wer == "form5") return m_a->form5();
        if (wer == "form6") return m_a->form6();
        if (wer == "form8") return m_a->form8();
        if (wer == "form17") return m_a->form17();
        if (wer == "form1:dashboard") f->Text2Click();
        if (wer == "form1:owd") {
            f->Text5Click();
            f->owdSeite->eintragAnhaengen("1_OWD1 TEMPERATURE");
            // Selected quietly: a selection asks the controller, which is not connected here.
            const QSignalBlocker still(f->owdSeite->ListBox1);
            f->owdSeite->ListBox1->setCurrentRow(0);
            f->owdSeite->zeileAktivieren(1, true);
        }
        if (wer == "form1:chart") f->Text7Click();
        return f;
    }

private slots:
    void initTestCase()
    {
        m_a = testhilfe::programm(m_daten.path());
        m_a->starten();
    }
    void cleanupTestCase() { m_a.reset(); }

    void tabFolge_data()
    {
        QTest::addColumn<QString>("wer");
        QTest::addColumn<QStringList>("erwartet");
        const QStringList panel{"Rectangle3", "Rectangle5", "Rectangle9", "Rectangle10", "Rectangle11",
                                "historieFeld", "Rectangle8", "Rectangle2", "alarmFeld", "Rectangle15"};
        // One stop per radio group: the arrow keys move inside it.
        QTest::newRow("instrument settings, scale and style")
            << "form4:0" << QStringList{"CheckBox1", "Edit1", "NumberBox1", "NumberBox2", "NumberBox3", "NumberBox4",
                                        "CheckBox2", "CheckBox3", "RadioButton1", "Button10"};
        QStringList eingaenge{"CheckBox4", "Edit2"};
        for (int e = 0; e < 8; ++e)
            eingaenge << QStringLiteral("Edit%1").arg(3 + e) << QStringLiteral("CheckBox%1").arg(5 + e)
                      << QStringLiteral("CheckBox%1").arg(13 + e);
        QTest::newRow("instrument settings, digital inputs row by row") << "form4:1" << (eingaenge << "Button10");
        QTest::newRow("instrument settings, device status")
            << "form4:2" << QStringList{"CheckBox21", "Edit11", "CheckBox22", "CheckBox23", "Button10"};
        QTest::newRow("dashboard settings")
            << "form5" << QStringList{"RadioButton4", "CheckBox1", "CheckBox9", "TrackBar1", "Button1", "Button10"};
        QTest::newRow("controller: link column, then identity column, then MQTT and CLOSE")
            << "form6" << QStringList{"ComboBox1", "Button12", "Edit1", "NumberBox1", "Button13", "RadioButton1",
                                      "Button11", "Button2", "SpinBox1", "Button9", "Button10", "autoReconnect", "ButtonMqtt", "Button1"};
        QTest::newRow("chart lines: rows, then the boxes below, then the buttons")
            << "form17" << (linienReihen() << "CheckBox33" << "CheckBox34" << "CheckBox35" << "CheckBox36" << "Edit1"
                                           << "Edit2" << "Edit3" << "Edit4" << "Edit5" << "CheckBox45" << "Button17");
        QTest::newRow("info") << "form8" << QStringList{"Button91", "Button92", "Button1"};
        QTest::newRow("main window, dashboard page") << "form1:dashboard" << (QStringList(panel) << "ScrollBar1");
        QTest::newRow("main window, OWD page")
            << "form1:owd" << (QStringList(panel) << "Button20" << "ListBox1" << m_a->form1()->owdSeite->knopf[1]->objectName());
        // DASHB. SETTINGS is off while the chart shows.
        QStringList chartPanel = panel;
        chartPanel.removeAll("Rectangle11");
        QTest::newRow("main window, chart page")
            << "form1:chart" << (chartPanel << "CornerButton4" << "CornerButton2" << "CornerButton3");
    }

    void tabFolge()
    {
        QFETCH(QString, wer);
        QFETCH(QStringList, erwartet);
        QWidget *f = fenster(wer);
        QVERIFY(aktiviere(f));
        auto *start = f->findChild<QWidget *>(erwartet.first());
        QVERIFY(start);
        QList<QWidget *> besucht;
        const QStringList lauf = tabLauf(f, start, &besucht);
        QCOMPARE(lauf, erwartet);

        // Nothing a user works with is left out; a radio button counts through its group's stop.
        // LOAD CHART DEFAULT SETTING of the chart lines window takes no focus on purpose.
        for (QWidget *w : eingaben(f)) {
            if (besucht.contains(w) || (f == m_a->form17() && name(w) == "Button1"))
                continue;
            const bool gruppe = qobject_cast<QRadioButton *>(w) && std::any_of(besucht.cbegin(), besucht.cend(), [w](QWidget *b) {
                return qobject_cast<QRadioButton *>(b) && b->parentWidget() == w->parentWidget();
            });
            QVERIFY2(gruppe, qPrintable(name(w) + " cannot be reached with Tab"));
        }
        if (f != m_a->form1())
            f->hide(); // hiding does not save; the Escape test below covers closing
    }

    void escapeSchliesst_data()
    {
        QTest::addColumn<QString>("wer");
        QTest::newRow("instrument settings") << "form4:0";
        QTest::newRow("dashboard settings") << "form5";
        QTest::newRow("chart lines") << "form17";
        QTest::newRow("info") << "form8";
    }

    void escapeSchliesst()
    {
        QFETCH(QString, wer);
        QWidget *f = fenster(wer);
        QVERIFY(aktiviere(f));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Escape);
        QTRY_VERIFY(!f->isVisible());
    }

    void escapeSpeichertController()
    {
        TForm6 *f = m_a->form6();
        QVERIFY(aktiviere(f));
        f->setPort(5123);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_Escape);
        QTRY_VERIFY(!f->isVisible());
        QFile ini(m_a->tabellen().PfadDateienIntern + "VisuSetup.ini");
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("EthernetPort=5123"));
    }
};

QTEST_MAIN(TstTastatur)
#include "tst_tastatur.moc"
