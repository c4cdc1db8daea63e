// Program entry: command line, folders, windows, and the optional demo with the bundled
// controller simulator.

#include "core/logic/Logging.h"
#include "core/logic/Ordner.h"
#include "app/Anwendung.h"
#include "app/Bildschirmfotos.h"
#include "app/Demo.h"
#include "kern/Signale.h"
#include "widgets/FokusStil.h"
#include "history/logic/ExportKommando.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef VELQUOR_VERSION
#define VELQUOR_VERSION "0.0.0"
#endif

// A start-up failure goes to stderr and, when there is a screen to show it on, into a message box.
static void meldeStartfehler(const QString &text)
{
    std::fprintf(stderr, "velquor: %s\n", qPrintable(text));
    const QString plattform = QGuiApplication::platformName();
    if (plattform != QLatin1String("offscreen") && plattform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QStringLiteral("Velquor"), text);
}

// --help and --version need no window system: answered before one is started, so they work on a
// console without a display.
static bool nurAuskunft(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h" || a == "-?" || a == "--help-all" || a == "--version" || a == "-v")
            return true;
    }
    return false;
}

// "velquor service ...": the service is a program of its own beside this one, which links no
// window code; it takes this process's place, so the service manager sees one process.
static int starteService(int argc, char **argv)
{
    char selbst[4096];
    const ssize_t n = ::readlink("/proc/self/exe", selbst, sizeof selbst - 1);
    if (n <= 0) {
        std::perror("velquor: /proc/self/exe");
        return 1;
    }
    selbst[n] = 0;
    std::string pfad(selbst);
    pfad = pfad.substr(0, pfad.rfind('/') + 1) + "velquor-service";
    std::vector<char *> args{pfad.data()};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execv(pfad.c_str(), args.data());
    std::fprintf(stderr, "velquor: cannot start %s: %s\n", pfad.c_str(), std::strerror(errno));
    return 1;
}

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "service") == 0)
        return starteService(argc, argv);
    // "velquor export ...": the history as CSV, on a console without a display.
    if (argc > 1 && QByteArray(argv[1]) == "export") {
        QCoreApplication konsole(argc, argv);
        return velquor::historie::exportKommando(QCoreApplication::arguments().mid(2),
                                                 QCoreApplication::applicationDirPath(),
                                                 QDateTime::currentMSecsSinceEpoch());
    }
    std::unique_ptr<QCoreApplication> anwendungsObjekt;
    if (nurAuskunft(argc, argv))
        anwendungsObjekt = std::make_unique<QCoreApplication>(argc, argv);
    else {
        anwendungsObjekt = std::make_unique<QApplication>(argc, argv);
        QApplication::setStyle(new velquor::FokusStil);
    }
    QCoreApplication &app = *anwendungsObjekt;
    QCoreApplication::setApplicationName(QStringLiteral("velquor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELQUOR_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Velquor - dashboard for a 1-Wire home-automation controller.\n"
                                                    "Recorded values as CSV: ")
                                     + QString::fromLatin1(velquor::historie::ExportAufruf)
                                     + QStringLiteral("\nWithout windows, as a service: velquor service [--data-dir DIR] [--verbose]"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Folder for settings and per-controller files (default: $VELQUOR_DATA_DIR, else your documents folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption connectOpt(QStringLiteral("connect"),
        QStringLiteral("Connect once after start with the saved link settings."));
    const QCommandLineOption demoOpt(QStringLiteral("demo"),
        QStringLiteral("Start the bundled controller simulator on a free loopback port and connect to it, "
                       "with a data folder of its own."));
    const QCommandLineOption controllersOpt(QStringLiteral("controllers"),
        QStringLiteral("With --demo: the number of simulated controllers, 1..%1 (default 1).")
            .arg(velquor::DemoDateien::MaxController),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption quitOpt(QStringLiteral("quit-after"),
        QStringLiteral("Quit after the given number of seconds (for scripted runs)."), QStringLiteral("SECONDS"));
    // Pictures of every page and window for the documentation (tools/screenshots.sh).
    QCommandLineOption fotosOpt(QStringLiteral("screenshots"), QStringLiteral("Write screenshots to DIR."),
                                QStringLiteral("DIR"));
    fotosOpt.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption verboseOpt(QStringLiteral("verbose"),
        QStringLiteral("Log every event of the link, pass-through, dashboard, chart, update and settings "
                       "(warnings only without it; QT_LOGGING_RULES also works)."));
    parser.addOptions({dataDir, connectOpt, demoOpt, controllersOpt, quitOpt, fotosOpt, verboseOpt});
    parser.process(app); // ends the program after --help or --version
    if (parser.isSet(verboseOpt))
        velquor::loggingAusfuehrlich();

    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velquor"));
    // The installed desktop entry and icon, so the desktop pairs the windows with the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("velquor"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velquor")));

    int demoController = 1;
    if (parser.isSet(controllersOpt)) {
        bool ok = false;
        demoController = parser.value(controllersOpt).toInt(&ok);
        if (!ok || demoController < 1 || demoController > velquor::DemoDateien::MaxController) {
            std::fprintf(stderr, "velquor: --controllers must be 1..%d, got '%s'\n", velquor::DemoDateien::MaxController,
                         qPrintable(parser.value(controllersOpt)));
            return 2;
        }
        if (!parser.isSet(demoOpt)) {
            std::fprintf(stderr, "velquor: --controllers goes with --demo\n");
            return 2;
        }
    }

    QString daten = parser.value(dataDir);
    if (daten.isEmpty() && parser.isSet(demoOpt))
        daten = velquor::Demo::datenOrdner();
    const velquor::Ordner ordner =
        velquor::Ordner::bestimme(QCoreApplication::applicationDirPath(), velquor::Ordner::datenOrdner(daten));

    // Without its data folder nothing the user sets could be kept; say where and stop.
    QString ordnerFehler;
    if (!ordner.anlegen(&ordnerFehler)) {
        meldeStartfehler(ordnerFehler);
        return 1;
    }

    // The demo's simulators run and its files are written before the program reads its settings.
    std::unique_ptr<velquor::Demo> demo;
    if (parser.isSet(demoOpt)) {
        demo = std::make_unique<velquor::Demo>(demoController);
        QString fehler;
        if (!demo->starteSimulator(&fehler) || !demo->schreibeDateien(ordner, &fehler)) {
            std::fprintf(stderr, "velquor: %s\n", qPrintable(fehler));
            return 1;
        }
    }
    velquor::Anwendung anwendung(ordner);
    anwendung.starten();
    if (demo)
        demo->verbinde(anwendung);
    else if (parser.isSet(connectOpt))
        QTimer::singleShot(0, &anwendung, [&anwendung] { anwendung.Text4Click(); });

    std::unique_ptr<velquor::Bildschirmfotos> fotos;
    if (parser.isSet(fotosOpt)) {
        fotos = std::make_unique<velquor::Bildschirmfotos>(anwendung, parser.value(fotosOpt));
        fotos->starten();
    }

    // Logging out or `kill` ends the program as its window's close does: settings written, the
    // history to its end, "offline" on the broker. SIGHUP (a closed terminal) too.
    velquor::Signale signale;
    const auto beenden = [] {
        QApplication::closeAllWindows();
        QApplication::quit();
    };
    QObject::connect(&signale, &velquor::Signale::beenden, &app, beenden);
    QObject::connect(&signale, &velquor::Signale::neuLaden, &app, beenden);

    if (parser.isSet(quitOpt)) {
        bool ok = false;
        const double s = parser.value(quitOpt).toDouble(&ok);
        if (ok && s > 0)
            QTimer::singleShot(int(s * 1000), &app, [] { QApplication::closeAllWindows(); QApplication::quit(); });
    }
    return app.exec();
}
