// velquor-controller-sim: a stand-in controller for the demo and the tests.

#include "simcontroller.h"
#include "simlink.h"
#include "simscenario.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace {

const char *const DefaultScenario = "default-scenario.ini";

int fail(const QString &message)
{
    std::fprintf(stderr, "velquor-controller-sim: %s\n", qPrintable(message));
    return 2;
}

QString defaultScenarioPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(DefaultScenario));
    if (QFileInfo::exists(beside))
        return beside;
    return QDir(QStringLiteral(VELQUOR_SIM_SCENARIO_DIR)).filePath(QLatin1String(DefaultScenario));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velquor-controller-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated home-automation controller: answers get,sys,info, get,owb,listall2, get,sys,data\n"
        "and set,sys,contno,N, and sends a burst of value lines every interval.\n"
        "Over TCP it prints \"LISTENING <port>\" on stdout once ready; one client at a time,\n"
        "further clients get \"ERR BUSY\" and are closed. With --serial it prints \"SERIAL <device>\"."));
    parser.addHelpOption();
    const QCommandLineOption portOpt(QStringLiteral("port"),
        QStringLiteral("TCP port, 0 lets the system choose (default 5000)."), QStringLiteral("port"), QStringLiteral("5000"));
    const QCommandLineOption bindOpt(QStringLiteral("bind"),
        QStringLiteral("Address to listen on (default 127.0.0.1)."), QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption scenarioOpt(QStringLiteral("scenario"),
        QStringLiteral("Scenario file (default: %1 beside the program, else in the source folder).").arg(QLatin1String(DefaultScenario)),
        QStringLiteral("file"));
    const QCommandLineOption intervalOpt(QStringLiteral("interval"),
        QStringLiteral("Seconds between value bursts, fractions allowed (default 5). "
                       "The dashboard refreshes in pauses longer than 2 s."),
        QStringLiteral("seconds"), QStringLiteral("5"));
    const QCommandLineOption serialOpt(QStringLiteral("serial"),
        QStringLiteral("Serve on this serial device (19200 8N1) instead of TCP; exits with code 1 "
                       "when the device goes away."), QStringLiteral("device"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"),
        QStringLiteral("Seed for the random generators, for repeatable runs."), QStringLiteral("n"));
    const QCommandLineOption powerLossOpt(QStringLiteral("power-loss"),
        QStringLiteral("Let the scenario's devices with a 'powerloss' entry lose power now and then."));
    const QCommandLineOption serialNumberOpt(QStringLiteral("serial-number"),
        QStringLiteral("Serial number to report instead of the scenario's (several simulators, one scenario)."),
        QStringLiteral("number"));
    const QCommandLineOption namePrefixOpt(QStringLiteral("name-prefix"),
        QStringLiteral("Put this word before every device name (cut to 20 characters)."), QStringLiteral("text"));
    parser.addOptions({portOpt, bindOpt, scenarioOpt, intervalOpt, serialOpt, seedOpt, powerLossOpt,
                       serialNumberOpt, namePrefixOpt});

    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText() + QStringLiteral(" (see --help)"));
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1' (see --help)").arg(parser.positionalArguments().constFirst()));

    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    if (!ok || port > 65535)
        return fail(QStringLiteral("--port must be 0..65535, got '%1'").arg(parser.value(portOpt)));
    const QHostAddress bind(parser.value(bindOpt));
    if (bind.isNull())
        return fail(QStringLiteral("--bind must be an IP address, got '%1'").arg(parser.value(bindOpt)));
    const double interval = parser.value(intervalOpt).toDouble(&ok);
    if (!ok || !(interval >= 0.05 && interval <= 3600))
        return fail(QStringLiteral("--interval must be 0.05..3600 seconds, got '%1'").arg(parser.value(intervalOpt)));
    quint64 seed = QRandomGenerator::global()->generate64();
    if (parser.isSet(seedOpt)) {
        seed = parser.value(seedOpt).toULongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("--seed must be a non-negative whole number, got '%1'").arg(parser.value(seedOpt)));
    }
    if (parser.isSet(serialOpt) && (parser.isSet(portOpt) || parser.isSet(bindOpt)))
        return fail(QStringLiteral("--serial cannot be combined with --port or --bind"));

    const QString scenarioPath = parser.isSet(scenarioOpt) ? parser.value(scenarioOpt) : defaultScenarioPath();
    QString error;
    auto scenario = SimScenario::load(scenarioPath, &error);
    if (!scenario)
        return fail(error);
    if (parser.isSet(serialNumberOpt) && !scenario->setSerial(parser.value(serialNumberOpt), &error))
        return fail(QStringLiteral("--serial-number: ") + error);
    if (parser.isSet(namePrefixOpt) && !scenario->prefixNames(parser.value(namePrefixOpt), &error))
        return fail(QStringLiteral("--name-prefix: ") + error);

    SimController controller(std::move(*scenario), seed);
    controller.setPowerLoss(parser.isSet(powerLossOpt));
    SimLink link(controller, interval);
    if (parser.isSet(serialOpt)) {
        if (!link.openSerial(parser.value(serialOpt), &error))
            return fail(error);
        std::printf("SERIAL %s\n", qPrintable(parser.value(serialOpt)));
    } else {
        if (!link.listenTcp(bind, quint16(port), &error))
            return fail(error);
        std::printf("LISTENING %u\n", link.tcpPort());
    }
    std::fflush(stdout);
    return app.exec();
}
