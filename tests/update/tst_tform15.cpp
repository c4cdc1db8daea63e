// The update window against a real FTP server on loopback holding signed update files: the
// update list, the download with its progress bar, the signature check before the updater
// starts, the messages of every failure, and the window's own rules.

#include "core/logic/Meldungsfenster.h"
#include "core/logic/OwdTabellen.h"
#include "app/TForm1.h"
#include "support/FtpTestServer.h"
#include "update/logic/Signatur.h"
#include "update/ui/TForm15.h"
#include "support/Dateien.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;
using testhilfe::schreibe;
using testhilfe::lies;
using testhilfe::FtpTestServer;

namespace {

// Records each message instead of opening a box, so a test needs nobody to click and can compare
// exact texts and their order. An empty list therefore shows that nothing was reported.
struct Meldungen : Meldungsfenster {
    QStringList gezeigt; // "caption: text"
    // Answers at once as if OK had been pressed, so the window code that asked simply carries on.
    int meldung(const QString &Caption, const QString &Meldungstext, int) override
    {
        gezeigt.append(Caption + QStringLiteral(": ") + Meldungstext);
        return KnopfOk;
    }
};

// Whole rows, for checks that also care about what follows the separator.
QStringList texte(const QListWidget *l)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t.append(l->item(i)->text());
    return t;
}

// Keeps just the part before the first " | ", so "VelquorUpdater.exe | " gives
// "VelquorUpdater.exe". A row without a separator comes back whole.
QStringList namenIn(const QListWidget *l)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        t.append(l->item(i)->text().section(QStringLiteral(" | "), 0, 0));
    return t;
}

// The texts passed in end in Z, so the result is a UTC time and the comparisons do not depend on
// the time zone of the machine.
QDateTime zeit(const char *iso) { return QDateTime::fromString(QLatin1String(iso), Qt::ISODate); }

// Shared by the refused login and the broken transfer, which differ just in the caption before it.
// The text is compared character by character, including the unusual order \n\r.
const QString Verbindung = QStringLiteral("PLEASE CHECK INTERNET CONNECTION OR \n\r FIREWALL SETTINGS");

} // namespace

// The servers, their files and the key pair are made once in initTestCase and not changed by the
// tests, so the tests do not depend on their order. What a test may change lives in its own
// Aufbau. The usual path is einstellungen() first, because the check needs the port and key from
// the settings file, then pruefe(), then lade(), then a press of Button1 to install.
class TstTForm15 : public QObject {
    Q_OBJECT

    QTemporaryDir m_srv;
    // The secret half signs the server's files in serverDatei(); the public half reaches the
    // window through pk() and the settings file.
    signatur::Schluesselpaar m_paar;
    FtpTestServer m_server;
    FtpTestServer m_bruchServer; // breaks the transfer of "velquor" in the middle
    // Kept after it is written to the server folder, to compare the download byte by byte and to
    // know the upper end of the progress bar.
    QByteArray m_programm;

    // One program, data folder and window per test.
    struct Aufbau {
        QTemporaryDir dir;
        OwdTabellen t;
        Meldungen meldungen;
        TForm1 haupt;
        // Declared after t, meldungen and haupt, which it is given, so that it is destroyed before
        // them.
        std::unique_ptr<TForm15> f;
        // Program and arguments of each start the window asked for. Nothing is really run.
        QList<QPair<QString, QStringList>> gestartet;
        // Counts how often the window asked the program to end: 1 after a successful install, 0
        // after a refusal.
        int beendet = 0;

        Aufbau()
        {
            // A program folder with a blank in its path.
            t.PfadEXE = dir.filePath(QStringLiteral("Program Files/velquor")) + QLatin1Char('/');
            // The closing slash is needed, since file names are appended to both paths directly.
            t.PfadDateienIntern = dir.filePath(QStringLiteral("intern")) + QLatin1Char('/');
            QDir().mkpath(t.PfadDateienIntern);
            // The installed files all carry 10:05:10, so whether one is offered depends on the
            // time and content chosen for its server copy.
            schreibe(t.PfadEXE + QStringLiteral("velquor"), "old program", zeit("2024-03-12T10:05:10Z"));
            schreibe(t.PfadEXE + QStringLiteral("same.dat"), "same", zeit("2024-03-12T10:05:10Z"));
            schreibe(t.PfadEXE + QStringLiteral("Dateien/texte.ini"), "[Contact]\n", zeit("2024-03-12T10:05:10Z"));
            schreibe(t.PfadEXE + QStringLiteral("Dateien/OWD Class.csv"), "1;2\n", zeit("2024-03-12T10:05:10Z"));
            QDir().mkpath(t.PfadEXE + QStringLiteral("Dateien/sub"));
            f = std::make_unique<TForm15>(t, meldungen);
            f->setHauptfenster(&haupt);
            haupt.setUpdateFenster(f.get());
            // A fixed path keeps the expected command the same on each machine; the starter below
            // only records it.
            f->setPkexec(QStringLiteral("/usr/bin/pkexec"));
            // Returning true tells the window that the updater was started, so it goes on to end
            // the program.
            f->setStarter([this](const QString &p, const QStringList &a) {
                gestartet.append({p, a});
                return true;
            });
            // Only counted, so the test process lives on and can look at the result.
            f->setProgrammEnde([this] { ++beendet; });
        }

        // Writes the settings file the window reads. Two refusal cases call it a second time after
        // the download and expect the new key to count, so the install has to read the settings
        // again rather than keep those of the check.
        void einstellungen(quint16 port, const QString &publicKey, const QString &folder = QStringLiteral("/update"),
                           const QString &host = QStringLiteral("127.0.0.1"),
                           const QString &passwort = QLatin1String(FtpTestServer::Password))
        {
            // Host and port fill %1 and %2 one after the other. The last call fills %3 to %6 in a
            // single pass, so a percent sign in the password is not taken for a placeholder.
            schreibe(t.PfadDateienIntern + QStringLiteral("VisuSetup.ini"),
                     QStringLiteral("[Update]\nHost=%1\nPort=%2\nUser=%3\nPassword=%4\nFolder=%5\nPublicKey=%6\n")
                         .arg(host)
                         .arg(port)
                         .arg(QLatin1String(FtpTestServer::User), passwort, folder, publicKey)
                         .toUtf8());
        }
        // Looks a child up by object name and type. It gives null when either does not match, and
        // lade() uses the result unchecked, so the name must exist.
        template <typename T> T *w(const char *name) { return f->findChild<T *>(QLatin1String(name)); }
        // Showing the window starts the check, so the spy is connected before show(). wait()
        // accepts only a signal that arrives while it runs: the check has to finish from the event
        // loop, not inside show(). False means that nothing came within 30 seconds.
        bool pruefe()
        {
            QSignalSpy fertig(f.get(), &TForm15::pruefungFertig);
            f->show();
            return fertig.wait(30000);
        }
        // A download may end inside click() already. wait() would then sit out its 30 seconds and
        // return false, so the count is asked first. True says only that the download ended, not
        // that it succeeded; the failure tests rely on that too.
        bool lade()
        {
            QSignalSpy fertig(f.get(), &TForm15::downloadFertig);
            w<QPushButton>("Button2")->click();
            return fertig.count() > 0 || fertig.wait(30000);
        }
        QString temp(const QString &name) const { return f->tempOrdner() + name; }
        // The separator belongs to the searched text, so "velquor" does not also match a row such
        // as "velquor.sig | ". A name that is not in the list changes nothing and raises no error.
        void entferneHaken(const QString &name)
        {
            for (int i = 0; i < f->ListBox2->count(); ++i) {
                if (f->ListBox2->item(i)->text().startsWith(name + QStringLiteral(" | ")))
                    f->ListBox2->item(i)->setCheckState(Qt::Unchecked);
            }
        }
    };

    QString pk() const { return QString::fromLatin1(m_paar.publicKey.toBase64()); }

    // Puts a file on the server and, unless told otherwise, its signature beside it as name.sig.
    // The signature covers the bare file name together with the content: "update/velquor" is
    // signed as "velquor", and the same bytes under another name would need another signature.
    void serverDatei(const QString &pfad, const QByteArray &inhalt, const QDateTime &z, bool signiert = true)
    {
        schreibe(m_srv.filePath(pfad), inhalt, z);
        if (signiert) {
            const QString name = QFileInfo(pfad).fileName();
            schreibe(m_srv.filePath(pfad + QStringLiteral(".sig")),
                     signatur::signaturText(signatur::signiere(signatur::nachricht(name, inhalt), m_paar.secretKey)));
        }
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips all tests of the class, so a machine without the server
        // package reports no failures.
        if (FtpTestServer::python().isEmpty())
            QSKIP("no python3 with pyftpdlib found (package python3-pyftpdlib)");
        m_paar = signatur::erzeugeSchluessel();
        // Large enough for the progress bar to be seen at values between its ends.
        m_programm = QByteArray(3 * 1024 * 1024, 'p');
        // 997 is odd, so the low byte of i runs through all 256 values, CR and LF among them. A
        // transfer in text mode would therefore find bytes to alter, and the comparison after the
        // download would notice.
        for (int i = 0; i < m_programm.size(); i += 997)
            m_programm[i] = char(i);
        const QDateTime jetzt = zeit("2024-06-01T08:00:00Z");
        serverDatei(QStringLiteral("update/VelquorUpdater.exe"), "#!/bin/sh\nexit 0\n", jetzt);
        // Times are compared by the minute. The installed copy says 10:05:10, so 10:06:00 counts
        // as changed though it is only 50 seconds later, while same.dat at 10:05:59 is 49 seconds
        // later and still counts as unchanged.
        serverDatei(QStringLiteral("update/velquor"), m_programm, zeit("2024-03-12T10:06:00Z")); // next minute
        serverDatei(QStringLiteral("update/same.dat"), "same", zeit("2024-03-12T10:05:59Z"));    // same minute
        // Line ends are CR LF here, so the text transfer has something to convert. The server
        // keeps its files in one folder, while this one is installed under Dateien.
        serverDatei(QStringLiteral("update/texte.ini"), "[Contact]\r\nUeberschrift1=SALES\r\n", jetzt);
        // Unchanged, within the same minute. It would be offered wrongly if the listing were cut
        // at the blank in the name or the file were looked for only beside the program.
        serverDatei(QStringLiteral("update/OWD Class.csv"), "1;2\n", zeit("2024-03-12T10:05:40Z"));
        serverDatei(QStringLiteral("update/new.html"), "<p>new</p>\n", jetzt);
        // Still offered and downloaded; the absent signature matters only at the install.
        serverDatei(QStringLiteral("update/unsigned.dat"), "no signature", jetzt, false);
        QDir().mkpath(m_srv.filePath(QStringLiteral("update/folder")));
        // A folder without anything to install, since the updater alone is no update.
        serverDatei(QStringLiteral("only-updater/VelquorUpdater.exe"), "#!/bin/sh\n", jetzt);
        // A listing line in Unix style. The two names put into it lead out of the folder, one with
        // a slash and one with a backslash, and neither may reach the window's lists.
        const QString zeile = QStringLiteral("-rw-r--r--   1 owner group 5 Jan 01 10:00 %1");
        QVERIFY(m_server.start(m_srv.path(), {QStringLiteral("--list-line"), zeile.arg(QStringLiteral("../escape.exe")),
                                              QStringLiteral("--list-line"), zeile.arg(QStringLiteral("..\\up.exe"))}));
        // Serves the same folder as the other server, so the check passes as usual and only the
        // download of "velquor" fails.
        QVERIFY(m_bruchServer.start(m_srv.path(), {QStringLiteral("--break"), QStringLiteral("velquor:200000")}));
    }

    void listsExactlyTheChangedFiles()
    {
        Aufbau a;
        a.einstellungen(m_server.port(), pk());
        // Any page other than 3, so that both the switch to the empty page and the return to this
        // one can be seen.
        a.haupt.TabControl1->setCurrentIndex(2);
        QVERIFY(a.pruefe());
        QCOMPARE(a.meldungen.gezeigt, QStringList());
        // Sorted by name; unchanged files, folders, signatures and path-like names are not offered.
        QCOMPARE(namenIn(a.f->ListBox2),
                 (QStringList{"new.html", "texte.ini", "unsigned.dat", "velquor", "VelquorUpdater.exe"}));
        for (int i = 0; i < a.f->ListBox2->count(); ++i)
            QCOMPARE(a.f->ListBox2->item(i)->checkState(), Qt::Checked);
        // The server's list keeps the signatures, which the offered list leaves out. Folders and
        // path-like names are missing from it already.
        const QStringList server = namenIn(a.f->ListBox10);
        QVERIFY(server.contains(QStringLiteral("velquor.sig")));
        QVERIFY(!server.contains(QStringLiteral("folder")));
        QVERIFY(!server.join(QLatin1Char(' ')).contains(QLatin1String("..")));
        // The program folder holds no updater, so its row stands last with nothing after the
        // separator.
        QCOMPARE(texte(a.f->ListBox1).last(), QStringLiteral("VelquorUpdater.exe | "));
        QVERIFY(namenIn(a.f->ListBox1).contains(QStringLiteral("OWD Class.csv")));
        QVERIFY(a.f->Button2->isEnabled());
        QVERIFY(!a.f->Button1->isEnabled());
        QCOMPARE(a.f->Text2->text(), QString());

        // The main window shows its empty page while the update window is open; DASHBOARD waits.
        QCOMPARE(a.haupt.TabControl1->currentIndex(), 3);
        a.haupt.Text2Click();
        QCOMPARE(a.haupt.TabControl1->currentIndex(), 3);
        // Closing the window gives the main window back the page it had before, here 2.
        a.f->Button17->click();
        QVERIFY(!a.f->isVisible());
        QCOMPARE(a.haupt.TabControl1->currentIndex(), 2);
    }

    void downloadAndInstall()
    {
        Aufbau a;
        a.einstellungen(m_server.port(), pk());
        QVERIFY(a.pruefe());
        a.entferneHaken(QStringLiteral("new.html"));
        a.entferneHaken(QStringLiteral("unsigned.dat"));
        a.entferneHaken(QStringLiteral("VelquorUpdater.exe")); // taken all the same

        // Collects each position of the bar. At least one must lie strictly between 0 and the size
        // of the big file, which a jump from start to end would not give.
        QList<int> stand;
        connect(a.f->ProgressBar1, &QProgressBar::valueChanged, a.f.get(), [&](int v) { stand.append(v); });
        // A second click while the loop runs starts nothing.
        QSignalSpy fertig(a.f.get(), &TForm15::downloadFertig);
        a.f->Button2->click();
        // click() has returned while the transfer still runs, so the steps up to the wait below
        // happen in the middle of a download.
        QVERIFY(a.f->downloadAktiv());
        a.f->Button2Click();
        // It cannot be closed meanwhile.
        a.f->close();
        QVERIFY(a.f->isVisible());
        QVERIFY(fertig.wait(30000));
        // Exactly one end: neither the second click nor the attempt to close led to another run or
        // an early finish.
        QCOMPARE(fertig.count(), 1);
        QCOMPARE(a.meldungen.gezeigt, QStringList());
        QVERIFY(!a.f->downloadAktiv());

        // The progress bar moved through the big file.
        QVERIFY2(std::any_of(stand.cbegin(), stand.cend(), [&](int v) { return v > 0 && v < m_programm.size(); }),
                 "no value between the ends");
        // The complete folder: no .part file, no signature and none of the unchecked files except
        // the updater. QDir sorts without regard to case, which puts velquor before
        // VelquorUpdater.exe.
        QCOMPARE(QDir(a.f->tempOrdner()).entryList(QDir::Files),
                 (QStringList{"texte.ini", "velquor", "VelquorUpdater.exe"}));
        QCOMPARE(lies(a.temp(QStringLiteral("velquor"))), m_programm);
        QCOMPARE(lies(a.temp(QStringLiteral("texte.ini"))), QByteArray("[Contact]\nUeberschrift1=SALES\n"));
        // Text files go in ASCII mode, which turns CR LF into LF above. The program needs image
        // mode, or its bytes would change and its signature would no longer match.
        QCOMPARE(m_server.typBeiAbruf(QStringLiteral("texte.ini")), QStringLiteral("A"));
        QCOMPARE(m_server.typBeiAbruf(QStringLiteral("velquor")), QStringLiteral("I"));
        // The file keeps the server's time, because the check compares files by time.
        QCOMPARE(QFileInfo(a.temp(QStringLiteral("velquor"))).lastModified(), zeit("2024-03-12T10:06:00Z"));
        QCOMPARE(a.f->Text2->text(), QStringLiteral("FILES CAN NOW BE INSTALLED"));
        QVERIFY(a.f->Button1->isEnabled());
        QVERIFY(!a.f->Button2->isEnabled());
        a.f->Button1->click();
        QCOMPARE(a.meldungen.gezeigt, QStringList());
        QCOMPARE(a.gestartet.size(), 1);
        const QString updater = QFileInfo(a.temp(QStringLiteral("VelquorUpdater.exe"))).absoluteFilePath();
        QCOMPARE(a.gestartet[0].first, QStringLiteral("/usr/bin/pkexec"));
        // The folder travels with each blank written as "|", so "Program Files/velquor/" becomes
        // "Program|Files/velquor/". The updater has to turn it back.
        QString ordner = a.t.PfadEXE;
        ordner.replace(QLatin1Char(' '), QLatin1Char('|'));
        QCOMPARE(a.gestartet[0].second, (QStringList{updater, ordner}));
        // Makes sure the path really held a blank, without which the comparison above would say
        // nothing about the replacement.
        QVERIFY(ordner.contains(QLatin1String("Program|Files")));
        // FTP carries no execute permission, so the window has to set it before the start.
        QVERIFY(QFileInfo(updater).isExecutable());
        QCOMPARE(a.beendet, 1);
    }

    // Each row names what is changed after a good download and how the refusal begins. The caption
    // is added in the test.
    void installStartsNothingWithoutValidSignatures_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("meldung");
        QTest::newRow("file changed after download") << "tampered" << "INVALID SIGNATURE OF UPDATE FILE:\n\r\"velquor\"";
        QTest::newRow("updater changed") << "updater" << "INVALID SIGNATURE OF UPDATE FILE:\n\r\"VelquorUpdater.exe\"";
        QTest::newRow("server had no signature") << "unsigned" << "UPDATE FILE NOT SIGNED:\n\r\"unsigned.dat\"";
        QTest::newRow("updater missing") << "no-updater" << "UPDATE FILE MISSING:\n\r\"VelquorUpdater.exe\"";
        // With another key no signature fits any more. The message names the updater, so the
        // updater is checked before the other files.
        QTest::newRow("another key in the settings") << "other-key" << "INVALID SIGNATURE OF UPDATE FILE:\n\r\"VelquorUpdater.exe\"";
        QTest::newRow("no key in the settings") << "no-key" << "NO VALID PUBLIC KEY FOR THE UPDATE CHECK IN THE SETTINGS.";
    }

    void installStartsNothingWithoutValidSignatures()
    {
        QFETCH(QString, fall);
        QFETCH(QString, meldung);
        Aufbau a;
        a.einstellungen(m_server.port(), pk());
        QVERIFY(a.pruefe());
        a.entferneHaken(QStringLiteral("new.html"));
        // In the other rows the unsigned file would add a second reason for a refusal and hide
        // which check was hit.
        if (fall != QLatin1String("unsigned"))
            a.entferneHaken(QStringLiteral("unsigned.dat"));
        QVERIFY(a.lade());
        // The download succeeds even with an unsigned file in it; the signatures decide only when
        // Button1 is pressed. The changes below are made in between, so the check has to read the
        // files from disk at that moment.
        QVERIFY(a.f->Button1->isEnabled());
        if (fall == QLatin1String("tampered"))
            schreibe(a.temp(QStringLiteral("velquor")), m_programm + "!");
        else if (fall == QLatin1String("updater"))
            schreibe(a.temp(QStringLiteral("VelquorUpdater.exe")), "#!/bin/sh\necho evil\n");
        else if (fall == QLatin1String("no-updater"))
            QVERIFY(QFile::remove(a.temp(QStringLiteral("VelquorUpdater.exe"))));
        else if (fall == QLatin1String("other-key"))
            a.einstellungen(m_server.port(), QString::fromLatin1(signatur::erzeugeSchluessel().publicKey.toBase64()));
        else if (fall == QLatin1String("no-key"))
            a.einstellungen(m_server.port(), QString());
        // The refusal also leaves a line in the log.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^update refused: ")));
        // The log line announced above must really appear, or Qt Test fails the row.
        a.f->Button1->click();
        QCOMPARE(a.gestartet.size(), 0);
        QCOMPARE(a.beendet, 0);
        QCOMPARE(a.meldungen.gezeigt.size(), 1);
        QVERIFY2(a.meldungen.gezeigt[0].startsWith(QStringLiteral("INFORMATION 4: ") + meldung),
                 qPrintable(a.meldungen.gezeigt[0]));
        // The window stays open after a refusal, and the program keeps running.
        QVERIFY(a.f->isVisible());
    }

    void uncheckedFilesAreRemovedBeforeInstall()
    {
        Aufbau a;
        a.einstellungen(m_server.port(), pk());
        QVERIFY(a.pruefe());
        a.entferneHaken(QStringLiteral("unsigned.dat"));
        QVERIFY(a.lade());
        QVERIFY(!QFile::exists(a.temp(QStringLiteral("unsigned.dat"))));
        // Unchecked after the download: not handed over, so its check does not stop the install.
        a.entferneHaken(QStringLiteral("new.html"));
        a.f->Button1->click();
        // The updater is given no list of files, so an unchecked file has to be gone from the
        // folder before the start.
        QVERIFY(!QFile::exists(a.temp(QStringLiteral("new.html"))));
        QCOMPARE(a.meldungen.gezeigt, QStringList());
        QCOMPARE(a.gestartet.size(), 1);
    }

    void brokenTransferHandsNothingOver()
    {
        Aufbau a;
        a.einstellungen(m_bruchServer.port(), pk());
        QVERIFY(a.pruefe());
        QVERIFY(a.lade());
        QCOMPARE(a.meldungen.gezeigt, QStringList{QStringLiteral("INFORMATION 2: ") + Verbindung});
        // Neither the final name nor the .part file is left, so a piece of the program cannot be
        // taken for the whole.
        QVERIFY(!QFile::exists(a.temp(QStringLiteral("velquor"))));
        QVERIFY(!QFile::exists(a.temp(QStringLiteral("velquor.part"))));
        QVERIFY(!a.f->Button1->isEnabled());
        QVERIFY(a.f->Button2->isEnabled()); // try again
        QVERIFY(!a.f->downloadAktiv());
        // Called directly, because click() does nothing on a disabled button.
        a.f->Button1Click(); // even when forced: the updater never starts without its files
        QCOMPARE(a.gestartet.size(), 0);
    }

    // Columns are the settings to use, the complete list of expected messages and the text in
    // Text2. An empty list demands that no message appears.
    void checkFailures_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("passwort");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("meldungen");
        QTest::addColumn<QString>("status");
        const QString pw = QLatin1String(FtpTestServer::Password);
        // "<data>" stands for the data folder of the case.
        QTest::newRow("no host set (the shipped default): says so and where to set it")
            << "" << pw << "/update"
            << QStringList{"INFORMATION 1: NO UPDATE SERVER IS CONFIGURED.\n\rPLEASE ENTER IT AS Host= IN THE SECTION "
                           "[Update] OF\n\r\"<data>VisuSetup.ini\""}
            << "";
        QTest::newRow("login refused") << "127.0.0.1" << "wrong" << "/update" << QStringList{"INFORMATION 1: " + Verbindung} << "";
        QTest::newRow("folder does not exist")
            << "127.0.0.1" << pw << "/nope"
            << QStringList{"INFORMATION: NO CONNECTION TO ORLIX FTP SERVER - PLEASE CHECK IF THIS PROGRAM IS ENABLED "
                           "IN THE WINDOWS FIREWALL."}
            << "NO UPDATE FILES FOUND";
        // Nothing went wrong here, so the window reports it only in its status line.
        QTest::newRow("only the updater on the server") << "127.0.0.1" << pw << "/only-updater" << QStringList{}
                                                        << "NO UPDATE FILES FOUND";
    }

    void checkFailures()
    {
        QFETCH(QString, host);
        QFETCH(QString, passwort);
        QFETCH(QString, folder);
        QFETCH(QStringList, meldungen);
        QFETCH(QString, status);
        Aufbau a;
        // The data folder is temporary and exists only once Aufbau is made, so the table cannot
        // contain its path.
        meldungen.replaceInStrings(QStringLiteral("<data>"), a.t.PfadDateienIntern);
        a.einstellungen(m_server.port(), pk(), folder, host, passwort);
        QVERIFY(a.pruefe());
        QCOMPARE(a.meldungen.gezeigt, meldungen);
        QCOMPARE(a.f->Text2->text(), status);
        QCOMPARE(a.f->ListBox2->count(), 0);
        QVERIFY(!a.f->Button2->isEnabled());
        QVERIFY(!a.f->Button1->isEnabled());
        QVERIFY(a.f->isVisible());
        // The password never shows, and the settings file holding it is the owner's alone.
        QVERIFY(!a.meldungen.gezeigt.join(QString()).contains(passwort));
        // Only the read bits for group and others are kept; an empty result means that neither may
        // read the file.
        QCOMPARE(QFile::permissions(a.t.PfadDateienIntern + QStringLiteral("VisuSetup.ini"))
                     & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    void blockedTempFolder()
    {
        Aufbau a;
        a.einstellungen(m_server.port(), pk());
        // A file where the folder should be: it can be neither created nor written.
        schreibe(a.t.PfadDateienIntern + QStringLiteral("UpdateTempDashboard"), "in the way");
        QVERIFY(a.pruefe());
        QCOMPARE(a.meldungen.gezeigt, QStringList{QStringLiteral("INFORMATION 6: No write permissions in the path:\n\r\"")
                                                  + a.t.PfadDateienIntern + QLatin1Char('"')});
        // The failed write test does not block the download button. The download then fails by
        // itself with its own message, which makes two in all.
        QVERIFY(a.f->Button2->isEnabled());
        QVERIFY(a.lade());
        QCOMPARE(a.meldungen.gezeigt.last(),
                 QStringLiteral("INFORMATION 3: NO WRITE PERMISSIONS AVAILABLE\n\rPLEASE START VELQUOR.EXE WITH ADMIN RIGHTS"));
        QCOMPARE(a.meldungen.gezeigt.size(), 2);
        QVERIFY(!a.f->Button1->isEnabled());
        QVERIFY(!a.f->downloadAktiv());
    }

    void windowRules()
    {
        Aufbau a;
        a.einstellungen(m_server.port(), pk(), QStringLiteral("/only-updater"));
        // Placed before the update window is shown, because that window takes its position from
        // this one.
        a.haupt.setGeometry(100, 100, 805, 452);
        a.haupt.show();
        QVERIFY(a.pruefe());
        QCOMPARE(a.f->width(), TForm15::NormaleBreite);
        QCOMPARE(a.f->windowTitle(), QStringLiteral("VELQUOR UPDATE"));
        QVERIFY(a.f->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!a.f->isModal());
        // Two pixels are allowed for rounding when a width or height is odd.
        const QPoint versatz = a.f->frameGeometry().center() - a.haupt.frameGeometry().center();
        QVERIFY2(versatz.manhattanLength() <= 2, "centred on the main window");
        // At normal width the list lies outside the visible part of the window. A double click on
        // Text1 widens the window and brings it into view.
        QVERIFY(!a.f->ListBox10->visibleRegion().boundingRect().isValid());
        QTest::mouseDClick(a.f->Text1, Qt::LeftButton);
        QCOMPARE(a.f->width(), TForm15::VolleBreite);
        QVERIFY(!a.f->ListBox10->visibleRegion().isEmpty());

        // Losing the focus closes it unless a download was started since the info window opened it.
        a.f->activateWindow();
        // Without real window activation the focus rules cannot be observed, so the rest is
        // skipped rather than failed.
        if (!QTest::qWaitForWindowActive(a.f.get()))
            QSKIP("the platform does not activate windows");
        a.haupt.activateWindow();
        // The change of focus arrives through the event loop, so the closing is waited for.
        QTRY_VERIFY(!a.f->isVisible());
        // Shown again: normal width, a fresh check.
        QVERIFY(a.pruefe());
        QCOMPARE(a.f->width(), TForm15::NormaleBreite);
        // Sets the mark by hand, which spares a real download.
        a.f->setDownloadGestartet(true);
        a.f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(a.f.get()));
        a.haupt.activateWindow();
        // Waits until the main window has the focus; otherwise the check below could pass before
        // the loss of focus was handled.
        QVERIFY(QTest::qWaitForWindowActive(&a.haupt));
        QVERIFY(a.f->isVisible());
    }
};

// Creates a QApplication, which the widgets need.
QTEST_MAIN(TstTForm15)
#include "tst_tform15.moc"
