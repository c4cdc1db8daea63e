// The FTP client of the update check against a real FTP server on loopback.

#include "support/FtpTestServer.h"
#include "update/logic/FtpSitzung.h"
#include "support/Dateien.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;
using testhilfe::schreibe;
using testhilfe::lies;
using testhilfe::FtpTestServer;
using F = FtpSitzung::Fehler;

namespace {

// A linear congruential generator with a fixed start, so each run gets the same bytes; the 32-bit
// overflow is part of the method. The byte is taken from bits 16 to 23 because the lowest bits of
// such a generator repeat after short periods.
QByteArray zufall(int n)
{
    QByteArray b(n, '\0');
    quint32 x = 12345;
    for (char &c : b) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 16);
    }
    return b;
}

} // namespace

// One server, started in initTestCase(), serves m_root to nearly all tests, while each test opens
// its own FtpSitzung so that settings and abort hooks do not carry over.
class TestFtpSitzung : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    // Shared by the tests and not emptied between them, so a test that expects no file at its
    // target needs a name the others do not use.
    QTemporaryDir m_ziel;
    FtpTestServer m_server;
    // Old enough for a plain listing to show the year in place of the time of day, and given in
    // UTC so that the local time zone does not matter.
    const QDateTime m_alt = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    // 300000 bytes, well beyond the 100000 at which the server breaks off broken.bin.
    const QByteArray m_gross = zufall(300000);

    // The port is known once the server runs, so this is of use from the end of initTestCase() on.
    UpdateEinstellungen einstellungen(const QString &passwort = QLatin1String(FtpTestServer::Password)) const
    {
        UpdateEinstellungen e;
        e.Host = QStringLiteral("127.0.0.1");
        e.Port = m_server.port();
        e.User = QLatin1String(FtpTestServer::User);
        e.Password = passwort;
        return e;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole test program, so a machine without the Python
        // package reports no failures.
        if (FtpTestServer::python().isEmpty())
            QSKIP("no python3 with pyftpdlib found (package python3-pyftpdlib)");
        const QString u = m_root.filePath(QStringLiteral("update/"));
        schreibe(u + QStringLiteral("tool.exe"), m_gross, m_alt);
        schreibe(u + QStringLiteral("broken.bin"), m_gross, m_alt);
        // Mixes LF and CR LF so that a text transfer visibly changes the content. readme.TXT gets
        // the same bytes to show that a binary one does not.
        schreibe(u + QStringLiteral("readme.txt"), "one\ntwo\r\nthree\n", m_alt.addSecs(3600));
        schreibe(u + QStringLiteral("readme.TXT"), "one\ntwo\r\nthree\n");
        schreibe(u + QStringLiteral("data.csv"), "a;b\n");
        schreibe(u + QStringLiteral("page.html"), "<p>\n");
        schreibe(u + QStringLiteral("page.htm"), "<p>\n");
        schreibe(u + QStringLiteral("setup.ini"), "[A]\nx=1\n");
        schreibe(u + QStringLiteral("OWD Class.csv"), "1;2\n");
        QDir().mkpath(u + QStringLiteral("subfolder"));
        QDir().mkpath(m_root.filePath(QStringLiteral("empty")));
        // The two extra listing lines carry names that no real file in the folder could have, so
        // the server has to be told to add them.
        QVERIFY(m_server.start(m_root.path(),
                               {QStringLiteral("--break"), QStringLiteral("broken.bin:100000"),
                                QStringLiteral("--list-line"),
                                QStringLiteral("-rw-r--r--   1 owner group 5 Jan 01 10:00 ../escape.exe"),
                                QStringLiteral("--list-line"),
                                QStringLiteral("-rw-r--r--   1 owner group 5 Jan 01 10:00 ..\\escape.exe")}));
    }

    void listingHasKindExactTimeAndSize()
    {
        FtpSitzung s;
        s.setEinstellungen(einstellungen());
        QCOMPARE(s.verbinde(), F::Keiner);
        QList<FtpEintrag> liste;
        QCOMPARE(s.liste(QStringLiteral("/update"), liste), F::Keiner);
        // Indexed by name, since the order of a listing is up to the server.
        QHash<QString, FtpEintrag> nachName;
        for (const FtpEintrag &e : liste)
            nachName.insert(e.name, e);
        // The blank belongs to the name, so the listing must not be cut at it.
        QVERIFY(nachName.contains(QStringLiteral("OWD Class.csv")));
        QVERIFY(!nachName.value(QStringLiteral("subfolder")).istDatei);
        const FtpEintrag tool = nachName.value(QStringLiteral("tool.exe"));
        QVERIFY(tool.istDatei);
        QCOMPARE(tool.groesse, qint64(m_gross.size()));
        // To the second, although the listing itself shows only the year for such an old file.
        QCOMPARE(tool.zeit, m_alt);
        // A second file with a different time shows that each entry gets its own.
        QCOMPARE(nachName.value(QStringLiteral("readme.txt")).zeit, m_alt.addSecs(3600));
        // Names a folder cannot hold are listed as the server sent them, but never with a time.
        QVERIFY(nachName.contains(QStringLiteral("../escape.exe")));
        QVERIFY(!nachName.value(QStringLiteral("../escape.exe")).zeit.isValid());
    }

    void emptyAndMissingFolder()
    {
        // A server of its own that adds nothing to its listings.
        FtpTestServer schlicht;
        // Serves the same folders, but without the extra listing lines that would keep /empty from
        // being empty.
        QVERIFY(schlicht.start(m_root.path()));
        UpdateEinstellungen e = einstellungen();
        e.Port = schlicht.port();
        FtpSitzung s;
        s.setEinstellungen(e);
        // Starts with one entry to show that liste() clears the list instead of adding to it.
        QList<FtpEintrag> liste{FtpEintrag{}};
        QCOMPARE(s.liste(QStringLiteral("/empty"), liste), F::Keiner);
        QVERIFY(liste.isEmpty());
        // A missing folder has its own error, so a caller can tell it from an empty one.
        QCOMPARE(s.liste(QStringLiteral("/does-not-exist"), liste), F::Ordner);
        QVERIFY(liste.isEmpty());
    }

    void refusedLoginAndNoServer()
    {
        FtpSitzung s;
        // A refused login and a server that cannot be reached give the same error.
        s.setEinstellungen(einstellungen(QStringLiteral("wrong")));
        QCOMPARE(s.verbinde(), F::Verbindung);

        UpdateEinstellungen e = einstellungen();
        e.Port = 1; // nothing listens there
        s.setEinstellungen(e);
        QCOMPARE(s.verbinde(), F::Verbindung);
        // A host that would change the URL is never contacted.
        e = einstellungen();
        // Port and login are valid again. If the name were used up to the slash, the test server
        // would answer and the login would succeed, so the error can come only from refusing the
        // host.
        e.Host = QStringLiteral("127.0.0.1/evil");
        s.setEinstellungen(e);
        QCOMPARE(s.verbinde(), F::Verbindung);
    }

    void transferTypeByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typ");
        QTest::newRow("lower-case .txt is text") << "readme.txt" << "A";
        QTest::newRow("upper-case .TXT is binary") << "readme.TXT" << "I";
        QTest::newRow(".csv is text") << "data.csv" << "A";
        QTest::newRow(".ini is text") << "setup.ini" << "A";
        QTest::newRow(".html is text") << "page.html" << "A";
        QTest::newRow(".htm is binary") << "page.htm" << "I";
        QTest::newRow("program is binary") << "tool.exe" << "I";
    }

    void transferTypeByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, typ);
        FtpSitzung s;
        s.setEinstellungen(einstellungen());
        const QString ziel = m_ziel.filePath(name);
        // The size -1 stands for unknown, so no length is checked, and the empty last argument
        // means no progress reports.
        QCOMPARE(s.lade(QStringLiteral("/update"), name, ziel, istTextDatei(name), -1, {}), F::Keiner);
        // Asks the server which type was in force when the file was fetched, so what the client
        // really sent is tested and not just its own choice.
        QCOMPARE(m_server.typBeiAbruf(name), typ);
        const QByteArray original = lies(m_root.filePath(QStringLiteral("update/") + name));
        // For "one\ntwo\r\nthree\n" the binary transfer keeps the CR, while the text transfer
        // yields "one\ntwo\nthree\n".
        if (typ == QLatin1String("I"))
            QCOMPARE(lies(ziel), original);
        else // text arrives with plain LF line ends
            QCOMPARE(lies(ziel), QByteArray(original).replace("\r\n", "\n"));
        QVERIFY(!QFile::exists(ziel + QStringLiteral(".part")));
    }

    void nameWithBlankAndProgress()
    {
        FtpSitzung s;
        s.setEinstellungen(einstellungen());
        QCOMPARE(s.groesse(QStringLiteral("/update"), QStringLiteral("tool.exe")), qint64(m_gross.size()));
        QList<qint64> stand;
        const QString ziel = m_ziel.filePath(QStringLiteral("progress.exe"));
        QCOMPARE(s.lade(QStringLiteral("/update"), QStringLiteral("tool.exe"), ziel, false, m_gross.size(),
                        [&](qint64 b) { stand.append(b); }),
                 F::Keiner);
        // Progress may repeat a number but not go back.
        QVERIFY(std::is_sorted(stand.cbegin(), stand.cend()));
        // The last report has to be the full size, so that a progress bar reaches its end.
        QCOMPARE(stand.last(), qint64(m_gross.size()));
        QCOMPARE(s.lade(QStringLiteral("/update"), QStringLiteral("OWD Class.csv"),
                        m_ziel.filePath(QStringLiteral("OWD Class.csv")), true, -1, {}),
                 F::Keiner);
        QCOMPARE(lies(m_ziel.filePath(QStringLiteral("OWD Class.csv"))), QByteArray("1;2\n"));
    }

    void brokenTransferLeavesTheOldFile()
    {
        const QString ziel = m_ziel.filePath(QStringLiteral("broken.bin"));
        // Gives the failed download something to destroy: a client writing straight to the target
        // would lose this content.
        schreibe(ziel, "complete older copy");
        FtpSitzung s;
        s.setEinstellungen(einstellungen());
        QCOMPARE(s.lade(QStringLiteral("/update"), QStringLiteral("broken.bin"), ziel, false, m_gross.size(), {}),
                 F::Uebertragung);
        // The data goes to a file ending in .part first and takes the final name after success, so
        // a failure leaves the older copy untouched.
        QCOMPARE(lies(ziel), QByteArray("complete older copy"));
        QVERIFY(!QFile::exists(ziel + QStringLiteral(".part")));
        // A short file with a good reply is caught by its size.
        QCOMPARE(s.lade(QStringLiteral("/update"), QStringLiteral("tool.exe"), ziel, false, m_gross.size() + 1, {}),
                 F::Uebertragung);
        // The server sent all 300000 bytes here, but 300001 were expected, and that too must not
        // replace the older copy.
        QCOMPARE(lies(ziel), QByteArray("complete older copy"));
    }

    void pathLikeNamesAreNeverWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../escape.exe";
        QTest::newRow("backslash parent") << "..\\escape.exe";
        QTest::newRow("sub folder") << "sub/file.exe";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("dot dot") << "..";
    }

    void pathLikeNamesAreNeverWritten()
    {
        QFETCH(QString, name);
        // The target is a folder inside a temporary one, so "../escape.exe" would land beside
        // "inner", where the check below can see it.
        QTemporaryDir aussen;
        const QString ordner = aussen.filePath(QStringLiteral("inner"));
        QDir().mkpath(ordner);
        FtpSitzung s;
        s.setEinstellungen(einstellungen());
        // The name is refused with an error of its own, so the result cannot be mistaken for a
        // file missing on the server.
        QCOMPARE(s.lade(QStringLiteral("/update"), name, QDir(ordner).filePath(name), false, -1, {}), F::Name);
        QCOMPARE(QDir(aussen.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inner"});
        // Nothing may be left inside either, which covers a .part file and the folder "sub".
        QVERIFY(QDir(ordner).isEmpty());
    }

    // lade() does not create the missing folder. It reports a local write error, distinct from a
    // broken transfer.
    void unwritableTarget()
    {
        FtpSitzung s;
        s.setEinstellungen(einstellungen());
        QCOMPARE(s.lade(QStringLiteral("/update"), QStringLiteral("tool.exe"),
                        m_ziel.filePath(QStringLiteral("missing-folder/tool.exe")), false, -1, {}),
                 F::Schreiben);
    }

    void abortEndsATransfer()
    {
        FtpSitzung s;
        s.setEinstellungen(einstellungen());
        // Asks for the abort from the first query on, so the download cannot complete however fast
        // the server is.
        s.setAbbruch([] { return true; });
        const QString ziel = m_ziel.filePath(QStringLiteral("aborted.exe"));
        QCOMPARE(s.lade(QStringLiteral("/update"), QStringLiteral("tool.exe"), ziel, false, -1, {}), F::Abgebrochen);
        // No other test writes aborted.exe, so a file here could come only from the aborted
        // download.
        QVERIFY(!QFile::exists(ziel));
        QVERIFY(!QFile::exists(ziel + QStringLiteral(".part")));
    }
};

QTEST_GUILESS_MAIN(TestFtpSitzung)
#include "tst_ftpsitzung.moc"
