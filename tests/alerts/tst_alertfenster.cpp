// The ALERTS window offscreen, found by its controls' names: the fields as the settings say,
// secrets from the environment neither shown nor written, settings that cannot work refused with
// a message, TEST sending what the fields hold, closing saving [Alerts] (and a failed write).

#include "alerts/logic/AlertEinstellungen.h"
#include "alerts/ui/AlertFenster.h"
#include "core/logic/IniDatei.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "support/Dateien.h"

using namespace velquor;
using namespace velquor::alerts;

namespace {

// Every target set and sound, so a case spoils one field only.
AlertEinstellungen alleZiele()
{
    // Every field set here passes the window's checks, so closing with these values saves. caFile
    // and publicUrl stay at their defaults.
    AlertEinstellungen e;
    e.ntfyUrl = QStringLiteral("https://ntfy.example.org/boiler");
    e.ntfyToken = QStringLiteral("tk_file");
    e.webhookUrl = QStringLiteral("http://127.0.0.1:8080/hook");
    e.smtpUrl = QStringLiteral("smtp://mail.example.org:587");
    e.smtpUser = QStringLiteral("house");
    e.smtpPassword = QStringLiteral("pw file");
    e.mailFrom = QStringLiteral("velquor@example.org");
    e.mailTo = {QStringLiteral("anna@example.org"), QStringLiteral("bert@example.org")};
    // The three minute values differ from one another, so a mix-up between the spin boxes shows in
    // a comparison.
    e.repeatMinutes = 30;
    e.linkLostMinutes = 7;
    e.staleMinutes = 20;
    return e;
}

} // namespace

// Each test builds its own window on the same path in m_dir. The window is driven through its
// controls and observed through its signals, its labels and the file on disk.
class TstAlertFenster : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The constructor of m_dir creates the directory but not this file. Several tests check that
    // it is absent to prove that nothing was saved.
    QString datei() const { return m_dir.filePath(QStringLiteral("VisuSetup.ini")); }
    // Looks a control up by type and object name, through all levels of children. A miss returns
    // null and the callers use the result unchecked, so the warning names the missing control
    // before the test crashes on it.
    template <typename W> static W *kind(QWidget &w, const QString &name)
    {
        W *k = w.findChild<W *>(name);
        if (!k)
            qWarning() << "no" << name;
        return k;
    }
    static QLineEdit *feld(QWidget &w, const QString &name) { return kind<QLineEdit>(w, name); }
    // Gives the common stem of a target's controls: Ziel::Ntfy yields "Ntfy", from which the tests
    // form "NtfyTest" for the button and "NtfyTestErgebnis" for the label with the answer.
    static QString testName(Ziel z) { return z == Ziel::Ntfy ? "Ntfy" : z == Ziel::Webhook ? "Webhook" : "Mail"; }

private slots:
    // QtTest calls this after every test function and every data row, also after a failed one.
    // Variables left set would override the file's secrets in the next lese(), and a file left
    // behind would break the checks that nothing was written.
    void cleanup()
    {
        qunsetenv(AlertEinstellungen::ntfyTokenVariable());
        qunsetenv(AlertEinstellungen::smtpPasswordVariable());
        QFile::remove(datei());
    }

    void felderAusEinstellungen()
    {
        AlertEinstellungen e = alleZiele();
        // The path need not exist: this test neither closes the window nor presses TEST, and
        // showing the settings does not check it.
        e.caFile = QStringLiteral("/etc/ssl/house.pem");
        AlertFenster w(e, datei());
        w.show();
        const QList<std::pair<const char *, QString>> erwartet{
            {"NtfyUrl", e.ntfyUrl},       {"NtfyToken", e.ntfyToken}, {"WebhookUrl", e.webhookUrl},
            {"SmtpUrl", e.smtpUrl},       {"SmtpUser", e.smtpUser},   {"SmtpPassword", e.smtpPassword},
            {"MailFrom", e.mailFrom},     {"MailTo", QStringLiteral("anna@example.org, bert@example.org")},
            {"CAFile", e.caFile}};
        for (const auto &[name, text] : erwartet)
            QCOMPARE(feld(w, name)->text(), text);
        // These secrets did not come from the environment, so the fields are masked but can still
        // be edited. The environment case below expects them disabled.
        for (const char *geheim : {"NtfyToken", "SmtpPassword"}) {
            QCOMPARE(feld(w, geheim)->echoMode(), QLineEdit::Password);
            QVERIFY(feld(w, geheim)->isEnabled());
        }
        QCOMPARE(kind<QSpinBox>(w, "RepeatMinutes")->value(), 30);
        QCOMPARE(kind<QSpinBox>(w, "LinkLostMinutes")->value(), 7);
        QCOMPARE(kind<QSpinBox>(w, "StaleMinutes")->value(), 20);
        // With nothing edited, the window must give back exactly what it was given. Otherwise
        // merely opening and closing it could count as a change.
        QCOMPARE(w.einstellungen(), e);

        // No repeat reads as a word, not as a bare 0.
        e.repeatMinutes = 0;
        // Refills the window while it is open. The check below reads text() and not value(),
        // because the value would be 0 whether or not the word is shown.
        w.zeigeEinstellungen(e);
        QCOMPARE(kind<QSpinBox>(w, "RepeatMinutes")->text(), QStringLiteral("NEVER"));
    }

    // Secrets from the environment: shown as where they come from, used for TEST and by the
    // program, and the file keeps what it had.
    void geheimnisseAusUmgebung()
    {
        // The file's secrets differ from those set in the environment below, so the checks can
        // tell which of the two was used, shown or saved.
        testhilfe::schreibe(datei(), "[Alerts]\nNtfyUrl=https://ntfy.example.org/boiler\nNtfyToken=tk_file\n"
                                     "SmtpUrl=smtp://mail.example.org\nMailTo=anna@example.org\nSmtpPassword=pw_file\n");
        // Both variables must be set before lese(), which picks the secrets and sets the two
        // AusUmgebung flags. Both values contain "_env_", so one search finds a leak of either.
        qputenv(AlertEinstellungen::ntfyTokenVariable(), "tk_env_4711");
        qputenv(AlertEinstellungen::smtpPasswordVariable(), "pw_env_4711");
        const AlertEinstellungen e = AlertEinstellungen::lese(IniDatei(datei()));
        QVERIFY(e.ntfyTokenAusUmgebung && e.smtpPasswordAusUmgebung);

        AlertFenster w(e, datei());
        QSignalSpy geaendert(&w, &AlertFenster::einstellungenGeaendert);
        QSignalSpy test(&w, &AlertFenster::testAngefragt);
        w.show();
        // The field holds a note naming the variable instead of the secret, and it is disabled so
        // that the note cannot be edited and taken for a new token.
        QCOMPARE(feld(w, "NtfyToken")->text(), QStringLiteral("(from VELQUOR_NTFY_TOKEN)"));
        QCOMPARE(feld(w, "SmtpPassword")->text(), QStringLiteral("(from VELQUOR_SMTP_PASSWORD)"));
        QVERIFY(!feld(w, "NtfyToken")->isEnabled());
        QVERIFY(!feld(w, "SmtpPassword")->isEnabled());
        // The search also reaches the line edits inside the spin boxes. text() is checked besides
        // displayText() because a masked field displays only dots even when it holds the secret.
        for (QLineEdit *f : w.findChildren<QLineEdit *>())
            QVERIFY2(!f->text().contains("_env_") && !f->displayText().contains("_env_"), qPrintable(f->objectName()));

        QTest::mouseClick(kind<QPushButton>(w, "NtfyTest"), Qt::LeftButton);
        QCOMPARE(test.count(), 1);
        // Argument 0 of the signal is the target and argument 1 the settings. They must carry the
        // real token, not the note shown in the field, or the test message would be sent with a
        // wrong one.
        QCOMPARE(test.at(0).at(1).value<AlertEinstellungen>().ntfyToken, QStringLiteral("tk_env_4711"));

        // One harmless edit is needed, since closing an unchanged window writes nothing and the
        // checks on the file would prove nothing.
        feld(w, "NtfyUrl")->setText(QStringLiteral("https://ntfy.example.org/cellar"));
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(geaendert.count(), 1);
        // The program goes on with these settings, so they keep the secrets from the environment
        // even though the file must not receive them.
        const AlertEinstellungen neu = geaendert.at(0).at(0).value<AlertEinstellungen>();
        QCOMPARE(neu.ntfyToken, QStringLiteral("tk_env_4711"));
        QCOMPARE(neu.smtpPassword, QStringLiteral("pw_env_4711"));
        // The raw bytes are searched, because lese() would put the environment's secrets over the
        // file's and hide what was really written. Neither the secrets nor the "(from" notes may
        // appear, and the old entries must survive.
        const QByteArray inhalt = testhilfe::lies(datei());
        QVERIFY(inhalt.contains("NtfyUrl=https://ntfy.example.org/cellar"));
        QVERIFY(!inhalt.contains("_env_"));
        QVERIFY(!inhalt.contains("(from"));
        QVERIFY(inhalt.contains("NtfyToken=tk_file"));
        QVERIFY(inhalt.contains("SmtpPassword=pw_file"));
    }

    // A field that cannot work keeps the window open with a message and the cursor on it, TEST
    // of its target sends nothing, and once it is mended closing saves.
    void falscheEingabe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // The target travels as an int and is turned back with Ziel(ziel) in the test.
        QTest::addColumn<int>("ziel");
        QTest::addColumn<QString>("meldung");
        const int ntfy = int(Ziel::Ntfy), webhook = int(Ziel::Webhook), mail = int(Ziel::Mail);
        QTest::newRow("ntfy without scheme") << "NtfyUrl" << "ntfy.sh/boiler" << ntfy
                                             << "NTFY URL must start with http:// or https://";
        QTest::newRow("ntfy over ftp") << "NtfyUrl" << "ftp://ntfy.sh/boiler" << ntfy
                                       << "NTFY URL must start with http:// or https://";
        QTest::newRow("ntfy without topic") << "NtfyUrl" << "https://ntfy.sh/" << ntfy
                                            << "NTFY URL needs the topic after the server";
        QTest::newRow("ntfy without server") << "NtfyUrl" << "https:///boiler" << ntfy
                                             << "NTFY URL has no server name";
        QTest::newRow("webhook over smtp") << "WebhookUrl" << "smtp://127.0.0.1/hook" << webhook
                                           << "WEBHOOK URL must start with http:// or https://";
        QTest::newRow("mail server over https") << "SmtpUrl" << "https://mail.example.org" << mail
                                                << "MAIL SERVER must start with smtp:// or smtps://";
        // The list is split before it is checked, so the message quotes only the bad entry,
        // "bert", and not the whole field.
        QTest::newRow("recipient without @") << "MailTo" << "anna@example.org, bert" << mail
                                             << "MAIL TO: \"bert\" is not an address";
        // The comma leaves two blank parts, which count as no recipients. As the mail server is
        // still set, an empty list is refused.
        QTest::newRow("no recipient") << "MailTo" << " , " << mail << "MAIL TO is empty";
        QTest::newRow("sender without @") << "MailFrom" << "velquor" << mail << "MAIL FROM: \"velquor\" is not an address";
        // Only blanks at the ends are refused. schliessenSpeichert() saves "pass word", with a
        // blank inside, without complaint.
        QTest::newRow("password ending in a blank") << "SmtpPassword" << "secret " << mail
                                                    << "PASSWORD begins or ends with a blank";
        // The CA file has no TEST button of its own, so this row expects the message beside the
        // webhook's, although alleZiele() gives the webhook a plain http address.
        QTest::newRow("missing certificates") << "CAFile" << "/nonexistent/house.pem" << webhook
                                              << "CA FILE: \"/nonexistent/house.pem\" is no readable file";
    }
    void falscheEingabe()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, ziel);
        QFETCH(QString, meldung);
        AlertFenster w(alleZiele(), datei());
        QSignalSpy geaendert(&w, &AlertFenster::einstellungenGeaendert);
        QSignalSpy test(&w, &AlertFenster::testAngefragt);
        w.show();
        // QApplication::focusWidget() reports a widget only while one of the program's windows is
        // active, so the focus check further down depends on this wait.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit *f = feld(w, name);
        const QString gut = f->text();
        f->setText(text);
        // Shows that one bad field holds back the good changes too. It also leaves the mended
        // window different from its start, so the last closing has something to save: 31 instead
        // of 30.
        kind<QSpinBox>(w, "RepeatMinutes")->setValue(31); // a change that is fine

        QTest::mouseClick(kind<QPushButton>(w, "Schliessen"), Qt::LeftButton);
        QVERIFY(w.isVisible());
        // Only the beginning is compared, so the window may add to the message. On a failure the
        // full text is printed.
        QVERIFY2(kind<QLabel>(w, "Meldung")->text().startsWith(meldung), qPrintable(kind<QLabel>(w, "Meldung")->text()));
        QCOMPARE(QApplication::focusWidget(), f);
        QCOMPARE(geaendert.count(), 0);
        // No test row starts with a file, so its mere existence would mean that the refused
        // closing had written something.
        QVERIFY(!QFile::exists(datei()));

        // The same fault must also stop TEST, with the message in the label of the row's own
        // target.
        const QString t = testName(Ziel(ziel));
        QTest::mouseClick(kind<QPushButton>(w, t + "Test"), Qt::LeftButton);
        QCOMPARE(test.count(), 0);
        QVERIFY(kind<QLabel>(w, t + "TestErgebnis")->text().startsWith(meldung));

        f->setText(gut);
        QTest::mouseClick(kind<QPushButton>(w, "Schliessen"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(geaendert.count(), 1);
        // The mended field is back at its old value, so the saved file may differ from alleZiele()
        // in the repeat minutes alone.
        AlertEinstellungen erwartet = alleZiele();
        erwartet.repeatMinutes = 31;
        QCOMPARE(AlertEinstellungen::lese(IniDatei(datei())), erwartet);
    }

    // TEST sends with what the fields hold, saves nothing, and shows the answer beside it.
    void testKnopf_data()
    {
        QTest::addColumn<int>("ziel");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("neu");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<QString>("gezeigt");
        QTest::newRow("ntfy sent") << int(Ziel::Ntfy) << "NtfyUrl" << "http://127.0.0.1:9/alarm" << true << "HTTP 200"
                                   << "sent: HTTP 200";
        QTest::newRow("webhook refused") << int(Ziel::Webhook) << "WebhookUrl" << "https://hooks.example.org/x" << false
                                         << "connection refused" << "failed: connection refused";
        // This row edits the recipients, not the server, so a target's TEST is seen to use more
        // than its address field.
        QTest::newRow("mail sent") << int(Ziel::Mail) << "MailTo" << "carl@example.org" << true << "250 2.0.0 Ok"
                                   << "sent: 250 2.0.0 Ok";
    }
    void testKnopf()
    {
        QFETCH(int, ziel);
        QFETCH(QString, name);
        QFETCH(QString, neu);
        QFETCH(bool, ok);
        QFETCH(QString, antwort);
        QFETCH(QString, gezeigt);
        AlertFenster w(alleZiele(), datei());
        QSignalSpy test(&w, &AlertFenster::testAngefragt);
        w.show();
        feld(w, name)->setText(neu);
        const QString t = testName(Ziel(ziel));
        QPushButton *knopf = kind<QPushButton>(w, t + "Test");
        QLabel *ergebnis = kind<QLabel>(w, t + "TestErgebnis");
        QTest::mouseClick(knopf, Qt::LeftButton);
        QCOMPARE(test.count(), 1);
        QCOMPARE(test.at(0).at(0).value<Ziel>(), Ziel(ziel));
        const AlertEinstellungen gesendet = test.at(0).at(1).value<AlertEinstellungen>();
        // The two comparisons belong together: the settings sent match the window's present state,
        // and that state is no longer the one it was opened with, so the unsaved edit went out.
        QCOMPARE(gesendet, w.einstellungen());
        QVERIFY(gesendet != alleZiele());
        QVERIFY(!QFile::exists(datei()));
        QCOMPARE(ergebnis->text(), QStringLiteral("sending ..."));
        // The button stays disabled until testErgebnis() arrives, so a second click cannot start
        // another test while the first waits.
        QVERIFY(!knopf->isEnabled());

        // The window only asks for a test through its signal, so the answer is fed in by hand. The
        // flag picks the prefix: false with "connection refused" is shown as "failed: connection
        // refused".
        w.testErgebnis(Ziel(ziel), ZustellErgebnis{ok, antwort, false});
        QCOMPARE(ergebnis->text(), gezeigt);
        QVERIFY(knopf->isEnabled());
        for (Ziel anderes : {Ziel::Ntfy, Ziel::Webhook, Ziel::Mail})
            if (int(anderes) != ziel)
                QVERIFY(kind<QLabel>(w, testName(anderes) + "TestErgebnis")->text().isEmpty());

        // A target switched off sends no test.
        const QString urlFeld = ziel == int(Ziel::Ntfy) ? "NtfyUrl" : ziel == int(Ziel::Webhook) ? "WebhookUrl" : "SmtpUrl";
        // Clearing the address is what switches a target off. For mail that is the server field,
        // not the MailTo field edited above.
        feld(w, urlFeld)->clear();
        QTest::mouseClick(knopf, Qt::LeftButton);
        // The count still stands at 1 from the first click, so this click asked for nothing.
        QCOMPARE(test.count(), 1);
        QVERIFY(ergebnis->text().startsWith("not sent: "));
    }

    // Closing (the button or Escape) saves every key, keeps the rest of the file, and hands the
    // settings on once; closing unchanged writes nothing.
    void schliessenSpeichert_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("CLOSE") << false;
        QTest::newRow("Escape") << true;
    }
    void schliessenSpeichert()
    {
        QFETCH(bool, escape);
        // The [SETTING] section and the key Keep are not among the alert settings. They are there
        // to show that saving leaves foreign entries alone, even inside [Alerts].
        testhilfe::schreibe(datei(), "[SETTING]\nIP=10.0.0.7\n[Alerts]\nNtfyUrl=https://ntfy.example.org/old\nKeep=1\n");
        const QString ca = m_dir.filePath(QStringLiteral("house.pem"));
        // Closing refuses a CA file that it cannot read, so a real file is needed. This one line
        // is enough for the window to accept it.
        testhilfe::schreibe(ca, "-----BEGIN CERTIFICATE-----\n");
        AlertFenster w(AlertEinstellungen::lese(IniDatei(datei())), datei());
        QSignalSpy geaendert(&w, &AlertFenster::einstellungenGeaendert);
        w.show();
        feld(w, "NtfyUrl")->setText(QStringLiteral(" HTTPS://ntfy.example.org/boiler "));
        feld(w, "NtfyToken")->setText(QStringLiteral("tk_1"));
        feld(w, "WebhookUrl")->setText(QStringLiteral("https://hooks.example.org/velquor?key=1"));
        feld(w, "SmtpUrl")->setText(QStringLiteral("smtps://mail.example.org:465"));
        feld(w, "SmtpUser")->setText(QStringLiteral("house"));
        feld(w, "SmtpPassword")->setText(QStringLiteral("pass word"));
        feld(w, "MailFrom")->setText(QStringLiteral("velquor@example.org"));
        // Both semicolon and comma separate recipients, and the empty part after the last comma is
        // dropped, which leaves two addresses.
        feld(w, "MailTo")->setText(QStringLiteral("anna@example.org; bert@example.org ,"));
        feld(w, "CAFile")->setText(ca);
        kind<QSpinBox>(w, "RepeatMinutes")->setValue(45);
        kind<QSpinBox>(w, "LinkLostMinutes")->setValue(2);
        kind<QSpinBox>(w, "StaleMinutes")->setValue(60);
        // Escape is sent to the window itself, not to a field. Both ways must give the same
        // result, so everything below is shared.
        if (escape)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            QTest::mouseClick(kind<QPushButton>(w, "Schliessen"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(geaendert.count(), 1);

        AlertEinstellungen erwartet;
        erwartet.ntfyUrl = QStringLiteral("HTTPS://ntfy.example.org/boiler");
        erwartet.ntfyToken = QStringLiteral("tk_1");
        erwartet.webhookUrl = QStringLiteral("https://hooks.example.org/velquor?key=1");
        erwartet.smtpUrl = QStringLiteral("smtps://mail.example.org:465");
        erwartet.smtpUser = QStringLiteral("house");
        erwartet.smtpPassword = QStringLiteral("pass word");
        erwartet.mailFrom = QStringLiteral("velquor@example.org");
        erwartet.mailTo = {QStringLiteral("anna@example.org"), QStringLiteral("bert@example.org")};
        erwartet.caFile = ca;
        erwartet.repeatMinutes = 45;
        erwartet.linkLostMinutes = 2;
        erwartet.staleMinutes = 60;
        // What is handed to the program and what the file holds are compared separately, since
        // either could go wrong alone.
        QCOMPARE(geaendert.at(0).at(0).value<AlertEinstellungen>(), erwartet);
        const IniDatei ini(datei());
        QCOMPARE(AlertEinstellungen::lese(ini), erwartet);
        QCOMPARE(ini.leseText("SETTING", "IP", {}), QStringLiteral("10.0.0.7"));
        QCOMPARE(ini.leseText("Alerts", "Keep", {}), QStringLiteral("1"));

        // With the file gone, any writing would bring it back. The window must now measure changes
        // against what it last saved, not against what it was built with, or this second closing
        // would save again.
        QVERIFY(QFile::remove(datei()));
        w.show();
        w.close();
        QCOMPARE(geaendert.count(), 1);
        QVERIFY(!QFile::exists(datei()));
    }

    // A file that cannot be written: the settings still apply, the window says so and stays,
    // and closing again closes.
    void speicherFehler()
    {
        // The directory "missing" is never created, so the file cannot be opened for writing.
        // Unlike removed permissions, this also fails for a privileged user.
        const QString pfad = m_dir.filePath(QStringLiteral("missing/VisuSetup.ini"));
        AlertFenster w(alleZiele(), pfad);
        QSignalSpy geaendert(&w, &AlertFenster::einstellungenGeaendert);
        QSignalSpy fehler(&w, &AlertFenster::speicherFehler);
        w.show();
        // An empty address is allowed and switches the webhook off, so this is a valid change and
        // closing gets as far as writing.
        feld(w, "WebhookUrl")->clear();
        w.close();
        QVERIFY(w.isVisible());
        QCOMPARE(fehler.count(), 1);
        QCOMPARE(fehler.at(0).at(0).toString(), pfad);
        // The change reaches the program although the file could not be written, so the alerts
        // follow it for this run.
        QCOMPARE(geaendert.count(), 1);
        QVERIFY(geaendert.at(0).at(0).value<AlertEinstellungen>().webhookUrl.isEmpty());
        QVERIFY(kind<QLabel>(w, "Meldung")->text().startsWith("Could not write " + pfad));
        // The second closing gives up on the file. Both counts staying at 1 show that the settings
        // are not handed on twice and the error is not reported again.
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(geaendert.count(), 1);
        QCOMPARE(fehler.count(), 1);
    }

    // The program ending closes the window even over a field it refuses: that edit is dropped,
    // and the program is not kept alive by it.
    void programmEndeSchliesst()
    {
        AlertFenster w(alleZiele(), datei());
        QSignalSpy geaendert(&w, &AlertFenster::einstellungenGeaendert);
        w.show();
        // The address has no scheme, so the ordinary closing below is refused. That has to be seen
        // first, or the quit event would prove nothing.
        feld(w, "WebhookUrl")->setText(QStringLiteral("hooks.example.org"));
        w.close();
        QVERIFY(w.isVisible());
        QEvent ende(QEvent::Quit);
        // sendEvent() delivers the event before it returns, so the window's state can be checked
        // at once without running an event loop.
        QApplication::sendEvent(qApp, &ende);
        QVERIFY(!w.isVisible());
        QCOMPARE(geaendert.count(), 0);
        QVERIFY(!QFile::exists(datei()));
    }
};

// Creates the QApplication that the widgets, the focus check and the quit event need.
QTEST_MAIN(TstAlertFenster)
#include "tst_alertfenster.moc"
