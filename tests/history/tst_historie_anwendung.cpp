// The program records what the interpreter stores, from the controller's serial number on, into
// that controller's file (which keeps the serial number as shown) at the time each value arrived,
// and the main window opens the history window with HISTORY and Ctrl+H without waiting for the
// recorder.

#include "support/HistorieHilfen.h"
#include "support/Programm.h"
#include "app/Anwendung.h"
#include "widgets/StatusFeld.h"
#include "app/TForm1.h"
#include "history/ui/HistorieAnbindung.h"
#include "history/ui/HistorieFenster.h"
#include "kern/WebAnbindung.h"
#include "link/logic/BefehlsInterpreter.h"

#include <QElapsedTimer>
#include <QLayout>
#include <QtTest>

using namespace velquor;

class TstHistorieAnwendung : public QObject {
    Q_OBJECT
    QTemporaryDir m_daten;

private slots:
    void zeichnetAbDerSeriennummerAuf()
    {
        const Ordner o = testhilfe::datenOrdner(m_daten.path());
        QVERIFY(o.anlegen());
        const auto programm = testhilfe::programm(o);
        Anwendung &a = *programm;
        a.starten();
        a.timer1().stop(); // no link: the timer's requests would only bring up messages
        a.BefehlAuswerten(QStringLiteral("1_VISU|1"));
        a.BefehlAuswerten(QStringLiteral("LST2|01|_OWD1 |28FF4C1A|Living room         |2100|"));
        a.BefehlAuswerten(QStringLiteral("1_OWD1|2350")); // serial key not yet known
        a.BefehlAuswerten(QStringLiteral("1_SERNO|12.34.56"));
        // Received a minute ago (taken in only now): the history and the web view's age of the
        // last value go by the time they arrived, not by the time they reach them.
        const qint64 ankunft = QDateTime::currentMSecsSinceEpoch() - 60'000;
        a.interpreter().setzeUhr([ankunft] { return ankunft; });
        a.BefehlAuswerten(QStringLiteral("1_OWD1|2450"));
        a.BefehlAuswerten(QStringLiteral("1_OWD1_2|17"));
        a.interpreter().setzeUhr([] { return QDateTime::currentMSecsSinceEpoch(); });
        QVERIFY(a.historie()->rekorder());
        a.historie()->rekorder()->flush();
        // Class 2100 shows its main value and channels 1..5 in hundredths: 24.5 and 0.17,
        // stored as hundredths.
        QCOMPARE(testhilfe::sql(o.PfadDateienIntern + "History123456.sqlite", "SELECT series, value, t FROM raw ORDER BY series"),
                 (QStringList{QStringLiteral("10|2450|%1").arg(ankunft), QStringLiteral("12|17|%1").arg(ankunft)}));
        QCOMPARE(a.web().bild()->letzterWertMs, ankunft);

        // The file knows its controller's serial number as the controller window shows it.
        {
            historie::Abfrage q(o.PfadDateienIntern + "History123456.sqlite");
            QCOMPARE(q.kennung().seriennummer, QStringLiteral("12.34.56"));
            QCOMPARE(q.kennung().key, QStringLiteral("123456"));
        }

        // Another program holds the file's write lock: the window opens all the same, at once.
        sqlite3 *anderer = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(o.PfadDateienIntern + "History123456.sqlite").constData(), &anderer,
                                 SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        const auto zu = qScopeGuard([&] { sqlite3_close(anderer); });
        sqlite3_busy_timeout(anderer, 10000); // the recorder's worker may be in a write right now
        QCOMPARE(sqlite3_exec(anderer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        a.BefehlAuswerten(QStringLiteral("1_OWD1|2460"));
        a.form1()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(a.form1()));
        QElapsedTimer uhr;
        uhr.start();
        QTest::keyClick(a.form1(), Qt::Key_H, Qt::ControlModifier);
        QVERIFY2(uhr.elapsed() < 1000, qPrintable(QString::number(uhr.elapsed())));
        QCOMPARE(sqlite3_exec(anderer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        QTRY_VERIFY(a.historie()->fenster()->isVisible());
        QCOMPARE(a.historie()->fenster()->controller(), QStringLiteral("123456"));
        // The extra field still fits the left panel at the main window's minimum size.
        a.form1()->resize(380, 376);
        QTRY_COMPARE(a.form1()->height(), 376);
        a.form1()->Rectangle1->layout()->activate();
        QVERIFY(a.form1()->historieFeld->geometry().bottom() < a.form1()->Rectangle8->geometry().top());
        QVERIFY2(a.form1()->Rectangle15->geometry().bottom() < a.form1()->Rectangle1->height(),
                 qPrintable(QStringLiteral("%1 %2").arg(a.form1()->Rectangle15->geometry().bottom()).arg(a.form1()->Rectangle1->height())));

        a.form1()->close(); // the history window goes with the main window
        QVERIFY(!a.historie()->fenster()->isVisible());
    }
};

QTEST_MAIN(TstHistorieAnwendung)
#include "tst_historie_anwendung.moc"
