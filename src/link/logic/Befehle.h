#pragma once
// The command lines the program sends to the controller, written in one place.

#include <QString>

namespace velquor::befehl {

// Hardware, firmware, serial and article number, controller number.
inline QString systemInfo() { return QStringLiteral("get,sys,info"); }
// The OWDs on the bus.
inline QString geraeteliste() { return QStringLiteral("get,owb,listall2"); }
// The values of the selected OWD.
inline QString systemDaten() { return QStringLiteral("get,sys,data"); }
// Gives the controller its number.
inline QString controllerNummer(int nr) { return QStringLiteral("set,sys,contno,") + QString::number(nr); }

} // namespace velquor::befehl
