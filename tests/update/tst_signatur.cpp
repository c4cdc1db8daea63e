// Signatures of the update files: keys, signing and checking, the folder check before the
// updater starts, and the maker's tool velquor-sign.

#include "update/logic/Signatur.h"
#include "support/Dateien.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;
using testhilfe::schreibe;
using Art = signatur::Pruefergebnis::Art;

namespace {

// Signs name (content in ordner) into signaturOrdner.
void signiere(const QString &ordner, const QString &signaturOrdner, const QString &name, const QByteArray &sk)
{
    QFile f(QDir(ordner).filePath(name));
    // QVERIFY returns from the function it stands in, so this helper has to be void. A failure
    // here is recorded, but the caller carries on with its next statement.
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The name goes into the message along with the content, and it also decides whether line ends
    // count, so sign and check with the same name.
    const QByteArray sig = signatur::signiere(signatur::nachricht(name, f.readAll()), sk);
    schreibe(QDir(signaturOrdner).filePath(name + QStringLiteral(".sig")), signatur::signaturText(sig));
}

} // namespace

// The tests build on one another's subject: reading a key, checking one message, checking a
// folder, and last the separate program velquor-sign. They share one key pair made at the start
// and only read it. Each test that needs files has its own temporary folder.
class TestSignatur : public QObject {
    Q_OBJECT

    signatur::Schluesselpaar m_paar;
    // The public key as Base64 text, the form in which the folder check and the tool take it.
    QString m_pk;

private slots:
    // The readiness check comes before the first key is made, so a library that cannot be set up
    // stops the run here and not in some later test.
    void initTestCase()
    {
        QVERIFY(signatur::bereit());
        m_paar = signatur::erzeugeSchluessel();
        QCOMPARE(m_paar.publicKey.size(), signatur::PublicKeyBytes);
        m_pk = QString::fromLatin1(m_paar.publicKey.toBase64());
    }

    void publicKeyForms()
    {
        // lesePublicKey() returns an optional. An unreadable key becomes an empty array, which
        // cannot equal the real key, so the comparison fails without touching an empty optional.
        QCOMPARE(signatur::lesePublicKey(m_pk).value_or(QByteArray()), m_paar.publicKey);
        QCOMPARE(signatur::lesePublicKey(QString::fromLatin1(m_paar.publicKey.toHex().toUpper())).value_or(QByteArray()),
                 m_paar.publicKey);
        QVERIFY(!signatur::lesePublicKey(QString()));
        QVERIFY(!signatur::lesePublicKey(QStringLiteral("not a key")));
        // The secret key in the same Base64 form is refused, so the wrong half of the pair does
        // not pass as a public key.
        QVERIFY(!signatur::lesePublicKey(QString::fromLatin1(m_paar.secretKey.toBase64())));
    }

    void textFilesSurviveLineEndChanges()
    {
        const QByteArray crlf = "[Contact]\r\nUeberschrift1=SALES\r\n";
        const QByteArray sig = signatur::signiere(signatur::nachricht(QStringLiteral("texte.ini"), crlf), m_paar.secretKey);
        // The text transfer turns CR LF into LF; the file still verifies.
        const QByteArray lf = QByteArray(crlf).replace("\r\n", "\n");
        QVERIFY(signatur::pruefe(signatur::nachricht(QStringLiteral("texte.ini"), lf), sig, m_paar.publicKey));
        // A program file is taken byte for byte.
        const QByteArray bsig = signatur::signiere(signatur::nachricht(QStringLiteral("a.exe"), crlf), m_paar.secretKey);
        QVERIFY(signatur::pruefe(signatur::nachricht(QStringLiteral("a.exe"), crlf), bsig, m_paar.publicKey));
        // The same two contents as for texte.ini, but under the name a.exe the dropped CR makes
        // the signature fail.
        QVERIFY(!signatur::pruefe(signatur::nachricht(QStringLiteral("a.exe"), lf), bsig, m_paar.publicKey));
        // Any other change of a text file fails.
        QVERIFY(!signatur::pruefe(signatur::nachricht(QStringLiteral("texte.ini"), lf + "x"), sig, m_paar.publicKey));
    }

    // The kind is passed as int, so the enum needs no registration with Qt's meta types. The last
    // column is the file the check must name; it stays blank where no single file is at fault.
    void folderCheck_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("datei");
        QTest::newRow("all signed") << "good" << int(Art::Gueltig) << "";
        QTest::newRow("updater missing") << "no-updater" << int(Art::DateiFehlt) << "VelquorUpdater.exe";
        QTest::newRow("signature of another file missing") << "no-sig" << int(Art::SignaturFehlt) << "b.ini";
        QTest::newRow("file changed after signing") << "tampered" << int(Art::SignaturFalsch) << "a.exe";
        // A signature file that exists but cannot be used counts as wrong, not as missing.
        QTest::newRow("signature file garbled") << "garbled" << int(Art::SignaturFalsch) << "b.ini";
        QTest::newRow("signed with another key") << "other-key" << int(Art::SignaturFalsch) << "VelquorUpdater.exe";
        QTest::newRow("updater checked first") << "both-bad" << int(Art::SignaturFalsch) << "VelquorUpdater.exe";
        QTest::newRow("no public key") << "no-key" << int(Art::KeinSchluessel) << "";
    }

    // Each case starts from a folder in which all three files are properly signed and then spoils
    // it in one way, so the result can be traced to that change. The signing has to come before
    // the changes.
    void folderCheck()
    {
        QFETCH(QString, fall);
        QFETCH(int, art);
        QFETCH(QString, datei);
        QTemporaryDir dir;
        const QString ordner = dir.filePath(QStringLiteral("temp"));
        const QString sigs = dir.filePath(QStringLiteral("sigs"));
        QDir().mkpath(ordner);
        schreibe(ordner + QStringLiteral("/VelquorUpdater.exe"), "#!/bin/sh\nexit 0\n");
        schreibe(ordner + QStringLiteral("/a.exe"), QByteArray(1000, 'a'));
        schreibe(ordner + QStringLiteral("/b.ini"), "[x]\r\ny=1\r\n");
        for (const char *n : {"VelquorUpdater.exe", "a.exe", "b.ini"})
            signiere(ordner, sigs, QLatin1String(n), m_paar.secretKey);
        QString pk = m_pk;

        if (fall == QLatin1String("no-updater")) {
            QFile::remove(ordner + QStringLiteral("/VelquorUpdater.exe"));
        } else if (fall == QLatin1String("no-sig")) {
            QFile::remove(sigs + QStringLiteral("/b.ini.sig"));
        } else if (fall == QLatin1String("tampered") || fall == QLatin1String("both-bad")) {
            // The new content is again 1000 bytes long, 999 plus 1, so the change cannot be
            // noticed from the file size.
            schreibe(ordner + QStringLiteral("/a.exe"), QByteArray(999, 'a') + 'b');
            if (fall == QLatin1String("both-bad"))
                schreibe(ordner + QStringLiteral("/VelquorUpdater.exe"), "#!/bin/sh\nrm -rf /\n");
        } else if (fall == QLatin1String("garbled")) {
            schreibe(sigs + QStringLiteral("/b.ini.sig"), "AAAA\n");
        } else if (fall == QLatin1String("other-key")) {
            // The files and signatures stay as they are and only the key is exchanged. All three
            // signatures then fail, and the updater is named because it is checked first.
            pk = QString::fromLatin1(signatur::erzeugeSchluessel().publicKey.toBase64());
        } else if (fall == QLatin1String("no-key")) {
            pk.clear();
        }
        // The updater's name is passed in so that the check can put it first. In the case both-bad
        // a.exe is wrong too, yet the updater must be the file reported.
        const signatur::Pruefergebnis p = signatur::pruefeOrdner(ordner, sigs, QStringLiteral("VelquorUpdater.exe"), pk);
        QCOMPARE(int(p.art), art);
        QCOMPARE(p.datei, datei);
    }

    // Takes the tool through its three commands, keygen, sign and verify, and feeds its output to
    // the program's own check, so both sides have to agree on key and signature format. One
    // QProcess is reused, so each run must have finished before the next start.
    void signingTool()
    {
#ifndef VELQUOR_SIGN_PATH
        QSKIP("velquor-sign is not part of this build");
#else
        QTemporaryDir dir;
        const QString sk = dir.filePath(QStringLiteral("update.key"));
        QProcess p;
        p.start(QStringLiteral(VELQUOR_SIGN_PATH), {QStringLiteral("keygen"), sk});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString ausgabe = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
        QVERIFY2(ausgabe.startsWith(QLatin1String("PublicKey=")), qPrintable(ausgabe));
        // Skips the 10 characters of "PublicKey=". The output was trimmed before, so no line end
        // is left on the key.
        const QString pk = ausgabe.mid(10);
        QVERIFY(signatur::lesePublicKey(pk));
        // Masks out the owner's bits, since only read and write access for group and others must
        // be absent from the secret key file.
        QCOMPARE(QFile::permissions(sk) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        // An existing key is never replaced.
        const QByteArray vorher = [&] { QFile f(sk); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        // The second keygen gets the same path. It must exit with an error, and the file must hold
        // the same bytes as before the call.
        p.start(QStringLiteral(VELQUOR_SIGN_PATH), {QStringLiteral("keygen"), sk});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY(p.exitCode() != 0);
        QCOMPARE([&] { QFile f(sk); f.open(QIODevice::ReadOnly); return f.readAll(); }(), vorher);

        const QString ordner = dir.filePath(QStringLiteral("update"));
        const QString sigs = dir.filePath(QStringLiteral("sigs"));
        schreibe(ordner + QStringLiteral("/VelquorUpdater.exe"), "updater");
        schreibe(ordner + QStringLiteral("/texte.ini"), "[Contact]\r\nA=1\r\n");
        // Signs two files in one call and puts each signature beside its file, as the renames
        // below rely on. texte.ini still has CR LF ends at this point.
        p.start(QStringLiteral(VELQUOR_SIGN_PATH), {QStringLiteral("sign"), sk, ordner + QStringLiteral("/VelquorUpdater.exe"),
                                                    ordner + QStringLiteral("/texte.ini")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        // The program keeps the downloaded signatures apart from the files it hands over.
        QDir().mkpath(sigs);
        for (const char *n : {"/VelquorUpdater.exe.sig", "/texte.ini.sig"})
            QVERIFY(QFile::rename(ordner + QLatin1String(n), sigs + QLatin1String(n)));
        schreibe(ordner + QStringLiteral("/texte.ini"), "[Contact]\nA=1\n"); // as the text transfer delivers it
        // texte.ini was signed with CR LF and now has LF only, so this passes only if the tool and
        // the program treat line ends alike.
        QVERIFY(signatur::pruefeOrdner(ordner, sigs, QStringLiteral("VelquorUpdater.exe"), pk).ok());

        // verify is given no signature folder and looks beside the file, so the signature moved
        // away earlier is copied back.
        QVERIFY(QFile::copy(sigs + QStringLiteral("/VelquorUpdater.exe.sig"), ordner + QStringLiteral("/VelquorUpdater.exe.sig")));
        p.start(QStringLiteral(VELQUOR_SIGN_PATH), {QStringLiteral("verify"), pk, ordner + QStringLiteral("/VelquorUpdater.exe")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
#endif
    }

    // velquor-sign verify over two files: a good one and the case. Each file gets its own word,
    // and the exit status tells a missing signature from a wrong one.
    void verifyTool_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("wort");
        QTest::addColumn<int>("status");
        // The status sums up the whole call while the word belongs to a.exe alone: 0 if both files
        // are good, 1 for a wrong signature, 3 for a missing one.
        QTest::newRow("signed") << "good" << "good" << 0;
        QTest::newRow("changed after signing") << "tampered" << "BAD" << 1;
        QTest::newRow("signature file garbled") << "garbled" << "BAD" << 1;
        QTest::newRow("signature file missing") << "no-sig" << "signature missing" << 3;
    }

    void verifyTool()
    {
#ifndef VELQUOR_SIGN_PATH
        QSKIP("velquor-sign is not part of this build");
#else
        QFETCH(QString, fall);
        QFETCH(QString, wort);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString ordner = dir.path();
        schreibe(ordner + QStringLiteral("/VelquorUpdater.exe"), "updater");
        schreibe(ordner + QStringLiteral("/a.exe"), "program");
        // Content and signatures share one folder here, since verify looks for each signature
        // beside its file.
        for (const char *n : {"VelquorUpdater.exe", "a.exe"})
            signiere(ordner, ordner, QLatin1String(n), m_paar.secretKey);
        // The case good matches none of the branches and leaves the signed files untouched.
        if (fall == QLatin1String("tampered"))
            schreibe(ordner + QStringLiteral("/a.exe"), "program, changed");
        else if (fall == QLatin1String("garbled"))
            schreibe(ordner + QStringLiteral("/a.exe.sig"), "AAAA\n");
        else if (fall == QLatin1String("no-sig"))
            QVERIFY(QFile::remove(ordner + QStringLiteral("/a.exe.sig")));

        QProcess p;
        p.start(QStringLiteral(VELQUOR_SIGN_PATH), {QStringLiteral("verify"), m_pk, ordner + QStringLiteral("/VelquorUpdater.exe"),
                                                    ordner + QStringLiteral("/a.exe")});
        QVERIFY(p.waitForFinished(30000));
        // Compares the complete output, so order and wording count: one line for each file, in the
        // order of the arguments. The updater stays good in each case, which shows that a bad
        // second file does not change the word of the first.
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()),
                 ordner + QStringLiteral("/VelquorUpdater.exe: good\n") + ordner + QStringLiteral("/a.exe: ") + wort
                     + QLatin1Char('\n'));
        QCOMPARE(p.exitCode(), status);
#endif
    }
};

// No widgets are involved, so a QCoreApplication is enough; it also serves the QProcess calls.
QTEST_GUILESS_MAIN(TestSignatur)
#include "tst_signatur.moc"
