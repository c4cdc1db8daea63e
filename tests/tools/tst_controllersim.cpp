// The controller simulator: its scenario parser and controller model directly,
// and the real program over TCP.

#include "simcontroller.h"
#include "simscenario.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QRegularExpression ValueLine(QStringLiteral("^\\d+_OWD(\\d+)(?:_(\\d))?\\|(-?\\d+)$"));

// Two devices with fixed values, used where a test needs to know the exact list.
const char *const SmallScenario =
    "[controller]\n"
    "serial = 12.34.56\n"
    "[OWD 1]\n"
    "name = Living room\n"
    "class = 1050\n"
    "ch1 = const 23.5\n"
    "[OWD 12]\n"
    "name = Inputs garage\n"
    "class = 4010\n"
    "ch1 = const 5\n";

// The simulator program, started on a free port.
class SimProcess
{
public:
    ~SimProcess()
    {
        proc.kill();
        proc.waitForFinished(5000);
    }

    bool start(QStringList args)
    {
        args << QStringLiteral("--port") << QStringLiteral("0");
        proc.start(QStringLiteral(VELQUOR_SIM_PATH), args);
        if (!QTest::qWaitFor([&] { return proc.canReadLine(); }, 10000))
            return false;
        const auto m = QRegularExpression(QStringLiteral("^LISTENING (\\d+)\\n$"))
                           .match(QString::fromLatin1(proc.readLine()));
        port = quint16(m.captured(1).toUInt());
        return m.hasMatch() && port != 0;
    }

    QProcess proc;
    quint16 port = 0;
};

// A client that keeps everything it receives.
class Client
{
public:
    Client() { QObject::connect(&socket, &QTcpSocket::readyRead, [this] { raw += socket.readAll(); }); }

    bool connectTo(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(5000);
    }

    void send(const QByteArray &text) { socket.write(text); }

    // Complete lines received so far, without their CR LF.
    QStringList lines() const
    {
        QStringList out = QString::fromLatin1(raw).split(QStringLiteral("\r\n"));
        out.removeLast();   // the unterminated rest
        return out;
    }

    // Waits until a received line satisfies `pred`; returns it, or an empty string.
    template<typename Pred>
    QString waitForLine(Pred pred, int timeoutMs = 5000)
    {
        QString found;
        const bool seen = QTest::qWaitFor([&] {
            for (const QString &l : lines())
                if (pred(l)) {
                    found = l;
                    return true;
                }
            return false;
        }, timeoutMs);
        return seen ? found : QString();
    }

    QString waitForLineContaining(const QString &token)
    {
        return waitForLine([&](const QString &l) { return l.contains(token); });
    }

    QTcpSocket socket;
    QByteArray raw;
};

} // namespace

class TstControllerSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void scenarioErrors_data();
    void scenarioErrors();
    void valuesAreSentAsTheControllerSendsThem();
    void generatorsAreRepeatableAndBounded();
    void powerLossEndsWithThePowerOnValue();

    void badOptionsStopWithAMessage_data();
    void badOptionsStopWithAMessage();
    void answersIdentity_data();
    void answersIdentity();
    void listsDevicesAndSetsControllerNumber();
    void serialNumberAndNamePrefixOverrideTheScenario();
    void defaultScenarioSendsBurstsOnItsOwn();
    void defaultScenarioStaysInsideTheLimitsButForItsEpisode();
    void servesOneClientAtATime();

private:
    QTemporaryDir m_dir;
    QString m_smallScenario;
    QString m_badScenario;
};

void TstControllerSim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    auto write = [this](const QString &name, const QByteArray &text) {
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(text);
        return f.fileName();
    };
    m_smallScenario = write(QStringLiteral("small.ini"), SmallScenario);
    m_badScenario = write(QStringLiteral("bad.ini"), "[OWD 1]\nclass = ten\n");
    QVERIFY(!m_smallScenario.isEmpty() && !m_badScenario.isEmpty());
}

void TstControllerSim::scenarioErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("no devices") << "# nothing here\n" << "bad.ini: no devices";
    QTest::newRow("key before any section") << "class = 1050\n" << "bad.ini:1: 'class' outside a section";
    QTest::newRow("OWD out of range") << "[OWD 31]\n" << "bad.ini:1: the OWD number must be";
    QTest::newRow("OWD twice") << "[OWD 2]\nclass=1050\nch1=const 1\n[OWD 2]\n" << "bad.ini:4: OWD 2 is listed twice";
    QTest::newRow("missing class") << "[OWD 2]\nch1 = const 1\n" << "bad.ini:1: OWD 2 has no class";
    QTest::newRow("no channel") << "[OWD 2]\nclass = 1050\n" << "bad.ini:1: OWD 2 has no channel";
    QTest::newRow("unknown generator") << "[OWD 1]\nclass = 1050\nch1 = saw 1 2 3\n" << "bad.ini:3: unknown generator 'saw'";
    QTest::newRow("too few parameters") << "[OWD 1]\nclass = 1050\nch1 = sine 20 2\n" << "bad.ini:3: expected 'sine MID AMPLITUDE PERIOD'";
    QTest::newRow("not a number") << "[OWD 1]\nclass = 1050\nch1 = walk 1 x 0 5\n" << "bad.ini:3: 'x' is not a number";
    QTest::newRow("walk starts outside") << "[OWD 1]\nclass = 1050\nch1 = walk 9 1 0 5\n" << "bad.ini:3: walk needs";
    QTest::newRow("bar in name") << "[OWD 1]\nname = a|b\n" << "bad.ini:2: name must be";
    QTest::newRow("main without generator") << "[OWD 1]\nclass = 6131\nmain = 3\nch1 = const 1\n" << "bad.ini:1: OWD 1: main channel 3";
    QTest::newRow("episode on a channel without generator") << "[OWD 1]\nclass = 1050\nch1 = const 1\nepisode = 2 60 30 5\n" << "bad.ini:1: OWD 1: episode channel 2";
    QTest::newRow("episode of no length") << "[OWD 1]\nclass = 1050\nch1 = const 1\nepisode = 1 60 0 5\n" << "bad.ini:4: an episode needs";
    QTest::newRow("bits mask too big") << "[OWD 1]\nclass = 4010\nch1 = bits 0 0.1 256\n" << "bad.ini:3: bits MASK must be";
    QTest::newRow("unknown key") << "[OWD 1]\ncolour = red\n" << "bad.ini:2: unknown key 'colour'";
}

void TstControllerSim::scenarioErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString message;
    QVERIFY(!SimScenario::parse(text, &message, QStringLiteral("bad.ini")));
    QVERIFY2(message.startsWith(error), qPrintable(message));
}

void TstControllerSim::valuesAreSentAsTheControllerSendsThem()
{
    // Temperatures and the channels the dashboard divides by 100 go out x100;
    // counters, heating circuits, supply monitors and analog inputs go out as they are.
    QString error;
    auto scenario = SimScenario::parse(QStringLiteral(
        "[OWD 1]\nclass = 1050\nch1 = const 23.5\n"
        "[OWD 2]\nclass = 2100\nch1 = const 21.4\nch2 = const 56.3\nch3 = const -3.25\nch6 = const 7\n"
        "[OWD 3]\nclass = 3010\nch1 = const 1234\n"
        "[OWD 4]\nclass = 6131\nmain = 3\nch1 = const 45\nch3 = const 120\n"
        "[OWD 12]\nclass = 3150\nch1 = const 1013.25\nch2 = const 12.5\n"
        "[OWD 5]\nclass = 5150\nch1 = supply 5 4 0\n"
        "[OWD 7]\nclass = 7020\nmain = 0\nch2 = const 4999.6\n"), &error);
    QVERIFY2(scenario, qPrintable(error));

    SimController controller(*scenario, 1);
    const QStringList expected = {
        "1_OWD1|2350", "1_OWD1_1|2350",
        "1_OWD2|2140", "1_OWD2_1|2140", "1_OWD2_2|5630", "1_OWD2_3|-325", "1_OWD2_6|7",
        "1_OWD3|1234", "1_OWD3_1|1234",
        "1_OWD4|120", "1_OWD4_1|45", "1_OWD4_3|120",
        "1_OWD12|101325", "1_OWD12_1|101325", "1_OWD12_2|1250",
        "1_OWD5|5", "1_OWD5_1|5",
        "1_OWD7_2|5000",
    };
    QCOMPARE(controller.handleCommand(QStringLiteral("get,sys,data")), expected);

    // A new controller number becomes the prefix of every later line.
    controller.handleCommand(QStringLiteral("set,sys,contno,7"));
    QStringList burst = controller.nextBurst(5.0);
    burst.removeIf([](const QString &l) { return l.startsWith(QLatin1String("DBG")); });
    QCOMPARE(burst.first(), QStringLiteral("7_OWD1|2350"));
    QCOMPARE(burst.size(), expected.size());
}

void TstControllerSim::powerLossEndsWithThePowerOnValue()
{
    QString error;
    auto scenario = SimScenario::parse(QStringLiteral(
        "[OWD 3]\nclass = 1060\npowerloss = 0.2 3\nch1 = const 19\n"), &error);
    QVERIFY2(scenario, qPrintable(error));
    for (const bool on : {false, true}) {
        SimController controller(*scenario, 7);
        controller.setPowerLoss(on);
        int gaps = 0, powerOn = 0;
        bool silentBefore = false;
        for (int i = 0; i < 300; ++i) {
            const QStringList burst = controller.nextBurst(1.0).filter(QStringLiteral("_OWD3_1|"));
            if (burst.isEmpty()) {
                gaps += !silentBefore;
                silentBefore = true;
                continue;
            }
            // 85.00 exactly on the first burst back, the ordinary value otherwise.
            QCOMPARE(burst.first(), silentBefore ? QStringLiteral("1_OWD3_1|8500") : QStringLiteral("1_OWD3_1|1900"));
            powerOn += silentBefore;
            silentBefore = false;
        }
        QCOMPARE(gaps > 0, on);
        QVERIFY(powerOn >= gaps - 1); // the last gap may still be running
    }
}

void TstControllerSim::generatorsAreRepeatableAndBounded()
{
    QString error;
    auto scenario = SimScenario::parse(QStringLiteral(
        "[OWD 1]\nclass = 7020\nskip = 0.3 2\nch1 = walk 5 1 0 10\n"
        "[OWD 2]\nclass = 4010\nch1 = bits 0 0.5\n"
        "[OWD 3]\nclass = 5150\nch1 = supply 5 4 0.3\n"), &error);
    QVERIFY2(scenario, qPrintable(error));

    SimController a(*scenario, 42), b(*scenario, 42), c(*scenario, 43);
    QList<QStringList> bursts;
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        bursts << a.nextBurst(1.0);
        QCOMPARE(b.nextBurst(1.0), bursts.last());
        differs |= c.nextBurst(1.0) != bursts.last();
    }
    QVERIFY2(differs, "another seed gives the same values");

    int silent = 0;
    QSet<QString> bits, supply;
    for (const QStringList &burst : std::as_const(bursts)) {
        QMap<int, QString> values;   // main value per OWD
        for (const QString &l : burst) {
            const auto m = ValueLine.match(l);
            if (m.hasMatch() && m.captured(2).isEmpty())
                values[m.captured(1).toInt()] = m.captured(3);
        }
        if (!values.contains(1))
            ++silent;
        else
            QVERIFY2(values[1].toInt() >= 0 && values[1].toInt() <= 10, qPrintable(values[1]));
        QVERIFY2(values.contains(2) && values.contains(3), "only OWD 1 may skip bursts");
        QVERIFY2(values[2].toInt() >= 0 && values[2].toInt() <= 255, qPrintable(values[2]));
        bits << values[2];
        supply << values[3];
    }
    QVERIFY2(silent > 0 && silent < bursts.size(), qPrintable(QString::number(silent)));
    QVERIFY(bits.size() > 10);
    QCOMPARE(supply, (QSet<QString>{"5", "4"}));
}

void TstControllerSim::badOptionsStopWithAMessage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("port too big") << QStringList{"--port", "70000"} << "--port must be 0..65535";
    QTest::newRow("interval zero") << QStringList{"--interval", "0"} << "--interval must be";
    QTest::newRow("interval text") << QStringList{"--interval", "soon"} << "--interval must be";
    QTest::newRow("bind not an address") << QStringList{"--bind", "nowhere"} << "--bind must be an IP address";
    QTest::newRow("negative seed") << QStringList{"--seed", "-1"} << "--seed must be";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "frobnicate";
    QTest::newRow("missing scenario") << QStringList{"--port", "0", "--scenario", "/nonexistent/x.ini"} << "cannot read";
    QTest::newRow("bad scenario") << QStringList{"--port", "0", "--scenario", m_badScenario}
                                  << "bad.ini:2: class must be a whole number";
    QTest::newRow("serial number with a bar") << QStringList{"--port", "0", "--serial-number", "11|22"}
                                              << "--serial-number: serial number must be";
    QTest::newRow("empty name prefix") << QStringList{"--port", "0", "--name-prefix", ""}
                                       << "--name-prefix: name prefix must be";
}

void TstControllerSim::badOptionsStopWithAMessage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QProcess proc;
    proc.start(QStringLiteral(VELQUOR_SIM_PATH), args);
    QVERIFY(proc.waitForFinished(10000));
    QCOMPARE(proc.exitStatus(), QProcess::NormalExit);
    QCOMPARE(proc.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(proc.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
    QVERIFY(!proc.readAllStandardOutput().contains("LISTENING"));
}

void TstControllerSim::answersIdentity_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("CR") << QByteArray("\r");
    QTest::newRow("LF") << QByteArray("\n");
}

void TstControllerSim::answersIdentity()
{
    QFETCH(QByteArray, lineEnd);
    SimProcess sim;
    QVERIFY(sim.start({"--scenario", m_smallScenario, "--interval", "0.2"}));
    Client client;
    QVERIFY(client.connectTo(sim.port));
    client.send("get,sys,info" + lineEnd);

    // The dashboard reads each field after the first bar, with a fixed width.
    const struct { const char *token; const char *field; } expected[] = {
        {"_VISU|1", "^1$"},
        {"_CONTNO|", "^\\d{3}$"},
        {"_HW|", "^HW 2\\.10$"},
        {"_FW|", "^FW 4\\.03\\.117$"},
        {"_SERNO|", "^12\\.34\\.56$"},
        {"_ARTNO|", "^.{1,10}$"},
    };
    for (const auto &e : expected) {
        const QString line = client.waitForLineContaining(QLatin1String(e.token));
        QVERIFY2(!line.isEmpty(), e.token);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+_")).match(line).hasMatch(), qPrintable(line));
        const QString field = line.mid(line.indexOf(u'|') + 1);
        QVERIFY2(QRegularExpression(QLatin1String(e.field)).match(field).hasMatch(), qPrintable(line));
    }
}

void TstControllerSim::listsDevicesAndSetsControllerNumber()
{
    SimProcess sim;
    QVERIFY(sim.start({"--scenario", m_smallScenario, "--interval", "0.2"}));
    Client client;
    QVERIFY(client.connectTo(sim.port));

    client.send("get,owb,listall2\r\n");
    QVERIFY(!client.waitForLineContaining(QStringLiteral("_OWD12")).isEmpty());
    QStringList entries = client.lines().filter(QRegularExpression(QStringLiteral("^LST2\\|")));
    QCOMPARE(entries.size(), 2);
    const struct { int owd; const char *name; int deviceClass; } devices[] = {
        {1, "Living room", 1050}, {12, "Inputs garage", 4010}};
    for (int i = 0; i < 2; ++i) {
        const QStringList fields = entries[i].split(u'|');
        QVERIFY2(fields.size() >= 7, qPrintable(entries[i]));
        // The OWD number is the two characters after "_OWD", or the first alone.
        const QString owdText = fields[2].mid(fields[2].indexOf(QLatin1String("_OWD")) + 4, 2);
        bool ok = false;
        int owd = owdText.toInt(&ok);
        if (!ok)
            owd = owdText.left(1).toInt();
        QCOMPARE(owd, devices[i].owd);
        QCOMPARE(fields[4].trimmed(), QLatin1String(devices[i].name));
        QCOMPARE(fields[5].toInt(), devices[i].deviceClass);
    }

    client.send("set,sys,contno,12\r\n");
    QVERIFY(!client.waitForLine([](const QString &l) { return l.endsWith(QLatin1String("_CONTNO|012")); }).isEmpty());
    client.raw.clear();
    client.send("get,sys,info\r\n");
    QCOMPARE(client.waitForLineContaining(QStringLiteral("_CONTNO|")), QStringLiteral("12_CONTNO|012"));
}

// Several simulators share one scenario: each reports its own serial number and device names.
void TstControllerSim::serialNumberAndNamePrefixOverrideTheScenario()
{
    SimProcess sim;
    QVERIFY(sim.start({"--scenario", m_smallScenario, "--interval", "0.2", "--serial-number", "11.22.33",
                       "--name-prefix", "Garage2"}));
    Client client;
    QVERIFY(client.connectTo(sim.port));
    client.send("get,sys,info\r\n");
    QCOMPARE(client.waitForLineContaining(QStringLiteral("_SERNO|")).section(u'|', 1), QStringLiteral("11.22.33"));
    client.send("get,owb,listall2\r\n");
    QVERIFY(!client.waitForLineContaining(QStringLiteral("_OWD12")).isEmpty());
    const QStringList entries = client.lines().filter(QRegularExpression(QStringLiteral("^LST2\\|")));
    QCOMPARE(entries.size(), 2);
    // A name keeps the controller's 20 characters.
    QCOMPARE(entries[0].section(u'|', 4, 4).trimmed(), QStringLiteral("Garage2 Living room"));
    QCOMPARE(entries[1].section(u'|', 4, 4).trimmed(), QStringLiteral("Garage2 Inputs garag"));
}

void TstControllerSim::defaultScenarioSendsBurstsOnItsOwn()
{
    SimProcess sim;
    QVERIFY(sim.start({"--interval", "0.2", "--seed", "5"}));
    Client client;
    QVERIFY(client.connectTo(sim.port));

    // Two bursts, unasked.
    QVERIFY(QTest::qWaitFor([&] { return client.lines().filter(QRegularExpression(QStringLiteral("^\\d+_OWD1\\|"))).size() >= 2; }, 5000));
    client.send("get,owb,listall2\r\n");
    QVERIFY(QTest::qWaitFor([&] { return client.lines().filter(QStringLiteral("LST2|")).size() >= 9; }, 5000));

    QVERIFY(!client.raw.isEmpty());
    for (qsizetype i = 0; i < client.raw.size(); ++i) {
        if (client.raw[i] == '\n')
            QVERIFY2(i > 0 && client.raw[i - 1] == '\r', "LF without CR");
        if (client.raw[i] == '\r')
            QVERIFY2(i + 1 == client.raw.size() || client.raw[i + 1] == '\n', "CR without LF");
    }

    QSet<int> listed, classes, valued;
    for (const QString &l : client.lines()) {
        if (l.startsWith(QLatin1String("LST2|"))) {
            const QStringList fields = l.split(u'|');
            listed << fields[2].mid(4).trimmed().toInt();
            classes << fields[5].toInt();
        } else if (const auto m = ValueLine.match(l); m.hasMatch()) {
            valued << m.captured(1).toInt();
            if (!m.captured(2).isEmpty())
                QVERIFY2(m.captured(2).toInt() >= 1 && m.captured(2).toInt() <= 8, qPrintable(l));
        } else {
            QVERIFY2(!l.contains(QLatin1String("_OWD")) || l.startsWith(QLatin1String("DBG")), qPrintable(l));
        }
    }
    QVERIFY(valued.subtract(listed).isEmpty());
    QCOMPARE(classes, (QSet<int>{1050, 1060, 2100, 3010, 3150, 4010, 5150, 6131, 7020}));
}

// The demo's first minutes: every value of the default scenario lies inside its class's scale
// and alarm limits ("OWD Class.csv", columns 1..5) as Velquor shows it, except the episode's, which starts a minute
// in and ends by itself; the inputs with an alarm mask in the demo (2 on, 3 off) never change.
void TstControllerSim::defaultScenarioStaysInsideTheLimitsButForItsEpisode()
{
    QFile csv(QStringLiteral(VELQUOR_DATA_SOURCE "/OWD Class.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QMap<int, QStringList> klassen;
    while (!csv.atEnd()) {
        const QStringList f = QString::fromUtf8(csv.readLine()).trimmed().split(u';');
        if (f.size() > 26 && f[0].toInt() > 0)
            klassen[f[0].toInt()] = f;
    }
    QString error;
    const auto scenario = SimScenario::load(QFileInfo(QStringLiteral(VELQUOR_SIM_PATH)).absolutePath()
                                                + QStringLiteral("/default-scenario.ini"), &error);
    QVERIFY2(scenario, qPrintable(error));
    SimController controller(*scenario, 11);
    controller.setPowerLoss(false);
    QMap<QString, double> erste, letzte; // line key -> time outside the limits
    const double takt = 5;
    for (double t = takt; t <= 3600; t += takt) {
        for (const QString &l : controller.nextBurst(takt)) {
            const auto m = ValueLine.match(l);
            if (!m.hasMatch() || m.captured(2).isEmpty())
                continue;
            const int owd = m.captured(1).toInt(), kanal = m.captured(2).toInt();
            const SimDevice &d = *std::find_if(scenario->devices.begin(), scenario->devices.end(),
                                               [owd](const SimDevice &x) { return x.owd == owd; });
            const double roh = m.captured(3).toDouble();
            const double wert = SimController::sentTimes100(d.deviceClass, kanal) ? roh / 100 : roh;
            if (d.deviceClass == 4010) {
                QVERIFY2((int(wert) & 2) && !(int(wert) & 4), qPrintable(l));
                continue;
            }
            // Velquor keeps only a heating circuit's valve, channel 3, and shows it in column 1.
            if (d.deviceClass == 6131 && kanal != 3)
                continue;
            const int spalte = d.deviceClass == 6131 ? 1 : kanal;
            if (spalte > 5)
                continue;
            const QStringList &k = klassen.value(d.deviceClass);
            QVERIFY2(!k.isEmpty(), qPrintable(l));
            const double min = k[2 * spalte].toDouble(), max = k[2 * spalte + 1].toDouble();
            const double amin = k[15 + 2 * spalte].toDouble(), amax = k[16 + 2 * spalte].toDouble();
            QVERIFY2(wert >= min && wert <= max, qPrintable(QStringLiteral("%1 at %2 s").arg(l).arg(t)));
            if ((amin != 0 || amax != 0) && (wert <= amin || wert >= amax)) {
                if (!erste.contains(l.section(u'|', 0, 0)))
                    erste[l.section(u'|', 0, 0)] = t;
                letzte[l.section(u'|', 0, 0)] = t;
            }
        }
    }
    QCOMPARE(erste.keys(), (QStringList{QStringLiteral("1_OWD2_2")}));
    QVERIFY2(erste.first() >= 55 && erste.first() <= 70, qPrintable(QString::number(erste.first())));
    QVERIFY2(letzte.first() < 180, qPrintable(QString::number(letzte.first())));
}

void TstControllerSim::servesOneClientAtATime()
{
    SimProcess sim;
    QVERIFY(sim.start({"--scenario", m_smallScenario, "--interval", "0.2"}));
    Client first;
    QVERIFY(first.connectTo(sim.port));
    QVERIFY(QTest::qWaitFor([&] { return sim.proc.readAllStandardError().contains("connected"); }, 5000));

    Client second;
    QVERIFY(second.connectTo(sim.port));
    QTRY_COMPARE_WITH_TIMEOUT(second.socket.state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(second.raw, QByteArray("ERR BUSY\r\n"));

    first.send("get,sys,info\r\n");
    QVERIFY(!first.waitForLineContaining(QStringLiteral("_VISU|1")).isEmpty());

    // Once the first client leaves, the next one is served.
    first.socket.disconnectFromHost();
    QVERIFY(QTest::qWaitFor([&] { return sim.proc.readAllStandardError().contains("disconnected"); }, 5000));
    Client third;
    QVERIFY(third.connectTo(sim.port));
    third.send("get,sys,info\r\n");
    QVERIFY(!third.waitForLineContaining(QStringLiteral("_VISU|1")).isEmpty());
}

QTEST_GUILESS_MAIN(TstControllerSim)
#include "tst_controllersim.moc"
