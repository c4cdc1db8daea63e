// COM names for serial devices: the interface list built by REFRESH, names that stay with a
// device across runs, entries added by hand, and the file they live in.

#include "core/logic/IniDatei.h"
#include "link/logic/ComZuordnung.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;

class TstComZuordnung : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString m_intern, m_exe, m_dev;

    // A stand-in device node: an existing file.
    QString geraet(const QString &name)
    {
        const QString p = m_dev + name;
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        return p;
    }
    static void schreibe(const QString &datei, const QByteArray &text)
    {
        QFile f(datei);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    static QByteArray lies(const QString &datei)
    {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        QVERIFY(m_tmp.isValid());
        const QString basis = m_tmp.path() + "/" + QTest::currentTestFunction() + "/";
        m_intern = basis + "intern/";
        m_exe = basis + "exe/";
        m_dev = basis + "dev/";
        for (const QString &d : {m_intern, m_exe + "Dateien/", m_dev})
            QVERIFY(QDir().mkpath(d));
    }

    void comNummer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("nummer");
        QTest::newRow("one digit") << "COM3" << 3;
        QTest::newRow("two digits") << "COM12" << 12;
        QTest::newRow("third digit ignored") << "COM123" << 12;
        QTest::newRow("no number gives 1") << "COM" << 1;
        QTest::newRow("letters give 1") << "COMx" << 1;
    }
    void comNummer()
    {
        QFETCH(QString, name);
        QFETCH(int, nummer);
        QCOMPARE(velquor::comNummer(name), nummer);
    }

    // Present devices in number order; a reported device gets the lowest free number and is
    // saved; a mapped path that is gone is left out but keeps its name; other keys stay.
    void refreshListeUndSpeichern()
    {
        const QString usb = geraet("ttyUSB0");
        const QString acm = geraet("ttyACM0");
        const QString pty = geraet("pty-b");
        QVERIFY(QFile::link(acm, m_dev + "by-id-acm"));
        schreibe(m_intern + "VisuSetup.ini",
                 "[SETTING]\nPORT=COM12\n\n[SerialPorts]\nCOM12=" + pty.toUtf8() + "\ncom2=" + m_dev.toUtf8()
                     + "gone\nCOM4=" + m_dev.toUtf8() + "by-id-acm\n");

        ComZuordnung z;
        const QStringList namen = aktualisiereComNamen(z, m_intern, m_exe, {usb, acm});
        // ttyACM0 is already COM4 through its symlink; ttyUSB0 takes COM1.
        QCOMPARE(namen, QStringList({"COM1", "COM4", "COM12"}));
        QCOMPARE(z.pfad(1), usb);
        QVERIFY(!z.existiert(2));

        const QByteArray text = lies(m_intern + "VisuSetup.ini");
        QVERIFY(text.contains("PORT=COM12"));
        QVERIFY(text.contains("COM1=" + usb.toUtf8()));
        QCOMPARE(text.count("ttyACM0"), 0);
    }

    // Across runs, in whatever order the system reports them, a device keeps its name and a
    // new device never takes the name of one that is unplugged right now.
    void namenBleibenStabil()
    {
        const QString eins = geraet("ttyUSB0");
        const QString zwei = geraet("ttyUSB1");
        ComZuordnung erster;
        QCOMPARE(aktualisiereComNamen(erster, m_intern, m_exe, {eins, zwei}), QStringList({"COM1", "COM2"}));

        QFile::remove(eins); // first adapter unplugged
        const QString drei = geraet("ttyUSB2");
        ComZuordnung zweiter;
        QCOMPARE(aktualisiereComNamen(zweiter, m_intern, m_exe, {drei, zwei}), QStringList({"COM2", "COM3"}));
        QCOMPARE(zweiter.pfad(3), drei);

        geraet("ttyUSB0"); // back again
        ComZuordnung dritter;
        QCOMPARE(aktualisiereComNamen(dritter, m_intern, m_exe, {zwei, drei, eins}),
                 QStringList({"COM1", "COM2", "COM3"}));
        QCOMPARE(dritter.pfad(1), eins);
    }

    // Before the data folder has its own file, the shipped copy is read and its keys carried over.
    void ausgelieferteKopieUndHandeintraege()
    {
        const QString pty = geraet("pty-a");
        schreibe(m_exe + "Dateien/VisuSetup.ini",
                 "[SETTING]\nEthernetPort=5000\n\n[SerialPorts]\nCOM7=" + pty.toUtf8()
                     + "\nCOM0=" + pty.toUtf8() + "\nCOM100=" + pty.toUtf8() + "\nCOMX=" + pty.toUtf8()
                     + "\nCOM9=\nPrinter=" + pty.toUtf8() + "\n");
        ComZuordnung z;
        QCOMPARE(aktualisiereComNamen(z, m_intern, m_exe, {}), QStringList({"COM7"}));
        QCOMPARE(z.eintraege().size(), std::size_t(1));
        QVERIFY(!QFile::exists(m_intern + "VisuSetup.ini")); // nothing new, nothing written

        const QString usb = geraet("ttyUSB0");
        QCOMPARE(aktualisiereComNamen(z, m_intern, m_exe, {usb}), QStringList({"COM1", "COM7"}));
        IniDatei gespeichert(m_intern + "VisuSetup.ini");
        QVERIFY(gespeichert.gelesen());
        QCOMPARE(gespeichert.leseInt("SETTING", "EthernetPort", 0), 5000);
        QCOMPARE(gespeichert.leseText("SerialPorts", "COMX", QString()), pty); // left as it was
        QCOMPARE(gespeichert.leseText("SerialPorts", "COM1", QString()), usb);
    }

    // Without a writable folder the names are given for the run all the same, and alike each time.
    void ohneOrdnerNurFuerDenLauf()
    {
        const QString usb = geraet("ttyUSB0");
        const QString fehlt = m_tmp.path() + "/no-such-folder/";
        ComZuordnung z;
        QCOMPARE(aktualisiereComNamen(z, fehlt, m_exe, {usb}), QStringList({"COM1"}));
        QCOMPARE(aktualisiereComNamen(z, fehlt, m_exe, {usb}), QStringList({"COM1"}));
        QVERIFY(!z.speichere(fehlt, m_exe));
    }
};

QTEST_GUILESS_MAIN(TstComZuordnung)
#include "tst_comzuordnung.moc"
