// The controller bar: one button per controller with its label and state, the shown one marked,
// chosen by click or keyboard, hidden for a single controller, updated in place.
#include "widgets/ControllerBar.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace velquor;
using Bar = ControllerBarState;

namespace {

// Labels count from 1 while list positions count from 0, so position 1 is "Haus 2 · 10.2"; arg()
// fills both %1 marks with the same number. All entries share one text and role, and a test that
// needs a different one changes it in the returned list. With n = 0 the list is empty.
QList<Bar::Entry> eintraege(int n, Bar::Role role = Bar::Role::Good, const QString &text = QStringLiteral("CONNECTED"))
{
    QList<Bar::Entry> l;
    for (int i = 0; i < n; ++i) {
        Bar::Entry e;
        e.label = QStringLiteral("Haus %1 · 10.%1").arg(i + 1);
        e.text = text;
        e.role = role;
        e.toolTip = e.label;
        l << e;
    }
    return l;
}

// Shows the window and makes it the one that gets the keys.
bool aktiviere(QWidget *f)
{
    f->show();
    QApplication::setActiveWindow(f);
    // Activation arrives through the event loop, so this waits for it and returns false on
    // timeout. Without an active window, QApplication::focusWidget() would be null and the key
    // tests would have no target.
    return QTest::qWaitFor([f] { return QApplication::activeWindow() == f; });
}

} // namespace

// One window serves the whole run, while each test gets a fresh bar from init() and loses it in
// cleanup(), so entries, mark and focus do not leak from one test into the next.
class TstControllerBar : public QObject {
    Q_OBJECT

    QWidget m_fenster;
    // Child of m_fenster but deleted by hand after each test; null between tests.
    ControllerBar *m_bar = nullptr;

private slots:
    void init()
    {
        delete m_bar;
        m_bar = new ControllerBar(&m_fenster);
        // The layout is created once and reused, because a widget takes only one. The cast holds
        // since this line is the only place that sets it.
        auto *v = m_fenster.layout() ? static_cast<QVBoxLayout *>(m_fenster.layout()) : new QVBoxLayout(&m_fenster);
        v->addWidget(m_bar);
        m_fenster.resize(900, 200);
        m_fenster.show();
        QVERIFY(aktiviere(&m_fenster));
    }
    void cleanup()
    {
        delete m_bar;
        // Without the reset, the delete in init() would hit a freed pointer.
        m_bar = nullptr;
    }

    void eintraegeGezeigtUndMarkiert()
    {
        QVERIFY(m_bar->isHidden()); // nothing fed yet
        QList<Bar::Entry> l = eintraege(3);
        // Entry 1 differs in role and text, so a button that took its neighbour's data would fail
        // the loop below.
        l[1].role = Bar::Role::AlarmNew;
        l[1].text = QStringLiteral("ALARMS 2 (1 NEW)");
        m_bar->setEntries(l);
        m_bar->setShown(1);
        QVERIFY(m_bar->isVisible());
        QCOMPARE(m_bar->count(), 3);
        for (int i = 0; i < 3; ++i) {
            // Object names count from 1, knopf() and setShown() from 0: index 1 is
            // "controllerEntry2".
            ControllerKnopf *k = m_bar->findChild<ControllerKnopf *>(QStringLiteral("controllerEntry%1").arg(i + 1));
            QVERIFY(k);
            QVERIFY(k->isVisible());
            QCOMPARE(k->text(), l[i].label);
            QCOMPARE(k->accessibleName(), l[i].label + QStringLiteral(", ") + l[i].text);
            QCOMPARE(k->isShown(), i == 1);
        }
        // In order from the left, none covering another.
        QVERIFY(m_bar->knopf(0)->geometry().right() < m_bar->knopf(1)->geometry().left());
        QVERIFY(m_bar->knopf(1)->geometry().right() < m_bar->knopf(2)->geometry().left());
    }

    void waehlen_data()
    {
        QTest::addColumn<QString>("wie");
        QTest::addColumn<int>("erwartet");
        QTest::newRow("click") << "click" << 2;
        QTest::newRow("Space") << "space" << 2;
        QTest::newRow("Enter") << "enter" << 2;
        QTest::newRow("Right, then Space") << "right" << 1;
        // Focus does not wrap round from the first button to the last.
        QTest::newRow("Left at the first stays there") << "left" << 0;
    }
    void waehlen()
    {
        QFETCH(QString, wie);
        m_bar->setEntries(eintraege(3));
        // Created after setEntries(), so only signals caused by the click or the keys are counted.
        QSignalSpy spy(m_bar, &ControllerBar::chosen);
        ControllerKnopf *dritter = m_bar->knopf(2);
        if (wie == QLatin1String("click")) {
            QTest::mouseClick(dritter, Qt::LeftButton);
        } else if (wie == QLatin1String("space") || wie == QLatin1String("enter")) {
            dritter->setFocus();
            QTest::keyClick(dritter, wie == QLatin1String("space") ? Qt::Key_Space : Qt::Key_Return);
        } else {
            m_bar->knopf(0)->setFocus();
            // The arrow only moves the focus; Space then chooses whichever button holds it, which
            // is why focusWidget() is asked again. For "right" the focus goes from 0 to 1 and
            // Space reports 1. An arrow that chose by itself would give two signals and fail the
            // count.
            QTest::keyClick(QApplication::focusWidget(), wie == QLatin1String("right") ? Qt::Key_Right : Qt::Key_Left);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        }
        // Comes before at(0), which must not be called on an empty spy; a failed QCOMPARE leaves
        // the test.
        QCOMPARE(spy.size(), 1);
        QTEST(spy.at(0).at(0).toInt(), "erwartet");
    }

    // Tab reaches the buttons in order where the bar stands in the window, whenever the entries
    // came.
    void tabFolgtDerLage()
    {
        QWidget fenster;
        auto *v = new QVBoxLayout(&fenster);
        auto *davor = new QLineEdit(&fenster);
        v->addWidget(davor);
        auto *bar = new ControllerBar(&fenster);
        v->addWidget(bar);
        auto *danach = new QLineEdit(&fenster);
        v->addWidget(danach);
        QVERIFY(aktiviere(&fenster));
        for (int runde = 0; runde < 2; ++runde) { // then one more controller
            // Both line edits exist before the buttons do. Qt appends new widgets to the end of
            // the focus chain, so without reordering by the bar, Tab would go from davor straight
            // to danach.
            bar->setEntries(eintraege(runde == 0 ? 2 : 3));
            davor->setFocus(Qt::TabFocusReason);
            QList<QWidget *> weg;
            // One press more than there are buttons: with two entries, three presses give button
            // 0, button 1, danach.
            for (int i = 0; i <= bar->count(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                weg << QApplication::focusWidget();
            }
            QList<QWidget *> erwartet;
            for (int i = 0; i < bar->count(); ++i)
                erwartet << bar->knopf(i);
            QCOMPARE(weg, erwartet << danach);
        }
    }

    void einControllerVersteckt()
    {
        m_bar->setEntries(eintraege(3));
        QVERIFY(m_bar->isVisible());
        m_bar->setEntries(eintraege(1));
        QVERIFY(m_bar->isHidden());
        m_bar->setEntries({});
        QVERIFY(m_bar->isHidden());
        m_bar->setEntries(eintraege(2));
        QVERIFY(m_bar->isVisible());
        QCOMPARE(m_bar->count(), 2);
    }

    void aktualisierenOhneNeubau()
    {
        m_bar->setEntries(eintraege(3));
        m_bar->setShown(2);
        const QList<ControllerKnopf *> vorher{m_bar->knopf(0), m_bar->knopf(1), m_bar->knopf(2)};
        // Becomes null if the button is destroyed, so a rebuild is noticed even if a new button
        // landed at the old address.
        QPointer<ControllerKnopf> zweiter = vorher[1];
        zweiter->setFocus();
        QList<Bar::Entry> l = eintraege(3);
        l[1].text = QStringLiteral("LINK LOST");
        l[1].role = Bar::Role::Lost;
        l[1].toolTip = QStringLiteral("Haus 2\nLink lost 5 s ago");
        m_bar->setEntries(l);
        QVERIFY(zweiter);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_bar->knopf(i), vorher[i]);
        QCOMPARE(zweiter->entry().text, QStringLiteral("LINK LOST"));
        QCOMPARE(zweiter->entry().role, Bar::Role::Lost);
        QCOMPARE(zweiter->toolTip(), l[1].toolTip);
        QCOMPARE(zweiter->accessibleName(), QStringLiteral("Haus 2 · 10.2, LINK LOST"));
        QCOMPARE(QApplication::focusWidget(), zweiter.data());
        QVERIFY(m_bar->knopf(2)->isShown()); // the mark stays too
    }

    // Many controllers do not squeeze the buttons: the row scrolls, and the keyboard brings the
    // button with the focus into view.
    void vieleControllerRollen()
    {
        m_fenster.resize(400, 200);
        m_bar->setEntries(eintraege(16));
        // The layout applies the new width through the event loop, hence the retrying check.
        QTRY_VERIFY(m_bar->width() <= 400);
        const int breite = m_bar->knopf(0)->width();
        QVERIFY(breite >= m_bar->knopf(0)->sizeHint().width());
        m_bar->knopf(0)->setFocus();
        for (int i = 0; i < 15; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        ControllerKnopf *letzter = m_bar->knopf(15);
        QCOMPARE(QApplication::focusWidget(), letzter);
        // Mapped into the bar's coordinates, because geometry() is relative to the button's direct
        // parent and would not show how far the row has scrolled.
        const QRect sichtbar(letzter->mapTo(m_bar, QPoint(0, 0)), letzter->size());
        QVERIFY2(m_bar->rect().contains(sichtbar), "the last button is scrolled into view");
        m_fenster.resize(900, 200);
    }
};

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(TstControllerBar)
#include "tst_controllerbar.moc"
