#pragma once
// Texts of the info and terms windows that do not need a window: the version text, the mail
// link, the terms file and its stand-in line.

#include <QString>
#include <QStringList>

namespace velquor {

// "V" + major + "." + minor + " R" + release + "." + build from a version "a.b.c[.d]"; missing
// numbers count as 0; an empty version gives an empty text.
QString versionsText(const QString &version);

// The mail link as the info window opens it, texts taken as they are (no escaping).
QString mailLink(const QString &adresse, const QString &ueberschrift);

// The lines of the terms file (decoded like the other shipped text files); nothing when it
// does not exist.
bool leseTerms(const QString &pfad, QStringList &zeilen);
// The line the terms window appends when the file is missing.
QString termsFehlzeile(const QString &pfadExe);

} // namespace velquor
