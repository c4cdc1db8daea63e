// The update server dies or freezes in the middle of a download: a slowed-down FTP server on
// loopback is killed (or stopped) while a large file is on its way. The download reports the
// failure, nothing lands under the final name, an older copy stays, INSTALL stays off and the
// program keeps handling events the whole time.

#include "core/logic/Meldungsfenster.h"
#include "core/logic/OwdTabellen.h"
#include "app/TForm1.h"
#include "support/FtpTestServer.h"
#include "update/logic/FtpSitzung.h"
#include "update/logic/Signatur.h"
#include "update/ui/TForm15.h"
#include "support/Dateien.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace velquor;
using testhilfe::schreibe;
using testhilfe::lies;
using testhilfe::FtpTestServer;
using F = FtpSitzung::Fehler;

namespace {

constexpr int Tempo = 256 * 1024;  // bytes a second the server sends
constexpr int Groesse = 2 * 1024 * 1024; // about eight seconds at that speed

QByteArray inhalt(bool text)
{
    QByteArray b;
    b.reserve(Groesse);
    for (int i = 0; b.size() < Groesse; ++i)
        b += text ? "line " + QByteArray::number(i) + "\n" : QByteArray::number(i * 2654435761u, 36);
    return b;
}

struct Meldungen : Meldungsfenster {
    QStringList gezeigt;
    int meldung(const QString &Caption, const QString &Meldungstext, int) override
    {
        gezeigt.append(Caption + QStringLiteral(": ") + Meldungstext);
        return KnopfOk;
    }
};

} // namespace

class TstFtpAbbruch : public QObject {
    Q_OBJECT
    QTemporaryDir m_srv;
    QTemporaryDir m_ziel;
    signatur::Schluesselpaar m_paar;

    void serverDatei(const QString &ordner, const QString &name, const QByteArray &daten)
    {
        schreibe(m_srv.filePath(ordner + QLatin1Char('/') + name), daten);
        schreibe(m_srv.filePath(ordner + QLatin1Char('/') + name + QStringLiteral(".sig")),
                 signatur::signaturText(signatur::signiere(signatur::nachricht(name, daten), m_paar.secretKey)));
    }
    bool starte(FtpTestServer &server)
    {
        return server.start(m_srv.path(), {QStringLiteral("--throttle"), QString::number(Tempo)});
    }

private slots:
    void initTestCase()
    {
        if (FtpTestServer::python().isEmpty())
            QSKIP("no python3 with pyftpdlib found (package python3-pyftpdlib)");
        m_paar = signatur::erzeugeSchluessel();
        serverDatei(QStringLiteral("update"), QStringLiteral("gross.bin"), inhalt(false));
        serverDatei(QStringLiteral("update"), QStringLiteral("gross.txt"), inhalt(true));
        serverDatei(QStringLiteral("fenster"), QStringLiteral("velquor"), inhalt(false));
        serverDatei(QStringLiteral("fenster"), QStringLiteral("VelquorUpdater.exe"), "#!/bin/sh\nexit 0\n");
    }

    // The client on its own: killed or frozen once a tenth of the file has arrived.
    void downloadBrichtAb_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("text");
        QTest::addColumn<int>("signal");
        QTest::newRow("binary file, server killed") << "gross.bin" << false << int(SIGKILL);
        QTest::newRow("text file, server killed") << "gross.txt" << true << int(SIGKILL);
        QTest::newRow("binary file, server frozen") << "gross.bin" << false << int(SIGSTOP);
    }
    void downloadBrichtAb()
    {
        QFETCH(QString, name);
        QFETCH(bool, text);
        QFETCH(int, signal);
        FtpTestServer server;
        QVERIFY(starte(server));
        const QString ziel = m_ziel.filePath(name);
        schreibe(ziel, "older complete copy");

        FtpSitzung s;
        UpdateEinstellungen e;
        e.Host = QStringLiteral("127.0.0.1");
        e.Port = server.port();
        e.User = QLatin1String(FtpTestServer::User);
        e.Password = QLatin1String(FtpTestServer::Password);
        s.setEinstellungen(e);
        s.setLesezeit(1000);
        qint64 bisher = 0;
        bool getroffen = false;
        QElapsedTimer uhr;
        uhr.start();
        const F f = s.lade(QStringLiteral("/update"), name, ziel, text, text ? -1 : Groesse, [&](qint64 b) {
            bisher = b;
            if (!getroffen && b > Groesse / 10) {
                getroffen = true;
                ::kill(pid_t(server.pid()), signal);
            }
        });
        if (signal == SIGSTOP)
            ::kill(pid_t(server.pid()), SIGCONT); // so it can be ended
        qInfo("failure reported %lld ms after the start", uhr.elapsed());
        QVERIFY(getroffen);
        QCOMPARE(f, F::Uebertragung);
        QVERIFY2(bisher < Groesse, qPrintable(QString::number(bisher)));
        // A frozen server is noticed by the stall limit, which libcurl applies to the average
        // speed of its last five seconds; a killed one at once.
        QVERIFY2(uhr.elapsed() < (signal == SIGSTOP ? 12000 : 4000), qPrintable(QString::number(uhr.elapsed())));
        QCOMPARE(lies(ziel), QByteArray("older complete copy"));
        QVERIFY(!QFile::exists(ziel + QStringLiteral(".part")));
    }

    // The update window: the server dies during the program file. The window shows the
    // connection message, keeps INSTALL off, leaves no program file to install, and the event
    // loop never stalls while the transfer runs and breaks.
    void updateFensterBleibtBedienbar()
    {
        FtpTestServer server;
        QVERIFY(starte(server));
        QTemporaryDir dir;
        OwdTabellen t;
        t.PfadEXE = dir.filePath(QStringLiteral("programm")) + QLatin1Char('/');
        t.PfadDateienIntern = dir.filePath(QStringLiteral("intern")) + QLatin1Char('/');
        QDir().mkpath(t.PfadDateienIntern);
        QDir().mkpath(t.PfadEXE);
        schreibe(t.PfadDateienIntern + QStringLiteral("VisuSetup.ini"),
                 QStringLiteral("[Update]\nHost=127.0.0.1\nPort=%1\nUser=%2\nPassword=%3\nFolder=/fenster\nPublicKey=%4\n")
                     .arg(server.port())
                     .arg(QLatin1String(FtpTestServer::User), QLatin1String(FtpTestServer::Password),
                          QString::fromLatin1(m_paar.publicKey.toBase64()))
                     .toUtf8());
        Meldungen meldungen;
        TForm1 haupt;
        TForm15 f(t, meldungen);
        f.setHauptfenster(&haupt);
        haupt.setUpdateFenster(&f);
        int gestartet = 0;
        f.setStarter([&](const QString &, const QStringList &) { return ++gestartet, true; });
        f.setProgrammEnde([] {});

        QSignalSpy geprueft(&f, &TForm15::pruefungFertig);
        f.show();
        QVERIFY(geprueft.wait(30000));
        QVERIFY(f.Button2->isEnabled());

        // A 20 ms heartbeat on the GUI thread; the largest gap between its beats is the longest
        // time the window could not react.
        QElapsedTimer uhr;
        qint64 letzter = 0, groessteLuecke = 0;
        QTimer herz;
        connect(&herz, &QTimer::timeout, &herz, [&] {
            groessteLuecke = std::max(groessteLuecke, uhr.elapsed() - letzter);
            letzter = uhr.elapsed();
        });
        QSignalSpy fertig(&f, &TForm15::downloadFertig);
        uhr.start();
        herz.start(20);
        f.Button2->click();
        QVERIFY(f.downloadAktiv());
        // Kill the server once the program file is partly in.
        QTRY_VERIFY_WITH_TIMEOUT(f.Text2->text().contains(QLatin1String("(velquor)"))
                                     && f.ProgressBar1->value() > f.ProgressBar1->maximum() / 10,
                                 20000);
        server.stop();
        QVERIFY(fertig.count() > 0 || fertig.wait(15000));
        herz.stop();

        QCOMPARE(meldungen.gezeigt,
                 QStringList{QStringLiteral("INFORMATION 2: PLEASE CHECK INTERNET CONNECTION OR \n\r FIREWALL SETTINGS")});
        QVERIFY(!QFile::exists(f.tempOrdner() + QStringLiteral("velquor")));
        QVERIFY(!QFile::exists(f.tempOrdner() + QStringLiteral("velquor.part")));
        QVERIFY(!f.downloadAktiv());
        QVERIFY(!f.Button1->isEnabled());
        QVERIFY(f.Button2->isEnabled());
        f.Button1Click(); // forced: still nothing to hand over
        QCOMPARE(gestartet, 0);
        qInfo("longest stall of the event loop: %lld ms", groessteLuecke);
        QVERIFY2(groessteLuecke < 500, qPrintable(QString::number(groessteLuecke)));
    }
};

QTEST_MAIN(TstFtpAbbruch)
#include "tst_ftpabbruch.moc"
