// Where the file dialogs open: the user's documents (not the working folder), a given folder,
// then the folder of the file chosen last, as long as it exists.
#include "core/logic/Dialogordner.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;

class TstDialogordner : public QObject {
    Q_OBJECT

private slots:
    void ordnerFolgtDerLetztenWahl()
    {
        QTemporaryDir arbeit, vorgabe, gewaehlt;
        QVERIFY(QDir::setCurrent(arbeit.path()));
        const QString dokumente = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(dialogOrdner(), dokumente.isEmpty() ? QDir::homePath() : dokumente);
        QVERIFY(dialogOrdner() != arbeit.path());
        QCOMPARE(dialogOrdner(vorgabe.path()), vorgabe.path());
        QCOMPARE(dialogVorschlag(QStringLiteral("History1.csv"), vorgabe.path()),
                 vorgabe.path() + QStringLiteral("/History1.csv"));

        dialogOrdnerMerken(QString()); // a cancelled dialog changes nothing
        QCOMPARE(dialogOrdner(vorgabe.path()), vorgabe.path());
        dialogOrdnerMerken(gewaehlt.filePath(QStringLiteral("chart.bmp")));
        QCOMPARE(dialogOrdner(), gewaehlt.path());
        QCOMPARE(dialogOrdner(vorgabe.path()), gewaehlt.path());

        // A folder that is gone is not offered.
        QVERIFY(gewaehlt.remove());
        QCOMPARE(dialogOrdner(vorgabe.path()), vorgabe.path());
    }
};

QTEST_GUILESS_MAIN(TstDialogordner)
#include "tst_dialogordner.moc"
