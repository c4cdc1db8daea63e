// The rules of the update check without a server or a display: which files are offered, the
// local listing, names that may be written, the transfer type, the updater's start and the
// update settings.

#include "update/logic/UpdateEinstellungen.h"
#include "update/logic/UpdateVergleich.h"
#include "support/Dateien.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;
using testhilfe::schreibe;

namespace {

// Short form for files whose content does not matter. It overloads the imported helper by the
// number of arguments.
void schreibe(const QString &pfad) { testhilfe::schreibe(pfad, "x"); }

// "name@2024-03-12T10:05:59", or "name" for an entry without time.
Dateieintrag eintrag(const QString &text)
{
    const QStringList t = text.split(QLatin1Char('@'));
    // The size is 1 for each entry, so the offers in the tables below depend on names and times
    // alone. Without "@" the time stays invalid, which is how the placeholder of the updater
    // looks.
    Dateieintrag d{t[0], QDateTime(), 1};
    if (t.size() > 1)
        d.zeit = QDateTime::fromString(t[1], Qt::ISODate);
    return d;
}

// Keeps order and duplicates. The rows with a file in both local folders need the same name twice.
QList<Dateieintrag> eintraege(const QStringList &texte)
{
    QList<Dateieintrag> l;
    for (const QString &t : texte)
        l.append(eintrag(t));
    return l;
}

QStringList namen(const QList<Dateieintrag> &l)
{
    QStringList n;
    for (const Dateieintrag &d : l)
        n.append(d.name);
    return n;
}

} // namespace

class TestUpdateVergleich : public QObject {
    Q_OBJECT
private slots:
    // Times are compared by the minute they fall in and not by their distance, and a different
    // minute counts in either direction. A name that occurs twice locally has to match in both
    // places.
    void offeredFiles_data()
    {
        QTest::addColumn<QStringList>("server");
        QTest::addColumn<QStringList>("lokal");
        QTest::addColumn<QStringList>("angeboten");
        // An updater entry without a time, as the local listing appends it at its end.
        const QStringList platzhalter{QStringLiteral("VelquorUpdater.exe")};
        // 58 seconds apart but both in minute 10:05, so they count as equal.
        QTest::newRow("same minute, other seconds: not offered")
            << QStringList{"a.exe@2024-03-12T10:05:59"} << QStringList{"a.exe@2024-03-12T10:05:01"} << QStringList{};
        // A single second apart, yet 10:05 and 10:06 are different minutes. A rule of "less than
        // 60 seconds" would fail here.
        QTest::newRow("one second across a minute: offered")
            << QStringList{"a.exe@2024-03-12T10:06:00"} << QStringList{"a.exe@2024-03-12T10:05:59"}
            << QStringList{"a.exe"};
        QTest::newRow("one minute apart: offered")
            << QStringList{"a.exe@2024-03-12T10:06:30"} << QStringList{"a.exe@2024-03-12T10:05:30"}
            << QStringList{"a.exe"};
        // The server's state counts and not the newer date, so an older file can be offered to go
        // back.
        QTest::newRow("older on the server is offered too")
            << QStringList{"a.exe@2020-01-01T00:00:00"} << QStringList{"a.exe@2024-03-12T10:05:30"}
            << QStringList{"a.exe"};
        QTest::newRow("new file: offered")
            << QStringList{"new.ini@2024-03-12T10:05:30"} << QStringList{"a.exe@2024-03-12T10:05:30"}
            << QStringList{"new.ini"};
        // Names are compared with their case, so "readme.txt" has no local partner here and counts
        // as new.
        QTest::newRow("name differs in case only: offered")
            << QStringList{"readme.txt@2024-03-12T10:05:30"} << QStringList{"Readme.txt@2024-03-12T10:05:30"}
            << QStringList{"readme.txt"};
        QTest::newRow("in both folders, both equal: not offered")
            << QStringList{"texte.ini@2024-03-12T10:05:30"}
            << QStringList{"texte.ini@2024-03-12T10:05:10", "texte.ini@2024-03-12T10:05:50"} << QStringList{};
        // One equal copy is not enough. Together with the next row this shows that the search does
        // not stop at the first hit or let the last one win.
        QTest::newRow("in both folders, the second differs: offered")
            << QStringList{"texte.ini@2024-03-12T10:05:30"}
            << QStringList{"texte.ini@2024-03-12T10:05:30", "texte.ini@2023-01-01T00:00:00"}
            << QStringList{"texte.ini"};
        QTest::newRow("in both folders, the first differs: offered")
            << QStringList{"texte.ini@2024-03-12T10:05:30"}
            << QStringList{"texte.ini@2023-01-01T00:00:00", "texte.ini@2024-03-12T10:05:30"}
            << QStringList{"texte.ini"};
        // The placeholder has no time that could equal the server's, so the updater is offered
        // whatever its date.
        QTest::newRow("updater on the server meets the placeholder: always offered")
            << QStringList{"VelquorUpdater.exe@2024-03-12T10:05:30"} << platzhalter
            << QStringList{"VelquorUpdater.exe"};
        QTest::newRow("server without a time: offered")
            << QStringList{"a.exe"} << QStringList{"a.exe@2024-03-12T10:05:30"} << QStringList{"a.exe"};
        // The comparison does not sort; that is left to sortiereNachName(), tested further down.
        QTest::newRow("server order kept")
            << QStringList{"z.exe@2024-03-12T10:05:30", "b.exe@2024-03-12T10:05:30", "a.exe@2024-03-12T10:05:30"}
            << platzhalter << QStringList{"z.exe", "b.exe", "a.exe"};
    }

    void offeredFiles()
    {
        QFETCH(QStringList, server);
        QFETCH(QStringList, lokal);
        QFETCH(QStringList, angeboten);
        QCOMPARE(namen(updateDateien(eintraege(server), eintraege(lokal))), angeboten);
    }

    void onlyTheUpdaterIsNoUpdate()
    {
        const QList<Dateieintrag> nurUpdater = eintraege({"VelquorUpdater.exe@2024-03-12T10:05:30"});
        // The updater is in the list of offers but does not count as an update by itself.
        // Otherwise each check would report one, since the placeholder lets the updater through.
        QVERIFY(!updatesVorhanden(updateDateien(nurUpdater, eintraege({"VelquorUpdater.exe"}))));
        const QList<Dateieintrag> zwei = eintraege({"VelquorUpdater.exe@2024-03-12T10:05:30", "a.exe@2024-03-12T10:05:30"});
        QVERIFY(updatesVorhanden(updateDateien(zwei, eintraege({"VelquorUpdater.exe"}))));
    }

    void updateListIsSortedByName()
    {
        QList<Dateieintrag> l = eintraege({"b.txt", "VelquorUpdater.exe", "a.csv", "B.exe", "Z.ini"});
        sortiereNachName(l);
        // The order ignores case: "B.exe" comes before "b.txt" because "e" comes before "t". By
        // character code "B.exe", "VelquorUpdater.exe" and "Z.ini" would all stand before "a.csv".
        QCOMPARE(namen(l), (QStringList{"a.csv", "B.exe", "b.txt", "VelquorUpdater.exe", "Z.ini"}));
    }

    void localListing()
    {
        QTemporaryDir prog;
        const QDateTime zeit(QDate(2022, 2, 2), QTime(2, 2, 2), Qt::UTC);
        schreibe(prog.filePath(QStringLiteral("velquor")), "12345");
        schreibe(prog.filePath(QStringLiteral(".hidden")));
        schreibe(prog.filePath(QStringLiteral("Dateien/texte.ini")));
        // A file in a folder other than "Dateien". It must not appear in the listing.
        schreibe(prog.filePath(QStringLiteral("plugins/lib.so")));
        {
            // Setting a file time needs an open file. The block closes it before the folder is
            // listed.
            QFile f(prog.filePath(QStringLiteral("velquor")));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(zeit, QFileDevice::FileModificationTime));
        }
        const QList<Dateieintrag> l = lokaleDateien(prog.path() + QLatin1Char('/'));
        // Program folder first, then "Dateien", then the placeholder; folders are left out.
        QCOMPARE(namen(l), (QStringList{".hidden", "velquor", "texte.ini", "VelquorUpdater.exe"}));
        // Index 1 is "velquor", because ".hidden" sorts before it.
        QCOMPARE(l[1].zeit, zeit);
        QCOMPARE(l[1].groesse, qint64(5));
        // The form "name | time | size" is what the window's lists show and what is cut at " | "
        // to get the name. An entry without a time ends after the first separator.
        QCOMPARE(l[1].text(), QStringLiteral("velquor | ") + l[1].zeitText() + QStringLiteral(" | 5"));
        QCOMPARE(l.last().text(), QStringLiteral("VelquorUpdater.exe | "));
        // A missing folder gives an empty list and no error, so an installation without "Dateien"
        // can still be compared.
        QVERIFY(lokaleEintraege(prog.filePath(QStringLiteral("missing"))).isEmpty());
    }

    // Text means the endings .txt, .ini, .csv and .html, in lower case and at the very end of the
    // name. Other names are binary, the cautious choice, since a binary transfer leaves the bytes
    // as they are.
    void textFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("text");
        QTest::newRow("readme.txt") << "readme.txt" << true;
        QTest::newRow("readme.TXT") << "readme.TXT" << false;
        QTest::newRow("setup.ini") << "setup.ini" << true;
        QTest::newRow("OWD Class.csv") << "OWD Class.csv" << true;
        QTest::newRow("index.html") << "index.html" << true;
        QTest::newRow("index.htm") << "index.htm" << false;
        QTest::newRow("notes.txt.bak") << "notes.txt.bak" << false;
        QTest::newRow("txt without dot") << "txt" << false;
        QTest::newRow("VelquorUpdater.exe") << "VelquorUpdater.exe" << false;
    }

    void textFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, text);
        QCOMPARE(istTextDatei(name), text);
    }

    // The names come from the server's listing and become file names in the local download folder.
    // A name is refused if it could lead out of that folder or into a sub folder.
    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("schlicht");
        QTest::newRow("plain") << "VelquorUpdater.exe" << true;
        QTest::newRow("blank inside") << "OWD Class.csv" << true;
        QTest::newRow("dots inside") << "a..b.txt" << true;
        // A single leading dot is an ordinary hidden file and is accepted, unlike the names "."
        // and "..".
        QTest::newRow("hidden") << ".profile" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        // Refused although it has no separator: two leading dots are enough. Dots further inside,
        // as in "a..b.txt", are fine.
        QTest::newRow("leading dot dot") << "..evil" << false;
        QTest::newRow("parent path") << "../x.exe" << false;
        // The backslash counts as a separator on each platform, also where the file system would
        // take it as a normal character.
        QTest::newRow("backslash path") << "..\\x.exe" << false;
        QTest::newRow("sub folder") << "a/b" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("windows sub folder") << "a\\b" << false;
        QTest::newRow("line feed") << "a\nb" << false;
    }

    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, schlicht);
        QCOMPARE(istSchlichterName(name), schlicht);
    }

    void updaterStart_data()
    {
        QTest::addColumn<QString>("pkexec");
        QTest::addColumn<QString>("programm");
        QTest::addColumn<QStringList>("argumente");
        const QString u = QStringLiteral("/data/UpdateTempDashboard/VelquorUpdater.exe");
        // With pkexec the updater moves from program to first argument, and the program folder
        // follows as the second.
        QTest::newRow("elevated through pkexec")
            << "/usr/bin/pkexec" << "/usr/bin/pkexec" << QStringList{u, "/opt/Program|Files/X/"};
        // An empty pkexec path means that the updater is started directly, with the folder as its
        // one argument.
        QTest::newRow("plain start without pkexec") << "" << u << QStringList{"/opt/Program|Files/X/"};
    }

    void updaterStart()
    {
        QFETCH(QString, pkexec);
        QFETCH(QString, programm);
        QFETCH(QStringList, argumente);
        const Startbefehl b = startbefehl(QStringLiteral("/data/UpdateTempDashboard/VelquorUpdater.exe"),
                                          QStringLiteral("/opt/Program Files/X/"), pkexec);
        QCOMPARE(b.programm, programm);
        QCOMPARE(b.argumente, argumente);
        QCOMPARE(updaterParameter(QStringLiteral("C:\\Program Files\\X\\")), QStringLiteral("C:\\Program|Files\\X\\"));
        // Each blank is replaced by itself, at the ends and in doubles too. The length stays 6, so
        // the original path can be restored exactly as long as it holds no "|" of its own.
        QCOMPARE(updaterParameter(QStringLiteral(" a  b ")), QStringLiteral("|a||b|"));
    }

    void settingsAndPasswordOverride()
    {
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("VisuSetup.ini"));
        // The blanks around the host have to be trimmed. PORT in the other section must not be
        // mixed up with Port in [Update], and Folder is left out so that its default "/update"
        // shows.
        schreibe(pfad, "[SETTING]\nPORT=ETHERNET\n[Update]\nHost= ftp.example.org \nUser=maker\nPassword=fromfile\n"
                       "Port=2121\nPublicKey=abc\n");
        // A value set in the environment of the test run would override the file and spoil the
        // first password check.
        qunsetenv(UpdateEinstellungen::passwortVariable());
        UpdateEinstellungen e = UpdateEinstellungen::lese(pfad);
        QCOMPARE(e.Host, QStringLiteral("ftp.example.org"));
        QCOMPARE(e.Port, 2121);
        QCOMPARE(e.User, QStringLiteral("maker"));
        QCOMPARE(e.Password, QStringLiteral("fromfile"));
        QCOMPARE(e.Folder, QStringLiteral("/update"));
        QCOMPARE(e.PublicKey, QStringLiteral("abc"));
        // The environment variable wins over the password in the file, so the password need not be
        // stored there.
        qputenv(UpdateEinstellungen::passwortVariable(), "fromenv");
        QCOMPARE(UpdateEinstellungen::lese(pfad).Password, QStringLiteral("fromenv"));
        // Removed again, because the environment belongs to the process and would affect whatever
        // reads settings later.
        qunsetenv(UpdateEinstellungen::passwortVariable());

        // The shipped file: no host, so no server is ever contacted.
        e = UpdateEinstellungen::lese(QStringLiteral(VELQUOR_DATA_SOURCE "/VisuSetup.ini"));
        QVERIFY(e.Host.isEmpty());
        QCOMPARE(e.Folder, QStringLiteral("/update"));
    }

    void fileWithPasswordIsOwnerOnly()
    {
        QTemporaryDir dir;
        const QString mit = dir.filePath(QStringLiteral("mit.ini"));
        const QString ohne = dir.filePath(QStringLiteral("ohne.ini"));
        schreibe(mit, "[Update]\nPassword=x\n");
        schreibe(ohne, "[Update]\nPassword=\n");
        // Readable for group and others, so that a tightening of the rights can be seen.
        const QFile::Permissions offen = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(mit, offen));
        QVERIFY(QFile::setPermissions(ohne, offen));
        QVERIFY(UpdateEinstellungen::schuetzeDatei(mit));
        // Also returns true where nothing has to be protected, so success does not tell whether
        // the rights were changed.
        QVERIFY(UpdateEinstellungen::schuetzeDatei(ohne));
        // Qt also reports the rights of the current user as separate bits. They are masked out,
        // which leaves owner, group and others to compare.
        QCOMPARE(QFile::permissions(mit) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        // An empty password is no secret, so this file keeps its rights.
        QVERIFY(QFile::permissions(ohne) & QFile::ReadOther);
    }
};

// Creates no GUI application, so these tests also run on a machine without a display.
QTEST_GUILESS_MAIN(TestUpdateVergleich)
#include "tst_updatevergleich.moc"
