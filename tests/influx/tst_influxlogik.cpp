// The long-term storage's rules without a server: [Influx] and its secrets, the line protocol's
// escaping with hostile names, and the stand kept per target.

#include "core/logic/IniDatei.h"
#include "influx/logic/InfluxEinstellungen.h"
#include "influx/logic/InfluxSender.h"
#include "influx/logic/InfluxStand.h"
#include "influx/logic/Zeilenprotokoll.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velquor;
using namespace velquor::influx;

// Checks pure rules by feeding text or structures in and comparing the result, mostly through data
// tables whose rows each stand for one case. The settings tests write a small file, read or save
// it through InfluxEinstellungen and look at the bytes and permissions left on disk. The others
// call the formatting functions directly, or write a stand and read it back. Files live in one
// temporary directory under different names, and the environment variable for the token is the
// only state outside it.
class TstInfluxLogik : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Replaces the whole file. QVERIFY in a helper returns only from the helper: a failure is
    // recorded, but the calling test runs on.
    static void schreibe(const QString &pfad, const QByteArray &text)
    {
        QFile f(pfad);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // An unreadable file comes back as empty, so a check that some text is absent needs one beside
    // it for text that must be present.
    static QByteArray lies(const QString &pfad)
    {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Without this a token set by one row or by a test that failed halfway would win over the file
    // in the next one.
    void cleanup() { qunsetenv(InfluxEinstellungen::tokenVariable()); }

    void einstellungenLesen_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("umgebung");
        QTest::addColumn<QStringList>("erwartet"); // Url Token User Password CAFile SendFrom fromEnv
        QTest::newRow("no section: off") << QByteArray("[SETTING]\nPORT=ETHERNET\n") << QByteArray()
                                         << QStringList{"", "", "", "", "", "now", "0"};
        // The blanks around the address must be trimmed, and the equals sign inside it must not
        // cut the value short.
        QTest::newRow("every key") << QByteArray("[Influx]\nUrl= http://nas:8086/write?db=house \nToken=t0k\n"
                                                 "User=house\nPassword=pw\nCAFile=/etc/ca.pem\nSendFrom=2026-12-01\n")
                                   << QByteArray() << QStringList{"http://nas:8086/write?db=house", "t0k", "house", "pw",
                                                                  "/etc/ca.pem", "2026-12-01", "0"};
        // A key that is present but empty gives the same default as a missing one.
        QTest::newRow("empty SendFrom is now") << QByteArray("[Influx]\nUrl=http://a/write\nSendFrom=\n") << QByteArray()
                                               << QStringList{"http://a/write", "", "", "", "", "now", "0"};
        QTest::newRow("the environment's token wins") << QByteArray("[Influx]\nUrl=http://a/write\nToken=fromfile\n")
                                                      << QByteArray("fromenv")
                                                      << QStringList{"http://a/write", "fromenv", "", "", "", "now", "1"};
    }
    void einstellungenLesen()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, umgebung);
        QFETCH(QStringList, erwartet);
        const QString pfad = m_dir.filePath("VisuSetup.ini");
        schreibe(pfad, ini);
        // An empty column means that the variable stays unset, not that it is set to nothing.
        if (!umgebung.isEmpty())
            qputenv(InfluxEinstellungen::tokenVariable(), umgebung);
        const InfluxEinstellungen e = InfluxEinstellungen::lese(pfad);
        // Flattened into one list, in the order of the table's column, so that a single comparison
        // covers all fields; the flag turns into 0 or 1.
        const QStringList ist{e.Url, e.Token, e.User, e.Password, e.CAFile, e.SendFrom, QString::number(e.tokenAusUmgebung)};
        QCOMPARE(ist, erwartet);
        // The address alone decides: a token, a user or a start date does not switch the sending
        // on.
        QCOMPARE(e.aktiv(), !erwartet[0].isEmpty());
    }

    // A token from the environment never lands in the file; a token or password typed in is kept
    // with the file readable by its owner only, also when another window rewrites it.
    void einstellungenSpeichern()
    {
        const QString pfad = m_dir.filePath("speichern.ini");
        schreibe(pfad, "[SETTING]\nPORT=COM3\n\n[Influx]\nToken=old\n");
        qputenv(InfluxEinstellungen::tokenVariable(), "envsecret");
        InfluxEinstellungen e = InfluxEinstellungen::lese(pfad);
        e.Url = QStringLiteral("http://127.0.0.1:8428/write");
        // At this point e.Token holds the environment's token, so saving must tell it apart from
        // one that belongs in the file.
        QVERIFY(e.speichere(pfad));
        QByteArray text = lies(pfad);
        QVERIFY(!text.contains("envsecret"));
        QVERIFY(text.contains("PORT=COM3"));
        // The file's own token stays untouched and applies again once the variable is gone.
        QVERIFY(text.contains("Token=old"));
        QCOMPARE(QFile::permissions(pfad) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        qunsetenv(InfluxEinstellungen::tokenVariable());
        const QString pfad2 = m_dir.filePath("passwort.ini");
        schreibe(pfad2, "[SETTING]\nPORT=COM3\n");
        // Opened to group and others on purpose, so that the check after saving proves that
        // speichere() takes these rights away, whatever the default for new files is.
        QFile::setPermissions(pfad2, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        e = InfluxEinstellungen::lese(pfad2);
        e.User = QStringLiteral("house");
        e.Password = QStringLiteral("typed");
        QVERIFY(e.speichere(pfad2));
        QVERIFY(lies(pfad2).contains("Password=typed"));
        QCOMPARE(QFile::permissions(pfad2) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        IniDatei andere(pfad2);
        // Changes a key in another section through the general INI class, which must keep the
        // narrow permissions although it knows nothing of the password typed here.
        andere.schreibeText("SETTING", "PORT", "ETHERNET");
        QVERIFY(andere.speichern());
        QCOMPARE(QFile::permissions(pfad2) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void sendeAb_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("erwartet"); // -1: now
        QTest::addColumn<bool>("gueltig");
        QTest::newRow("now") << "now" << qint64(-1) << true;
        QTest::newRow("NOW") << "NOW" << qint64(-1) << true;
        // Midnight depends on the machine's time zone, so the expected value is computed and not
        // written as a number.
        QTest::newRow("a date: local midnight") << "2026-12-01"
                                                << QDate(2026, 12, 1).startOfDay().toMSecsSinceEpoch() << true;
        QTest::newRow("date and time in UTC") << "2026-12-01T06:30:00Z"
                                              << QDateTime(QDate(2026, 12, 1), QTime(6, 30), Qt::UTC).toMSecsSinceEpoch()
                                              << true;
        // An unreadable text still gives a usable start, the present, and only sendeAbGueltig()
        // tells it from a real "now".
        QTest::newRow("no date: now") << "yesterday" << qint64(-1) << false;
    }
    void sendeAb()
    {
        QFETCH(QString, text);
        QFETCH(qint64, erwartet);
        QFETCH(bool, gueltig);
        InfluxEinstellungen e;
        e.SendFrom = text;
        // A fixed present makes the result repeatable; it lies after both dates in the table, so a
        // date that was ignored would show.
        const qint64 jetzt = 1'800'000'000'000;
        QCOMPARE(e.sendeAb(jetzt), erwartet < 0 ? jetzt : erwartet);
        QCOMPARE(e.sendeAbGueltig(), gueltig);
    }

    void zeilen_data()
    {
        QTest::addColumn<QString>("messung");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("erwartet");
        QTest::newRow("plain") << "temperature" << "Boiler" << QByteArray("temperature,name=Boiler,owd=3 value=21.66 1767225600123");
        QTest::newRow("blanks, commas, equals") << "temperature" << "a b,c=d"
                                                << QByteArray("temperature,name=a\\ b\\,c\\=d,owd=3 value=21.66 1767225600123");
        QTest::newRow("quotes stay") << "value" << "say \"hi\"" << QByteArray("value,name=say\\ \"hi\",owd=3 value=21.66 1767225600123");
        // A backslash escapes only in front of certain characters, so before the t it is sent as
        // it is.
        QTest::newRow("a backslash alone stays one") << "value" << "C:\\temp"
                                                     << QByteArray("value,name=C:\\temp,owd=3 value=21.66 1767225600123");
        // The single backslash before the blank is doubled and the blank gets its own, which makes
        // three in the line; the same happens at the comma.
        QTest::newRow("a backslash before a blank or comma is doubled") << "value" << "a\\ b\\,"
            << QByteArray("value,name=a\\\\\\ b\\\\\\,,owd=3 value=21.66 1767225600123");
        QTest::newRow("a final backslash becomes a slash") << "value" << "end\\\\"
                                                           << QByteArray("value,name=end//,owd=3 value=21.66 1767225600123");
        // A raw newline would end the point in the middle of its name. Each character is replaced
        // singly, so the two in a row leave two blanks.
        QTest::newRow("newline and control characters become blanks") << "value" << "a\nb\x01\tc"
            << QByteArray("value,name=a\\ b\\ \\ c,owd=3 value=21.66 1767225600123");
        QTest::newRow("an empty tag is left out") << "value" << "" << QByteArray("value,owd=3 value=21.66 1767225600123");
        QTest::newRow("measurement: blank and comma escaped, = stays") << "rel hum,x=y" << "n"
            << QByteArray("rel\\ hum\\,x=y,name=n,owd=3 value=21.66 1767225600123");
        // The literal is split after \xbc and \xb0 because the c and the C that follow are hex
        // digits and would be read as part of the escape.
        QTest::newRow("UTF-8 stays") << "temperature" << QString::fromUtf8("Küche °C")
                                     << QByteArray("temperature,name=K\xc3\xbc" "che\\ \xc2\xb0" "C,owd=3 value=21.66 1767225600123");
    }
    void zeilen()
    {
        QFETCH(QString, messung);
        QFETCH(QString, name);
        QFETCH(QByteArray, erwartet);
        // Number, time and the owd tag are the same for every row, so the rows differ only in
        // measurement and name.
        Punkt p{messung, {{"name", name}, {"owd", "3"}}, 21.66, 1767225600123};
        QCOMPARE(zeile(p), erwartet);
    }

    void zahlen_data()
    {
        QTest::addColumn<double>("wert");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("hundredths") << 21.66 << QByteArray("21.66");
        QTest::newRow("negative whole") << -3.0 << QByteArray("-3");
        QTest::newRow("large") << 1e21 << QByteArray("1e+21");
        QTest::newRow("small") << 0.001 << QByteArray("0.001");
    }
    void zahlen()
    {
        QFETCH(double, wert);
        QFETCH(QByteArray, text);
        QCOMPARE(zahlText(wert), text);
        // The text must also read back as the number, within the tolerance QCOMPARE allows for
        // doubles.
        QCOMPARE(text.toDouble(), wert);
    }

    void adressen()
    {
        QCOMPARE(schreibUrl("http://nas:8086/write?db=house"), QByteArray("http://nas:8086/write?db=house&precision=ms"));
        QCOMPARE(schreibUrl("http://nas:8428/write"), QByteArray("http://nas:8428/write?precision=ms"));
        // A precision already in the address is not added a second time.
        QCOMPARE(schreibUrl("http://nas:8086/api/v2/write?org=home&bucket=house&precision=ms"),
                 QByteArray("http://nas:8086/api/v2/write?org=home&bucket=house&precision=ms"));
        // A channel without a kind still needs a measurement name, as a line cannot start without
        // one.
        QCOMPARE(messungFuer(""), QStringLiteral("value"));
        QCOMPARE(messungFuer("humidity"), QStringLiteral("humidity"));
    }

    void zustand_data()
    {
        QTest::addColumn<bool>("ziel");
        QTest::addColumn<int>("fall");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("no address") << false << 0 << "OFF (NO ADDRESS SET)";
        // Has the same case number as the row above; only the address being set makes the
        // difference.
        QTest::newRow("no history yet") << true << 0 << "WAITING FOR THE CONTROLLER'S HISTORY";
        QTest::newRow("sending") << true << 1 << "SENDING: 3 WAITING, LAST OK 2027-01-04 12:00:00, OLDEST FROM 2027-01-04 11:59:50";
        QTest::newRow("failing") << true << 2 << "FAILING: 503; 3 WAITING, NONE SENT YET, OLDEST FROM 2027-01-04 11:59:50";
        // Case 3 sets stoert as well as gestoppt and has three values waiting, yet the stop takes
        // precedence and the count is not shown.
        QTest::newRow("login refused") << true << 3 << "STOPPED: THE SERVER REFUSED THE LOGIN (401)";
        // The oldest time is set in this case too, but with nothing waiting it must not appear.
        QTest::newRow("lost values") << true << 4 << "SENDING: 0 WAITING, LAST OK 2027-01-04 12:00:00, 12 LOST (DROPPED BY THE HISTORY)";
    }
    void zustand()
    {
        QFETCH(bool, ziel);
        QFETCH(int, fall);
        // Noon in local time, so the expected texts hold in every time zone; ten seconds earlier
        // gives the 11:59:50 of the oldest value.
        const qint64 mittag = QDateTime(QDate(2027, 1, 4), QTime(12, 0)).toMSecsSinceEpoch();
        InfluxLage l;
        l.an = fall > 0;
        l.wartend = fall == 4 ? 0 : 3;
        l.aeltesterMs = mittag - 10000;
        // Minus one stands for no success so far and leads to NONE SENT YET.
        l.letzterErfolgMs = fall == 1 || fall == 4 ? mittag : -1;
        l.stoert = fall == 2 || fall == 3;
        l.gestoppt = fall == 3;
        l.letzterFehler = fall == 2 ? "503" : fall == 3 ? "401" : "";
        l.verloren = fall == 4 ? 12 : 0;
        // QTEST fetches the expected column of the current row by its name, which is why it is not
        // fetched above.
        QTEST(zustandText(l, ziel), "erwartet");
    }

    // The stand reads back as written, one file per target and controller; a damaged file is none.
    void stand()
    {
        InfluxStand s;
        s.luecke.ab = 1000;
        // Series 10 comes twice and the later time, 1700, counts. Series 11 has no entry, so
        // nach() falls back to the common start of 1000.
        s.luecke.weiter({{10, 1500, 1}, {10, 1700, 2}, {23, 1200, 3}});
        QCOMPARE(s.luecke.nach(10), qint64(1700));
        QCOMPARE(s.luecke.nach(11), qint64(1000));
        s.split = 5000;
        s.live.ab = 5000;
        s.live.serien[10] = 6000;
        const QString a = InfluxStand::datei(m_dir.path(), "http://a/write", "KEY1");
        QVERIFY(a != InfluxStand::datei(m_dir.path(), "http://b/write", "KEY1"));
        QVERIFY(a != InfluxStand::datei(m_dir.path(), "http://a/write", "KEY2"));
        QVERIFY(s.schreibe(a));
        QCOMPARE(InfluxStand::lese(a), std::optional<InfluxStand>(s));
        // The second round goes into the same file without the live part, so nothing of the first
        // content may survive there.
        s.split.reset();
        s.live = {};
        QVERIFY(s.schreibe(a));
        QCOMPARE(InfluxStand::lese(a), std::optional<InfluxStand>(s));
        // Cut off in the middle of the object: the reader must give no stand at all, not one with
        // only the start filled in.
        schreibe(a, "{\"from\": 12");
        QVERIFY(!InfluxStand::lese(a));
        QVERIFY(!InfluxStand::lese(m_dir.filePath("none.json")));
    }
};

// Nothing here opens a window, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TstInfluxLogik)
#include "tst_influxlogik.moc"
