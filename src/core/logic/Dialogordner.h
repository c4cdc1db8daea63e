#pragma once
// Where a file dialog opens: the folder of the file last chosen in any of the program's dialogs
// during this run, else a given folder, else the user's documents folder (never the process's
// working folder, which for a program started from the menu is the home folder or "/").

#include <QString>

namespace velquor {

QString dialogOrdner(const QString &vorgabe = QString());
// Remembers the folder of a chosen file (an empty name changes nothing).
void dialogOrdnerMerken(const QString &datei);
// A file name in the folder a dialog opens in.
QString dialogVorschlag(const QString &dateiname, const QString &vorgabe = QString());

} // namespace velquor
