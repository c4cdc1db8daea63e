// The alerts' settings ([Alerts] of the settings file, secrets from the environment, the file made
// the owner's) and the rules that turn a lost link or a silent device into an event.
#include "alerts/logic/AlertEinstellungen.h"
#include "alerts/logic/AlertZeitregeln.h"
#include "core/logic/IniDatei.h"
#include "support/Dateien.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velquor;
using namespace velquor::alerts;

// QTest::addColumn and QFETCH accept only types known to Qt's meta-type system, so the types used
// as columns are declared here and below.
Q_DECLARE_METATYPE(AlertEinstellungen)

namespace {

// One report given to the time rules. A test row is a list of these in order of time.
struct Schritt {
    bool gut;   // link up / device fresh
    // Counted from 0 for readability. zeitregeln() multiplies it by 1000, since the rules work in
    // milliseconds.
    int sekunde;
};
// What came out: art and the event's time in seconds.
using Folge = QList<std::pair<EreignisArt, int>>;

} // namespace

// These declarations must stand at global scope, which is why they follow the closing of the
// unnamed namespace.
Q_DECLARE_METATYPE(QList<Schritt>)
Q_DECLARE_METATYPE(Folge)

class TestAlertLogik : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // lese() prefers these variables to the file, so one left set would change the secrets and
    // flags that other tests expect.
    static void ohneUmgebung()
    {
        qunsetenv(AlertEinstellungen::ntfyTokenVariable());
        qunsetenv(AlertEinstellungen::smtpPasswordVariable());
    }

private slots:
    // Run before each test as well as after it, because the shell that starts the program may have
    // the variables set already.
    void init() { ohneUmgebung(); }
    void cleanup() { ohneUmgebung(); }

    void lesen_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<AlertEinstellungen>("erwartet");

        QTest::newRow("no section gives the defaults, every target off") << QString() << AlertEinstellungen{};

        AlertEinstellungen alle;
        alle.ntfyUrl = QStringLiteral("https://ntfy.example/boiler");
        alle.ntfyToken = QStringLiteral("tk_1");
        alle.webhookUrl = QStringLiteral("http://127.0.0.1:8123/api/webhook/x");
        alle.smtpUrl = QStringLiteral("smtp://mail.example:587");
        alle.smtpUser = QStringLiteral("me");
        // Blanks inside the password must survive reading.
        alle.smtpPassword = QStringLiteral("p a ss");
        alle.mailFrom = QStringLiteral("house@example");
        alle.mailTo = QStringList{QStringLiteral("a@example"), QStringLiteral("b@example")};
        alle.caFile = QStringLiteral("/etc/ca.pem");
        alle.repeatMinutes = 30;
        alle.linkLostMinutes = 2;
        alle.staleMinutes = 60;
        // The only value here that comes from [Web] and not from [Alerts]. The blanks around it in
        // the text are expected to be trimmed.
        alle.publicUrl = QStringLiteral("https://house.example/velquor/");
        QTest::newRow("every key, and the web view's address") << QStringLiteral(
            "[Alerts]\nNtfyUrl=https://ntfy.example/boiler\nNtfyToken=tk_1\nWebhookUrl=http://127.0.0.1:8123/api/webhook/x\n"
            "SmtpUrl=smtp://mail.example:587\nSmtpUser=me\nSmtpPassword=p a ss\nMailFrom=house@example\n"
            "MailTo=a@example,b@example\nCAFile=/etc/ca.pem\nRepeatMinutes=30\nLinkLostMinutes=2\nStaleMinutes=60\n"
            "[Web]\nPublicUrl= https://house.example/velquor/ \n")
                                   << alle;

        // Section and key are in lower case, so names must match regardless of case. The value
        // splits into "a@example", an empty part, "b@example" and another empty part, and the two
        // empty ones are dropped.
        AlertEinstellungen mail;
        mail.mailTo = QStringList{QStringLiteral("a@example"), QStringLiteral("b@example")};
        QTest::newRow("recipients trimmed, empty ones dropped")
            << QStringLiteral("[alerts]\nmailto= a@example , ,b@example,\n") << mail;

        QTest::newRow("out of range and garbage numbers read as defaults")
            << QStringLiteral("[Alerts]\nRepeatMinutes=-5\nLinkLostMinutes=0\nStaleMinutes=soon\n") << AlertEinstellungen{};
    }

    void lesen()
    {
        QFETCH(QString, ini);
        QFETCH(AlertEinstellungen, erwartet);
        // The text is parsed in memory, so these rows need no file on disk.
        IniDatei d;
        d.ladeText(ini);
        QCOMPARE(AlertEinstellungen::lese(d), erwartet);
    }

    // The channel's page for the notification's Click: only a plain http(s) address, since it
    // goes into a header as it is.
    void kanalSeite_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("seite");
        QTest::newRow("empty: no link") << "" << "";
        // The address may end in a slash or not. This one does and gets no second slash, while the
        // next row, ending in its port, gets one added.
        QTest::newRow("https with a path") << "https://house.example/velquor/" << "https://house.example/velquor/channel?owd=3&channel=1";
        QTest::newRow("http with a port") << "http://192.168.1.5:8080" << "http://192.168.1.5:8080/channel?owd=3&channel=1";
        QTest::newRow("a line break would end the header") << "https://house.example/\r\nX-Evil: 1" << "";
        QTest::newRow("blank inside") << "https://house example/" << "";
        QTest::newRow("another scheme") << "javascript:alert(1)" << "";
        // The page's own "?owd=3&channel=1" is appended, which would not fit behind a query that
        // is already there.
        QTest::newRow("a query of its own") << "https://house.example/?a=1" << "";
        QTest::newRow("not ASCII") << QStringLiteral("https://häuschen.example/") << "";
    }
    void kanalSeite()
    {
        QFETCH(QString, url);
        // The call is fully qualified because the test method of the same name hides the function
        // inside this class. 3 and 1 become owd and channel in the address.
        QTEST(velquor::alerts::kanalSeite(url, 3, 1), "seite");
    }

    void zieleAn()
    {
        AlertEinstellungen e;
        e.smtpUrl = QStringLiteral("smtp://mail.example");
        QVERIFY(!e.mailAn()); // a server without recipients sends nothing
        QVERIFY(!e.irgendeinZiel());
        e.mailTo = QStringList{QStringLiteral("a@example")};
        QVERIFY(e.mailAn());
        QVERIFY(e.irgendeinZiel());
    }

    // Secrets from the environment win, are marked, and never reach the file; the file's own
    // secret stays where it was. An empty variable counts as not set.
    void geheimnisAusUmgebung()
    {
        const QString pfad = m_dir.filePath(QStringLiteral("umgebung.ini"));
        testhilfe::schreibe(pfad, "[Alerts]\nNtfyUrl=https://ntfy.example/t\nNtfyToken=file-token\n");
        qputenv(AlertEinstellungen::ntfyTokenVariable(), "env-token");
        qputenv(AlertEinstellungen::smtpPasswordVariable(), "env-password");
        // The variables have to be set before this call, as the secrets are chosen while reading.
        AlertEinstellungen e = AlertEinstellungen::lese(IniDatei(pfad));
        QCOMPARE(e.ntfyToken, QStringLiteral("env-token"));
        QCOMPARE(e.smtpPassword, QStringLiteral("env-password"));
        QVERIFY(e.ntfyTokenAusUmgebung && e.smtpPasswordAusUmgebung);

        // A change to another key, so the check below can see that saving took place while the
        // token's entry stayed untouched.
        e.webhookUrl = QStringLiteral("http://127.0.0.1/hook");
        QVERIFY(e.speichere(pfad));
        const QByteArray text = testhilfe::lies(pfad);
        // Both values from the environment begin with "env-" and the file's token does not, so one
        // search covers both secrets.
        QVERIFY(!text.contains("env-"));
        QVERIFY(text.contains("NtfyToken=file-token"));
        QVERIFY(text.contains("WebhookUrl=http://127.0.0.1/hook"));

        ohneUmgebung();
        // Set but empty, so the token must come from the file again and its flag must be off.
        qputenv(AlertEinstellungen::ntfyTokenVariable(), "");
        e = AlertEinstellungen::lese(IniDatei(pfad));
        QCOMPARE(e.ntfyToken, QStringLiteral("file-token"));
        QVERIFY(!e.ntfyTokenAusUmgebung);
    }

    // Saving keeps the rest of the file, reads back the same, and a secret makes it the owner's.
    void speichern()
    {
        const QString pfad = m_dir.filePath(QStringLiteral("VisuSetup.ini"));
        testhilfe::schreibe(pfad, "[SETTING]\nIP=10.0.0.5\n[Alerts]\nOld=1\n");
        // Set explicitly so that the check after the first save does not depend on the umask of
        // whoever runs the test.
        QFile::setPermissions(pfad, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        AlertEinstellungen e;
        e.ntfyUrl = QStringLiteral("https://ntfy.example/t");
        e.mailTo = QStringList{QStringLiteral("a@example"), QStringLiteral("b@example")};
        e.repeatMinutes = 10;
        QVERIFY(e.speichere(pfad));
        QVERIFY(QFile::permissions(pfad) & QFile::ReadOther); // nothing secret in it yet
        QCOMPARE(AlertEinstellungen::lese(IniDatei(pfad)), e);

        e.smtpPassword = QStringLiteral("s3cret");
        QVERIFY(e.speichere(pfad));
        // Only the read and write bits of group and others are compared. All four must be gone
        // once the password is in the file, and the owner's bits are left out of the check.
        QCOMPARE(QFile::permissions(pfad) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        const IniDatei zurueck(pfad);
        QCOMPARE(AlertEinstellungen::lese(zurueck), e);
        QCOMPARE(zurueck.leseText(QStringLiteral("SETTING"), QStringLiteral("IP"), QString()), QStringLiteral("10.0.0.5"));
        QCOMPARE(zurueck.leseText(QStringLiteral("Alerts"), QStringLiteral("Old"), QString()), QStringLiteral("1"));
    }

    // Something that exists but cannot be read as a settings file is not replaced.
    void unlesbaresNichtErsetzt()
    {
        const QString pfad = m_dir.filePath(QStringLiteral("ordner.ini"));
        // A directory under the file's name exists but cannot be read as a file, which sets it
        // apart from a file that is simply missing and may be created.
        QVERIFY(QDir().mkpath(pfad));
        AlertEinstellungen e;
        e.ntfyUrl = QStringLiteral("https://ntfy.example/t");
        QVERIFY(!e.speichere(pfad));
        QVERIFY(QFileInfo(pfad).isDir());
    }

    void zeitregeln_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<QList<Schritt>>("schritte");
        QTest::addColumn<Folge>("erwartet");
        // Limit: 5 minutes for the link, 15 for the device.
        for (bool link : {true, false}) {
            // Has to agree with setzeMinuten(5, 15) in zeitregeln(): 5 minutes are 300 seconds, 15
            // minutes are 900.
            const int grenze = link ? 300 : 900;
            const EreignisArt weg = link ? EreignisArt::LinkLost : EreignisArt::Stale;
            const EreignisArt zurueck = link ? EreignisArt::LinkBack : EreignisArt::Fresh;
            const char *wer = link ? "link" : "device";
            // For the link, the loss begins at 10 and is last reported at 309, after 299 seconds.
            // The good report at 310 ends it, so reaching the limit counts only if the report at
            // that moment is still bad.
            QTest::addRow("%s: a short loss gives nothing", wer)
                << link << QList<Schritt>{{true, 0}, {false, 10}, {false, 10 + grenze - 1}, {true, 10 + grenze}, {true, 2000}}
                << Folge{};
            // For the link, the report at 310 completes 300 seconds. The event carries 10, when
            // the loss began, and the report at 5000 adds no second one.
            QTest::addRow("%s: lost past the limit, with the time it began, then back", wer)
                << link << QList<Schritt>{{true, 0}, {false, 10}, {false, 100}, {false, 10 + grenze}, {false, 5000}, {true, 6000}}
                << Folge{{weg, 10}, {zurueck, 6000}};
            // There is no good report at first, so a loss may begin with the very first step. One
            // late report is enough to raise the event.
            QTest::addRow("%s: a clock that jumps past the limit", wer)
                << link << QList<Schritt>{{false, 10}, {false, 10000}, {true, 10001}}
                << Folge{{weg, 10}, {zurueck, 10001}};
            // For the link, the good report at 299 resets the clock. The second loss begins at 300
            // and is reported at 600 with the time 300, not 0.
            QTest::addRow("%s: two losses, the first too short", wer)
                << link << QList<Schritt>{{false, 0}, {true, grenze - 1}, {false, grenze}, {false, 2 * grenze}, {true, 3 * grenze}}
                << Folge{{weg, grenze}, {zurueck, 3 * grenze}};
        }
    }

    void zeitregeln()
    {
        QFETCH(bool, link);
        QFETCH(QList<Schritt>, schritte);
        QFETCH(Folge, erwartet);
        AlertZeitregeln r;
        r.setzeMinuten(5, 15);
        Folge raus;
        for (const Schritt &s : schritte) {
            // The two calls take opposite flags: link() is told whether the link is up, geraet()
            // whether the device is silent, hence the negation. The LL suffix makes the product 64
            // bits wide.
            const QList<AlertEreignis> ev = link ? r.link(s.gut, s.sekunde * 1000LL) : r.geraet(4, !s.gut, s.sekunde * 1000LL);
            for (const AlertEreignis &e : ev) {
                // Link events belong to no device and carry 0, while device events carry the
                // number passed in, here 4.
                QCOMPARE(e.owd, link ? 0 : 4);
                raus.append({e.art, int(e.zeitMs / 1000)});
            }
        }
        QCOMPARE(raus, erwartet);
    }

    // Each device has its own clock; the minutes can be changed.
    void geraeteGetrennt()
    {
        AlertZeitregeln r;
        r.setzeMinuten(1, 2);
        QVERIFY(r.geraet(1, true, 0).isEmpty());
        QVERIFY(r.geraet(2, true, 60000).isEmpty());
        // Device 1 has been silent for the full 120 seconds and gives its event, while device 2,
        // silent since 60000, has reached only 60 seconds. It follows at 180000.
        QCOMPARE(r.geraet(1, true, 120000).size(), 1);
        QVERIFY(r.geraet(2, true, 120000).isEmpty());
        const QList<AlertEreignis> zwei = r.geraet(2, true, 180000);
        QCOMPARE(zwei.size(), 1);
        QCOMPARE(zwei.first().owd, 2);
        // Coming back gives one event, and a further good report gives none.
        QCOMPARE(r.geraet(2, false, 190000).size(), 1);
        QVERIFY(r.geraet(2, false, 200000).isEmpty());
        QCOMPARE(r.link(false, 0).size(), 0);
        // The link has its own limit of one minute, reached exactly here, and is not affected by
        // the devices' clocks.
        QCOMPARE(r.link(false, 60000).size(), 1);
    }
};

// Nothing here uses widgets, so the test runs without a display.
QTEST_GUILESS_MAIN(TestAlertLogik)
#include "tst_alertlogik.moc"
