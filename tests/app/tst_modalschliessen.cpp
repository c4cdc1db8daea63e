// The main window goes away while a modal message waits for an answer: the waiting call returns,
// the settings are saved, and no window is left behind that would keep the program running.
// First inside this process, then the real program ending on --quit-after with a question open.

#include "support/Programm.h"

#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "link/logic/TcpVerbindung.h"
#include "widgets/TForm7.h"

#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

using namespace velquor;

class TstModalSchliessen : public QObject {
    Q_OBJECT
    QTemporaryDir m_daten;
    int m_lauf = 0;

private slots:
    void hauptfensterZuBeiOffenerMeldung_data()
    {
        QTest::addColumn<bool>("alleFenster");
        QTest::newRow("program closes all windows") << true;
        QTest::newRow("main window closed alone") << false;
    }

    void hauptfensterZuBeiOffenerMeldung()
    {
        QFETCH(bool, alleFenster);
        const Ordner o = testhilfe::datenOrdner(m_daten.path() + "/lauf" + QString::number(++m_lauf));
        QVERIFY(o.anlegen());
        QStringList systemMeldungen;
        const auto programm = testhilfe::programm(o, &systemMeldungen);
        Anwendung &a = *programm;
        a.starten();
        a.form1()->resize(777, 500);

        // Closes the main window once the message is up; the timer keeps ticking under it.
        bool warOffen = false;
        QTimer::singleShot(100, this, [&] {
            warOffen = a.form7()->isVisible() && a.form7()->isModal();
            if (alleFenster)
                QApplication::closeAllWindows();
            else
                a.form1()->close();
        });
        QElapsedTimer uhr;
        uhr.start();
        // Sending without a link asks modally to connect first.
        a.tcpVerbindung()->senden(QStringLiteral("get,sys,info"));
        QVERIFY(warOffen);
        QVERIFY2(uhr.elapsed() < 5000, qPrintable(QString::number(uhr.elapsed())));
        QCOMPARE(a.form7()->letztesErgebnis(), 0); // nobody answered

        QVERIFY(!a.form1()->isVisible());
        QStringList offen;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                offen << w->metaObject()->className() + QStringLiteral(" ") + w->windowTitle();
        QCOMPARE(offen, QStringList());

        QFile f(o.PfadDateienIntern + QStringLiteral("VisuSetup.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("width=777"));
        QCOMPARE(systemMeldungen, QStringList());
        // The program goes on working until it ends: a later message opens and closes normally.
        QTimer::singleShot(50, a.form7(), [&] { a.form7()->findChild<QPushButton *>("Button1")->click(); });
        QCOMPARE(a.meldung(QStringLiteral("INFORMATION"), QStringLiteral("again"), 1), 1);
    }

    // The real program: its CONNECT fails and it asks whether to go through the configuration
    // tool (whose port answers here); --quit-after ends it while the question is open.
    void programmEndetMitOffenerFrage()
    {
        QTcpServer tool, tot;
        QVERIFY(tool.listen(QHostAddress::LocalHost, 0));
        QVERIFY(tot.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        const quint16 totPort = tot.serverPort();
        tot.close(); // nothing listens there now

        QTemporaryDir daten;
        const Ordner o = testhilfe::datenOrdner(daten.path());
        QVERIFY(o.anlegen());
        {
            QFile f(o.PfadDateienIntern + QStringLiteral("VisuSetup.ini"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[SETTING]\nPORT=ETHERNET\nEthernetIPAddress=127.0.0.2\nEthernetPort=" + QByteArray::number(totPort)
                    + "\nProtokoll=TCP\n");
        }
        const QString programm = QStringLiteral(VELQUOR_PROGRAM_PATH);
        if (!QFileInfo::exists(programm))
            QSKIP("the program is not built");

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELQUOR_PASSTHROUGH_PORT"), QString::number(tool.serverPort()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(programm, {"--data-dir", daten.path(), "--connect", "--quit-after", "3"});
        QVERIFY(p.waitForStarted());
        // The reachability test of the tool's port shows that the question is being asked.
        QVERIFY(tool.waitForNewConnection(10000));
        QVERIFY2(p.waitForFinished(20000), "the program did not end with the question open");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        QFile f(o.PfadDateienIntern + QStringLiteral("VisuSetup.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("width="));
    }
};

QTEST_MAIN(TstModalSchliessen)
#include "tst_modalschliessen.moc"
