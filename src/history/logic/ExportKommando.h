#pragma once
// "velquor export": the CSV export on the command line, without a display.
//   export --controller KEY [--from ISO] [--to ISO] [--owd N [--channel K]] [--output FILE]
//          [--data-dir DIR]
// Writes to standard output unless --output is given. Exit status 0 on success, 1 when the
// history cannot be read or the output not written, 2 for bad arguments.

#include <QStringList>
#include <cstdio>

namespace velquor::historie {

// argumente: everything after "export". programmOrdner: where the program lives (for the shipped
// files); jetzt: UTC ms for a missing --to.
int exportKommando(const QStringList &argumente, const QString &programmOrdner, qint64 jetzt,
                   std::FILE *aus = stdout, std::FILE *fehler = stderr);

} // namespace velquor::historie
