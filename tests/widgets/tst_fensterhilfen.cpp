// Placing a window on its owner: centred, and never beyond the screen when it is larger than the
// owner.

#include "widgets/Fensterhilfen.h"

#include <QScreen>
#include <QtTest>

using namespace velquor;

class TstFensterhilfen : public QObject {
    Q_OBJECT
private slots:
    void zentriertUndAufDemBildschirm_data()
    {
        QTest::addColumn<QRect>("besitzer"); // relative to the screen's free area
        QTest::addColumn<QSize>("groesse");
        QTest::addColumn<QPoint>("erwartet"); // relative to the screen's free area
        QTest::newRow("smaller: centred") << QRect(100, 100, 400, 300) << QSize(200, 100) << QPoint(200, 200);
        QTest::newRow("taller than the owner at the top: moved down onto the screen")
            << QRect(0, 0, 400, 200) << QSize(200, 500) << QPoint(100, 0);
        QTest::newRow("wider than the owner at the left edge") << QRect(0, 50, 200, 200) << QSize(500, 100) << QPoint(0, 100);
    }
    void zentriertUndAufDemBildschirm()
    {
        QFETCH(QRect, besitzer);
        QFETCH(QSize, groesse);
        QFETCH(QPoint, erwartet);
        const QRect platz = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner;
        owner.setGeometry(besitzer.translated(platz.topLeft()));
        QWidget fenster;
        fenster.resize(groesse);
        zentriereAuf(&fenster, &owner);
        QCOMPARE(fenster.pos(), erwartet + platz.topLeft());
    }
};

QTEST_MAIN(TstFensterhilfen)
#include "tst_fensterhilfen.moc"
