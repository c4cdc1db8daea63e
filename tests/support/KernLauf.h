#pragma once
// The program without windows as the service runs it, for tests in the test process: a data
// folder of its own, the settings file written from the given text, the pass-through server on a
// free port, every configured controller connected and always reconnected.

#include "core/logic/IniDatei.h"
#include "core/logic/Ordner.h"
#include "kern/Kern.h"
#include "support/Ports.h"

#include <QFile>
#include <memory>

namespace testhilfe {

// nullptr when the settings file cannot be written.
inline std::unique_ptr<velquor::Kern> gestarteterKern(const QString &ordner, const QByteArray &einstellungen)
{
    const QString pfad = ordner + QStringLiteral("/VisuSetup.ini");
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(einstellungen) != einstellungen.size())
        return nullptr;
    f.close();
    qputenv("VELQUOR_PASSTHROUGH_PORT", QByteArray::number(freierPort()));
    const velquor::Ordner o = velquor::Ordner::bestimme(QStringLiteral(VELQUOR_DATA_SOURCE) + "/..", ordner + QStringLiteral("/daten"));
    o.anlegen();
    auto k = std::make_unique<velquor::Kern>(o);
    velquor::Kern::Start start;
    start.verbinden = true;
    start.immerVerbinden = true;
    k->starten(velquor::IniDatei(pfad), start);
    return k;
}

// The section of a further controller on the simulators' address.
inline QByteArray controllerSektion(int n, quint16 port, const QByteArray &name = {})
{
    return "[Controller" + QByteArray::number(n) + "]\nPORT=ETHERNET\nEthernetIPAddress=127.0.0.2\nEthernetPort="
        + QByteArray::number(port) + "\nProtokoll=TCP\n" + (name.isEmpty() ? QByteArray() : "Name=" + name + "\n");
}

} // namespace testhilfe
