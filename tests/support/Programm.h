#pragma once
// The whole program on a data folder of its own, and the bundled simulator as its controller.

#include "core/logic/Ordner.h"
#include "app/Anwendung.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QtDebug>
#include <memory>

// A program whose data folder `daten` holds a VisuSetup.ini with the given text; system
// messages go to the test log instead of a blocking box.
inline std::unique_ptr<velquor::Anwendung> programmMitEinstellungen(const QString &daten, const QByteArray &visuSetup)
{
    const velquor::Ordner o = velquor::Ordner::bestimme(QStringLiteral(VELQUOR_DATA_SOURCE) + "/..", daten);
    o.anlegen();
    QFile f(o.PfadDateienIntern + "VisuSetup.ini");
    if (!f.open(QIODevice::WriteOnly))
        return nullptr;
    f.write(visuSetup);
    f.close();
    auto a = std::make_unique<velquor::Anwendung>(o);
    a->setSystemMeldung([](const QString &c, const QString &t) { qWarning() << c << t; });
    return a;
}

// Starts the simulator with a short burst interval and a fixed seed; true once it reports that
// it serves (its first line is kept in `erste`).
inline bool starteSimulatorProzess(QProcess &sim, const QStringList &argumente, QByteArray *erste = nullptr)
{
    sim.start(QStringLiteral(VELQUOR_SIM_PATH), argumente + QStringList{"--interval", "0.3", "--seed", "1"});
    if (!sim.waitForStarted())
        return false;
    QByteArray aus;
    while (!aus.contains('\n') && sim.waitForReadyRead(10000))
        aus += sim.readAllStandardOutput();
    if (erste)
        *erste = aus;
    return aus.startsWith("SERIAL") || aus.startsWith("LISTENING");
}
