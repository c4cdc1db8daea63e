// The service's entry: `velquor-service [--data-dir DIR] [--verbose]`, also started by
// `velquor service`. No display is needed or used.

#include "core/logic/Logging.h"
#include "core/logic/Ordner.h"
#include "service/Dienst.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

#ifndef VELQUOR_VERSION
#define VELQUOR_VERSION "0.0.0"
#endif

int main(int argc, char **argv)
{
    // Under the service manager standard error goes to the journal: each line starts with its
    // priority there, so warnings stand out in `journalctl -p warning`.
    if (qEnvironmentVariableIsSet("JOURNAL_STREAM"))
        qSetMessagePattern(QStringLiteral("%{if-debug}<7>%{endif}%{if-info}<6>%{endif}%{if-warning}<4>%{endif}"
                                          "%{if-critical}<3>%{endif}%{if-fatal}<2>%{endif}%{category}: %{message}"));
    else
        qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss} %{category}: %{message}"));

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velquor-service"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELQUOR_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Velquor as a service: records, publishes and judges the controller's values with no window.\n"
        "Settings: DIR/ORLIX-Automation/InternDashboard/VisuSetup.ini. SIGHUP reads them again; "
        "SIGTERM ends in order."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Folder for settings, history and alarms (default: $VELQUOR_DATA_DIR, else the documents folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption verboseOpt(QStringLiteral("verbose"), QStringLiteral("Log every event, down to debug."));
    parser.addOptions({dataDir, verboseOpt});
    parser.process(app);
    if (parser.isSet(verboseOpt))
        velquor::loggingAusfuehrlich();

    const QString daten = velquor::Ordner::datenOrdner(parser.value(dataDir));
    const velquor::Ordner ordner = velquor::Ordner::bestimme(QCoreApplication::applicationDirPath(), daten);
    velquor::Dienst dienst(ordner, daten);
    QString fehler;
    if (!dienst.starten(&fehler)) {
        std::fprintf(stderr, "velquor-service: %s\n", qPrintable(fehler));
        return 1;
    }
    return app.exec();
}
