// Creating the data folder, and the message when it cannot be made.

#include "core/logic/Ordner.h"

#include <QtTest>
#include <unistd.h>

using namespace velquor;

class TstOrdner : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    void datei(const QString &pfad)
    {
        QDir().mkpath(QFileInfo(pfad).path());
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void legtAlleEbenenAn()
    {
        const Ordner o = Ordner::bestimme(m_dir.filePath("prog"), m_dir.filePath("a/b/docs"));
        QString fehler = "unchanged";
        QVERIFY(o.anlegen(&fehler));
        QVERIFY(QFileInfo(o.PfadDateienIntern).isDir());
        QCOMPARE(fehler, QString("unchanged"));
        // A second start finds everything in place.
        QVERIFY(o.anlegen(&fehler));
    }

    // Each row puts something in the way of one level of the data folder; `blockiert` is the part
    // of the path the message must name as the cause.
    void meldetWasImWegIst_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("daten");
        QTest::addColumn<QString>("blockiert");
        QTest::newRow("data folder below a file") << "f" << "f/docs" << "f";
        QTest::newRow("company folder is a file") << "docs/ORLIX-Automation" << "docs" << "docs/ORLIX-Automation";
        QTest::newRow("inner folder is a file")
            << "docs/ORLIX-Automation/InternDashboard" << "docs" << "docs/ORLIX-Automation/InternDashboard";
    }
    void meldetWasImWegIst()
    {
        QFETCH(QString, datei);
        QFETCH(QString, daten);
        QFETCH(QString, blockiert);
        this->datei(m_dir.filePath(datei));
        const Ordner o = Ordner::bestimme(m_dir.filePath("prog"), m_dir.filePath(daten));
        QString fehler;
        QVERIFY(!o.anlegen(&fehler));
        QVERIFY2(fehler.contains(o.PfadDateienIntern), qPrintable(fehler));
        QVERIFY2(fehler.contains(m_dir.filePath(blockiert) + " is a file"), qPrintable(fehler));
        QVERIFY(QFileInfo(m_dir.filePath(datei)).isFile()); // nothing in the way is touched
    }

    void meldetFehlendeSchreibrechte()
    {
        if (::geteuid() == 0)
            QSKIP("root may write into any folder");
        const QString gesperrt = m_dir.filePath("locked");
        QVERIFY(QDir().mkpath(gesperrt));
        QVERIFY(QFile::setPermissions(gesperrt, QFile::ReadOwner | QFile::ExeOwner));
        const Ordner o = Ordner::bestimme(m_dir.filePath("prog"), gesperrt + "/docs");
        QString fehler;
        const bool ok = o.anlegen(&fehler);
        QFile::setPermissions(gesperrt, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!ok);
        QVERIFY2(fehler.contains("no permission to write in " + gesperrt), qPrintable(fehler));
    }

    // The program itself stops with status 1 and names the folder instead of starting without one.
    void programmEndetOhneDatenordner()
    {
        const QString programm = QStringLiteral(VELQUOR_PROGRAM_PATH);
        if (!QFileInfo::exists(programm))
            QSKIP("the program is not built");
        datei(m_dir.filePath("f"));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(programm, {"--data-dir", m_dir.filePath("f/docs"), "--quit-after", "5"});
        QVERIFY2(p.waitForFinished(20000), "the program did not stop");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString fehler = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(fehler.contains(m_dir.filePath("f/docs/ORLIX-Automation/InternDashboard")), qPrintable(fehler));
    }

    void ohneDatenordner()
    {
        const Ordner o = Ordner::bestimme(m_dir.filePath("prog"), QString());
        QString fehler;
        QVERIFY(!o.anlegen(&fehler));
        QVERIFY(fehler.contains("--data-dir"));
    }
};

QTEST_GUILESS_MAIN(TstOrdner)
#include "tst_ordner.moc"
