// The mark of a running service: what the window concludes from the lock file, and the service's
// own hold on it.

#include "kern/ServiceMarke.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace velquor;

class TstServiceMarke : public QObject {
    Q_OBJECT

    static bool schreibe(const QString &daten, const QByteArray &inhalt)
    {
        const QString intern = ServiceMarke::internOrdner(daten);
        QDir().mkpath(intern);
        QFile f(intern + "Service.lock");
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(inhalt) == inhalt.size();
    }

private slots:
    void wasDasFensterSchliesst_data()
    {
        QTest::addColumn<QByteArray>("inhalt"); // empty: no lock file
        QTest::addColumn<bool>("laeuft");
        // A process that has certainly ended: a child that was waited for.
        QProcess p;
        p.start(QStringLiteral("true"));
        p.waitForFinished();
        const QByteArray tot = QByteArray::number(p.processId() > 0 ? p.processId() : 999999999);
        QTest::newRow("no service ever ran") << QByteArray() << false;
        QTest::newRow("a running process") << QByteArray::number(::getpid()) + "\nvelquor-service\nhost\n" << true;
        QTest::newRow("its process is gone (a crash)") << tot + "\nvelquor-service\nhost\n" << false;
        QTest::newRow("damaged") << QByteArray("not a number\n") << false;
    }
    void wasDasFensterSchliesst()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(bool, laeuft);
        QTemporaryDir d;
        if (!inhalt.isEmpty())
            QVERIFY(schreibe(d.path(), inhalt));
        QCOMPARE(ServiceMarke::laeuft(d.path()), laeuft);
    }

    void einHalterJeOrdner()
    {
        // (A lock left by a crashed service is taken over: tst_service kills one and starts again.)
        QTemporaryDir d;
        QDir().mkpath(ServiceMarke::internOrdner(d.path()));
        QString fehler;
        {
            ServiceMarke erste;
            QVERIFY2(erste.halten(d.path(), &fehler), qPrintable(fehler));
            QVERIFY(ServiceMarke::laeuft(d.path()));
            ServiceMarke zweite;
            QVERIFY(!zweite.halten(d.path(), &fehler));
            QVERIFY2(fehler.contains(QStringLiteral("another Velquor service (process %1)").arg(::getpid())), qPrintable(fehler));
        }
        QVERIFY(!ServiceMarke::laeuft(d.path())); // given back at the end
        ServiceMarke dritte;
        QVERIFY(!dritte.halten(d.path() + "/no/such/folder", &fehler));
        QVERIFY2(fehler.startsWith(QLatin1String("cannot make")), qPrintable(fehler));
    }

    void verschlossenerOrdnerGiltAlsService()
    {
        if (::geteuid() == 0)
            QSKIP("root may look into every folder");
        QTemporaryDir d;
        QVERIFY(schreibe(d.path(), "1\n"));
        QVERIFY(QFile::setPermissions(d.path(), QFileDevice::WriteOwner));
        const bool laeuft = ServiceMarke::laeuft(d.path());
        QFile::setPermissions(d.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(laeuft);
    }
};

QTEST_GUILESS_MAIN(TstServiceMarke)
#include "tst_servicemarke.moc"
