// A message nobody answers stops nothing: the whole program against the simulator while the
// damaged calibration file's message stays open (values reach the dashboard, the alarms and the
// history, and the end of the program while it is open keeps them), the refused web view's
// message at start (start-up does not wait for it and the link opens beneath it), a message
// raised inside a received block (shown after the block), and the main timer under a question
// asked inside a tick.

#include "support/HistorieHilfen.h"
#include "support/Programm.h"
#include "support/Simulator.h"

#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "core/logic/Kalibrierung.h"
#include "core/logic/Meldungsschlange.h"
#include "health/logic/HealthMonitor.h"
#include "history/ui/HistorieAnbindung.h"
#include "link/logic/TcpVerbindung.h"
#include "widgets/TForm7.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace velquor;

namespace {

qint64 jetzt() { return QDateTime::currentMSecsSinceEpoch(); }

QString meldungstext(Anwendung &a) { return a.form7()->findChild<QLabel *>(QStringLiteral("Text1"))->text(); }

bool schreibe(const QString &pfad, const QByteArray &inhalt)
{
    QFile f(pfad);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(inhalt) == inhalt.size();
}

// A tick that asks a question once, as the configuration tool's offer does; every tick of the
// main timer (each polls the links) is counted.
class FragenderTakt : public Anwendung {
public:
    explicit FragenderTakt(const Ordner &o) : Anwendung(o)
    {
        QObject::connect(&timer1(), &QTimer::timeout, this, [this] { ++polls; });
    }
    bool fragen = false;
    int polls = 0;
    void onlineCheckDue() override
    {
        if (fragen) {
            fragen = false;
            meldung(QStringLiteral("QUESTION"), QStringLiteral("?"), Meldungsfenster::KnopfNo | Meldungsfenster::KnopfYes);
        }
        Anwendung::onlineCheckDue();
    }
};

} // namespace

class TstMeldungOffen : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_lauf = 0;

    QString ordner() { return m_tmp.path() + "/lauf" + QString::number(++m_lauf); }
    static quint16 simPort() { return testhilfe::freierPort(QHostAddress(QStringLiteral("127.0.0.2"))); }
    static QByteArray link(quint16 port)
    {
        return "[SETTING]\nPORT=ETHERNET\nEthernetIPAddress=127.0.0.2\nEthernetPort=" + QByteArray::number(port) + "\n";
    }

private slots:
    void initTestCase() { testhilfe::passthroughAuf(); }

    // The calibration file of the controller is damaged: its message opens at the serial number
    // and nobody answers. The program is ended with it still open.
    void kalibrierMeldungHaeltNichtsAuf()
    {
        const quint16 port = simPort();
        QProcess sim;
        // Bursts further apart than the 2 s pause after which the dashboard loads.
        QVERIFY(starteSzenario(sim, m_tmp.filePath("kessel.ini"), kesselSzenario(), port, QStringLiteral("2.5")));
        QStringList systemMeldungen;
        const QString daten = ordner();
        auto a = testhilfe::programmMitEinstellungen(daten, link(port), &systemMeldungen);
        QVERIFY(a);
        const Ordner o = testhilfe::datenOrdner(daten);
        QVERIFY(schreibe(o.PfadDateienIntern + Kalibrierung::dateiName(QStringLiteral("987654")), "[Garbage]\nx=1\n"));

        QSignalSpy raised(&a->health(), &HealthMonitor::alarmRaised);
        qint64 offenAb = -1, zuAb = -1;
        QList<qint64> unterMeldung; // when values came down the road while the message was open
        const auto unterMeldungSink = valueSink([&](const ValueEvent &) {
            if (a->form7()->isVisible())
                unterMeldung << jetzt();
        });
        a->road().add(unterMeldungSink.get());
        bool dashboardUnterMeldung = false, alarmUnterMeldung = false;
        QTimer wache;
        connect(&wache, &QTimer::timeout, this, [&] {
            if (zuAb >= 0 || !a->form7()->isVisible() || !meldungstext(*a).contains("CALIBRATION"))
                return;
            if (offenAb < 0)
                offenAb = jetzt();
            dashboardUnterMeldung = a->form1()->Text18->isHidden();
            alarmUnterMeldung = raised.count() == 1;
            const bool genug = dashboardUnterMeldung && alarmUnterMeldung && unterMeldung.size() >= 3
                && unterMeldung.last() - unterMeldung.first() >= 2000;
            if (genug || jetzt() - offenAb > 20000) {
                zuAb = jetzt();
                a->form1()->close(); // the program ends with the message open
            }
        });
        wache.start(50);
        a->starten();
        a->Text4Click();
        QTRY_VERIFY_WITH_TIMEOUT(zuAb >= 0, 40000);
        QVERIFY(!a->form7()->isVisible());
        QCOMPARE(a->form7()->letztesErgebnis(), 0); // nobody answered
        QVERIFY(dashboardUnterMeldung);
        QVERIFY(alarmUnterMeldung);
        QVERIFY2(unterMeldung.size() >= 3, qPrintable(QString::number(unterMeldung.size())));

        // What arrived while it was open is in the history, at the times it came, once the
        // program is gone.
        QVERIFY(a->historie()->rekorder());
        const QString datei = a->historie()->rekorder()->datei(QStringLiteral("987654"));
        a.reset();
        const QByteArray abfrage = QStringLiteral("SELECT count(*), max(t) - min(t) FROM raw WHERE t BETWEEN %1 AND %2")
                                       .arg(offenAb).arg(zuAb).toLatin1();
        const QStringList r = testhilfe::sql(datei, abfrage.constData());
        QCOMPARE(r.size(), 1);
        QVERIFY2(r[0].section('|', 0, 0).toInt() >= 2 && r[0].section('|', 1, 1).toLongLong() >= 2000, qPrintable(r[0]));
        sim.kill();
        sim.waitForFinished();
    }

    // "[Web] Listen" on every address without a password is refused at start. The message box
    // opens once start-up is done; the link opens and values come in beneath it.
    void webMeldungBeimStart()
    {
        SimulatorProzess sim;
        QVERIFY(sim.starte(QStringLiteral("0.3"), QStringLiteral("1")));
        auto a = testhilfe::programmMitEinstellungen(ordner(), link(sim.port()) + "[Web]\nListen=0.0.0.0:8089\n");
        QVERIFY(a);
        QStringList gezeigt;
        bool offen = false;
        int werteUnterBox = 0;
        // A box that stays open for 4 s, as one that nobody answers.
        a->setSystemMeldung([&](const QString &, const QString &text) {
            gezeigt << text;
            offen = true;
            QEventLoop schleife;
            QTimer::singleShot(4000, &schleife, &QEventLoop::quit);
            schleife.exec();
            offen = false;
        });
        const auto zaehler = valueSink([&](const ValueEvent &) { werteUnterBox += offen; });
        a->road().add(zaehler.get(), EventRoad::Selection::All);
        a->starten();
        QVERIFY2(gezeigt.isEmpty(), "start-up waited for the message");
        // As --connect does it.
        QTimer::singleShot(0, a.get(), [&] { a->Text4Click(); });
        QTRY_VERIFY_WITH_TIMEOUT(gezeigt.size() == 1 && !offen, 10000);
        QVERIFY2(gezeigt[0].contains("THE WEB VIEW IS OFF"), qPrintable(gezeigt[0]));
        QVERIFY(a->tcpVerbindung()->TcpVerbunden());
        QVERIFY2(werteUnterBox > 0, "no values while the message was open");
        a->form1()->close();
    }

    // A message raised by a line (the damaged calibration file at the serial number) is shown
    // after the block that line came in, not inside the interpreter.
    void meldungNachDemBlock()
    {
        const Ordner o = testhilfe::datenOrdner(ordner());
        QVERIFY(o.anlegen());
        QVERIFY(schreibe(o.PfadDateienIntern + Kalibrierung::dateiName(QStringLiteral("123456")), "[Garbage]\n"));
        auto a = testhilfe::programm(o);
        a->starten();
        a->timer1().stop();
        bool gezeigt = false, wertSchonGelesen = false;
        QTimer wache;
        connect(&wache, &QTimer::timeout, this, [&] {
            if (!a->form7()->isVisible())
                return;
            gezeigt = true;
            wertSchonGelesen = a->tabellen().OWD_Kanal_empfangen[1][1];
            a->form7()->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        });
        wache.start(20);
        emit a->tcpVerbindung()->zeilenEmpfangen({"1_VISU|1", "LST2|01|_OWD1 |28FF4C1A|Living room         |2100|",
                                                  "1_SERNO|12.34.56", "1_OWD1|2450"});
        QTRY_VERIFY_WITH_TIMEOUT(gezeigt, 5000);
        QVERIFY(wertSchonGelesen);
        QVERIFY2(meldungstext(*a).contains("CALIBRATION"), qPrintable(meldungstext(*a)));
        QCOMPARE(a->meldungen().wartend(), 0);
        a->form1()->close();
    }

    // A question asked inside a tick: the receive poll goes on under it.
    void taktLaeuftUnterFrage()
    {
        auto a = std::make_unique<FragenderTakt>(testhilfe::datenOrdner(ordner()));
        a->setSystemMeldung([](const QString &, const QString &) {});
        a->starten();
        int pollsBeiFrage = -1, pollsUnterFrage = 0;
        QElapsedTimer offen;
        QTimer wache;
        connect(&wache, &QTimer::timeout, this, [&] {
            if (!a->form7()->isVisible())
                return;
            if (pollsBeiFrage < 0) {
                pollsBeiFrage = a->polls;
                offen.start();
            }
            if (offen.elapsed() >= 1000) {
                pollsUnterFrage = a->polls - pollsBeiFrage;
                a->form7()->findChild<QPushButton *>(QStringLiteral("Button3"))->click();
            }
        });
        wache.start(20);
        a->fragen = true;
        QTRY_VERIFY_WITH_TIMEOUT(pollsBeiFrage >= 0 && !a->form7()->isVisible(), 10000);
        QVERIFY2(pollsUnterFrage >= 5, qPrintable(QString::number(pollsUnterFrage)));
        a->form1()->close();
    }
};

QTEST_MAIN(TstMeldungOffen)
#include "tst_meldungoffen.moc"
