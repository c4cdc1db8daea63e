// The serial link: framing and the poll rule on their own, then the link over socat pty pairs
// as real serial devices (open by COM name, blocks over several polls, sending, a vanishing
// device, a busy or unusable port, a flood without line ends).

#include "support/SocatPaar.h"

#include "core/logic/OwdTabellen.h"
#include "link/logic/SerielleVerbindung.h"
#include "support/AufzeichnendeUmgebung.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;

namespace {

// The link under test with a clock the test moves on by one poll interval per poll.
struct Aufbau {
    OwdTabellen tab;
    AufzeichnendeUmgebung u;
    SerielleVerbindung link{tab, u};
    quint32 jetzt = 5000;

    Aufbau()
    {
        link.setUhr([this] { return jetzt; });
        u.hoere(link);
    }
    void ordne(int nummer, const QString &pfad)
    {
        ComZuordnung z = link.zuordnung();
        z.setze(nummer, pfad);
        link.setZuordnung(z);
    }
    void poll(const QString &schnittstelle = QStringLiteral("COM"))
    {
        jetzt += 101;
        link.RS232Receive(schnittstelle);
    }
};

// The far end of a pair, as the controller's side.
bool oeffneGegenstelle(QSerialPort &p, const QString &pfad)
{
    p.setPortName(pfad);
    return p.open(QIODevice::ReadWrite);
}

void schreibe(QSerialPort &p, const QByteArray &daten)
{
    p.write(daten);
    p.flush();
}

} // namespace

#define SOCAT_PAAR(name)                                                                                \
    if (!SocatPaar::vorhanden())                                                                       \
        QSKIP("socat is not installed; it provides the pty pairs these tests use as serial devices");  \
    SocatPaar name(m_tmp.path() + "/" + QTest::currentTestFunction() + "-a",                           \
                   m_tmp.path() + "/" + QTest::currentTestFunction() + "-b");                          \
    {                                                                                                  \
        const QString fehler = name.starten();                                                         \
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));                                                \
    }

class TstSeriell : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

private slots:
    void zeilen_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QStringList>("zeilen");
        QTest::newRow("two lines in one block")
            << "1_OWD1|2350\r\n1_OWD2|1200\r\n" << QStringList{"1_OWD1|2350", "1_OWD2|1200"};
        QTest::newRow("trailing line without CR lost")
            << "1_OWD1|2350\r\n1_OWD2|1200\r\n1_OWD3|12" << QStringList{"1_OWD1|2350", "1_OWD2|1200"};
        QTest::newRow("line with \\AcroSBL dropped")
            << "x\\AcroSBL v1.2\r\n1_OWD1|2350\r\n" << QStringList{"1_OWD1|2350"};
        QTest::newRow("empty lines give nothing") << "\r\n\r\n" << QStringList{};
        QTest::newRow("character after a lone CR is eaten")
            << "1_OWD1|1\r1_OWD2|2\r\n" << QStringList{"1_OWD1|1", "_OWD2|2"};
        QTest::newRow("line ended by LF alone is lost, the next one read whole")
            << "1_OWD1|1111\n1_OWD2_2|2222\r\n" << QStringList{"1_OWD2_2|2222"};
        QTest::newRow("noise without CR gives nothing") << QString::fromLatin1("\x01\xff\x00\n\x7f", 5)
                                                        << QStringList{};
    }
    void zeilen()
    {
        QFETCH(QString, block);
        QFETCH(QStringList, zeilen);
        QCOMPARE(serielleZeilen(block), zeilen);
    }

    // The count of waiting bytes at consecutive polls, and at which polls the block is read.
    void blockRegel_data()
    {
        QTest::addColumn<QList<qint64>>("anzahlen");
        QTest::addColumn<QList<bool>>("lesen");
        QTest::newRow("reply over two polls read at the third")
            << QList<qint64>{40, 80, 80} << QList<bool>{false, false, true};
        QTest::newRow("nothing waiting is never read") << QList<qint64>{0, 0, 0} << QList<bool>{false, false, false};
        QTest::newRow("growing queue waits")
            << QList<qint64>{10, 20, 30, 30} << QList<bool>{false, false, false, true};
        QTest::newRow("same size again after a read is read")
            << QList<qint64>{13, 13, 13} << QList<bool>{false, true, true};
    }
    void blockRegel()
    {
        QFETCH(QList<qint64>, anzahlen);
        QFETCH(QList<bool>, lesen);
        SeriellEmpfang e;
        QList<bool> ist;
        for (qint64 n : anzahlen)
            ist << e.blockNehmen(n);
        QCOMPARE(ist, lesen);
    }

    void abfrageAbstand()
    {
        SeriellEmpfang e;
        QVERIFY(e.abfrageFaellig(1000));
        QVERIFY(!e.abfrageFaellig(1050));
        QVERIFY(!e.abfrageFaellig(1100)); // exactly 100 ms is not more than 100
        QVERIFY(e.abfrageFaellig(1101));
        e.LetzteSerielleAbfrage = 0xFFFFFFF0u; // the tick count wraps
        QVERIFY(!e.abfrageFaellig(0x50));
        QVERIFY(e.abfrageFaellig(0x60));
    }

    void oeffnenPerComName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("COM3") << "COM3" << 2;
        QTest::newRow("COM12") << "COM12" << 11;
    }
    void oeffnenPerComName()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        SOCAT_PAAR(paar);
        Aufbau a;
        a.ordne(index + 1, paar.b);

        a.link.RS232Open("ETHERNET");
        QVERIFY(!a.link.CommOpened());
        QVERIFY(a.u.connectFeld.isEmpty() && !a.tab.ConfigtoolAnfrage);

        a.link.RS232Open(name);
        QVERIFY(a.link.CommOpened());
        QCOMPARE(a.link.CommParams.CommPort, index);
        QCOMPARE(a.link.CommParams.BaudRate, 19200);
        QCOMPARE(a.link.CommParams.BitPerByte, quint16(8));
        QCOMPARE(a.link.CommParams.ParityBit, quint16(0));
        QCOMPARE(a.link.CommParams.StopBit, quint16(0));
        QVERIFY(a.link.CommParams.Handshake == THandshake::none);
        QCOMPARE(a.link.geraetePfad(), paar.b);
        QCOMPARE(a.u.connectFeld, QList<bool>{true});
        QCOMPARE(a.u.serverStarts, 1);
        QVERIFY(a.u.busy);
        QCOMPARE(a.tab.AbfrageCountdown, 7);
        QVERIFY(!a.tab.ConfigtoolAnfrage);

        // Exclusive: nobody else gets the port while the link holds it.
        QSerialPort zweiter;
        QVERIFY(!oeffneGegenstelle(zweiter, paar.b));

        a.link.RS232Close();
        QVERIFY(!a.link.CommOpened());
        QCOMPARE(a.link.CommParams.CommPort, -1);
        QCOMPARE(a.u.connectFeld.last(), false);
        QCOMPARE(a.u.serverStopps, 1);
        QVERIFY(!a.u.busy);
        QVERIFY(oeffneGegenstelle(zweiter, paar.b));
    }

    // 40 bytes at one poll, 80 at the next: read only at the third, when the count held.
    void antwortUeberZweiPolls()
    {
        SOCAT_PAAR(paar);
        Aufbau a;
        a.ordne(3, paar.b);
        a.link.RS232Open("COM3");
        QVERIFY(a.link.CommOpened());
        QSerialPort controller;
        QVERIFY(oeffneGegenstelle(controller, paar.a));

        const QByteArray teil1 = "1_OWD1|2350\r\n1_OWD2|1200\r\n\\AcroSBL 3.1\r\n";
        const QByteArray teil2 = "1_OWD4|0815\r\n1_OWD5|4711\r\n1_OWD3|1234567";
        QCOMPARE(teil1.size() + teil2.size(), 80);

        schreibe(controller, teil1);
        QTRY_COMPARE(a.link.wartendeBytes(), qint64(40));
        a.poll();
        QCOMPARE(a.link.empfang().Anzahlempfangsdaten, qint64(40));
        schreibe(controller, teil2);
        QTRY_COMPARE(a.link.wartendeBytes(), qint64(80));
        a.poll();
        QVERIFY(a.u.zeilen.isEmpty());
        a.link.RS232Receive("COM3"); // less than 100 ms later: no poll
        QVERIFY(a.u.zeilen.isEmpty());
        a.poll("ETHERNET"); // a poll only acts while a COM port is selected
        QVERIFY(a.u.zeilen.isEmpty());
        a.poll();
        QCOMPARE(a.u.zeilen, QStringList({"1_OWD1|2350", "1_OWD2|1200", "1_OWD4|0815", "1_OWD5|4711"}));
        QCOMPARE(a.link.ZeichenKette().size(), 80);
        QCOMPARE(a.link.wartendeBytes(), qint64(0));
    }

    void senden()
    {
        SOCAT_PAAR(paar);
        Aufbau a;
        a.ordne(3, paar.b);
        a.link.RS232Send("get,sys,info");
        QCOMPARE(a.u.meldungen, QStringList{"INFORMATION[2]:PLEASE CONNECT TO CONTROLLER."});

        a.link.RS232Open("COM3");
        QSerialPort controller;
        QVERIFY(oeffneGegenstelle(controller, paar.a));
        a.link.RS232Send("get,sys,info");
        a.link.RS232Send(QString("\u00e4\u0141")); // one byte per character: the low 8 bits
        const QByteArray erwartet = QByteArray("get,sys,info\r") + QByteArray("\xe4\x41\r", 3);
        QByteArray gelesen;
        QTRY_VERIFY((gelesen += controller.readAll()).size() >= erwartet.size());
        QCOMPARE(gelesen, erwartet);
        QCOMPARE(a.u.meldungen.size(), 1);
    }

    // The device goes away in the middle of a block: the link closes at the next poll under every
    // COM name (COM1 is just the first mapped device, often a USB adapter), and it opens again
    // once the device is back.
    void geraetVerschwindet_data()
    {
        QTest::addColumn<int>("nummer");
        QTest::addColumn<bool>("hart");
        QTest::newRow("COM4, pty ended") << 4 << false;
        QTest::newRow("COM4, pty killed, links left behind") << 4 << true;
        QTest::newRow("COM1, pty ended") << 1 << false;
        QTest::newRow("COM1, pty killed, links left behind") << 1 << true;
    }
    void geraetVerschwindet()
    {
        QFETCH(int, nummer);
        QFETCH(bool, hart);
        SOCAT_PAAR(paar);
        Aufbau a;
        a.ordne(nummer, paar.b);
        const QString name = ComZuordnung::name(nummer);
        a.link.RS232Open(name);
        QVERIFY(a.link.CommOpened());
        {
            QSerialPort controller;
            QVERIFY(oeffneGegenstelle(controller, paar.a));
            schreibe(controller, "1_OWD1|23");
            QTRY_COMPARE(a.link.wartendeBytes(), qint64(9));
        }
        paar.beenden(hart);
        // The hang-up reaches the port through the event loop; the dead handle is closed at
        // once, so it cannot keep reporting errors.
        QTRY_VERIFY(!a.link.portOffen());
        a.poll();
        QVERIFY(!a.link.CommOpened());
        QCOMPARE(a.u.connectFeld, QList<bool>({true, false}));
        QCOMPARE(a.u.serverStopps, 1); // the pass-through clients are let go
        QVERIFY(!a.u.busy);
        a.poll();
        a.link.RS232Send("get,sys,info");
        QVERIFY(!a.link.CommOpened());
        QVERIFY(a.u.zeilen.isEmpty());
        // The command is not lost without a word: the send finds the link closed.
        QCOMPARE(a.u.meldungen, QStringList{"INFORMATION[2]:PLEASE CONNECT TO CONTROLLER."});
        QVERIFY(!a.tab.ConfigtoolAnfrage);

        // The device returns under the same path; CONNECT opens it and lines flow again.
        SocatPaar wieder(paar.a, paar.b);
        QCOMPARE(wieder.starten(), QString());
        a.link.RS232Open(name);
        QVERIFY(a.link.CommOpened());
        QSerialPort controller;
        QVERIFY(oeffneGegenstelle(controller, paar.a));
        schreibe(controller, "1_OWD2|1200\r\n");
        QTRY_VERIFY((a.poll(), a.u.zeilen == QStringList{"1_OWD2|1200"}));
    }

    // Every way the port can fail to open: closed state, CONNECT grey, and the next tick is
    // asked to offer the configuration tool's route.
    void oeffnenScheitert_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::newRow("held by another program") << "belegt";
        QTest::newRow("mapped path is no serial device") << "datei";
        QTest::newRow("mapped path missing") << "fehlt";
        QTest::newRow("name not mapped") << "ohne";
    }
    void oeffnenScheitert()
    {
        QFETCH(QString, fall);
        SOCAT_PAAR(paar);
        Aufbau a;
        QProcess anderes;
        const QString datei = m_tmp.path() + "/kein-geraet";
        if (fall == "belegt") {
            a.ordne(5, paar.b);
            anderes.start(QStringLiteral(VELQUOR_SIM_PATH), {"--serial", paar.b});
            QVERIFY(anderes.waitForStarted());
            QByteArray aus;
            QTRY_VERIFY_WITH_TIMEOUT((aus += anderes.readAllStandardOutput()).startsWith("SERIAL"), 10000);
        } else if (fall == "datei") {
            QFile f(datei);
            QVERIFY(f.open(QIODevice::WriteOnly));
            a.ordne(5, datei);
        } else if (fall == "fehlt") {
            a.ordne(5, m_tmp.path() + "/no-such-device");
        }
        a.link.RS232Open("COM5");
        QVERIFY(!a.link.CommOpened());
        QCOMPARE(a.link.CommParams.CommPort, 4);
        QCOMPARE(a.u.connectFeld, QList<bool>{false});
        QVERIFY(a.u.serverStopps >= 1 && a.u.serverStarts == 0);
        QVERIFY(!a.u.busy);
        QVERIFY(a.tab.ConfigtoolAnfrage);
        a.poll();
        QVERIFY(!a.link.CommOpened());

        if (fall == "belegt") {
            // Once the other program lets go, CONNECT succeeds.
            anderes.kill();
            anderes.waitForFinished();
            a.tab.ConfigtoolAnfrage = false;
            a.link.RS232Open("COM5");
            QVERIFY(a.link.CommOpened());
            QVERIFY(!a.tab.ConfigtoolAnfrage);
        }
    }

    // A sender that never ends a line cannot make the link hold more than its bound, and the
    // link still takes the lines that follow.
    void flutOhneZeilenende()
    {
        SOCAT_PAAR(paar);
        Aufbau a;
        a.ordne(3, paar.b);
        a.link.RS232Open("COM3");
        QSerialPort controller;
        QVERIFY(oeffneGegenstelle(controller, paar.a));

        QByteArray rauschen(1 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < rauschen.size(); ++i)
            rauschen[i] = char((i * 131 + 7) % 256 == '\r' ? 0 : (i * 131 + 7) % 256);
        controller.write(rauschen);
        qint64 hoechstens = 0;
        qsizetype groessterBlock = 0;
        QTRY_VERIFY_WITH_TIMEOUT((a.poll(), hoechstens = qMax(hoechstens, a.link.wartendeBytes()),
                                  groessterBlock = qMax(groessterBlock, a.link.ZeichenKette().size()),
                                  controller.bytesToWrite() == 0 && a.link.wartendeBytes() == 0),
                                 30000);
        QVERIFY(hoechstens <= SerielleVerbindung::MaxEmpfang);
        QVERIFY(groessterBlock > 0 && groessterBlock <= SerielleVerbindung::MaxEmpfang);
        QVERIFY(a.u.zeilen.isEmpty());

        // The CR in front ends whatever noise is still on its way.
        schreibe(controller, "\r\n1_OWD1|2350\r\n");
        QTRY_VERIFY((a.poll(), a.u.zeilen.contains("1_OWD1|2350")));
        QVERIFY(a.u.zeilen.size() <= 2);
    }
};

QTEST_GUILESS_MAIN(TstSeriell)
#include "tst_seriell.moc"
