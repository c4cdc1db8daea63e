#pragma once
// "velquor export": the CSV export on the command line, without a display.
//   export [--controller KEY|SERIAL] [--from TIME] [--to TIME] [--owd N [--channel K]]
//          [--wide | --calibrations] [--output FILE] [--data-dir DIR]
// Without --controller it lists the recorded controllers (key, serial number, first and last
// time). A TIME is ISO 8601 (local time without an offset), "-30m", "-24h" or "-7d" (minutes, hours
// or days before now), "today" or "yesterday" (local midnight at their start). --calibrations
// writes the changes of the user's corrections instead of the values (exportiereKalibrierungen),
// so that values recorded with and without a correction can be told apart. Writes to standard
// output unless --output is given. Exit status 0 on success, 1 when the history cannot be read or
// the output not written, 2 for bad arguments.

#include <QStringList>
#include <cstdio>

namespace velquor::historie {

// The usage line, for the program's help as well.
extern const char *const ExportAufruf;

// argumente: everything after "export". programmOrdner: where the program lives (for the shipped
// files); jetzt: UTC ms for a missing --to and for relative times.
int exportKommando(const QStringList &argumente, const QString &programmOrdner, qint64 jetzt,
                   std::FILE *aus = stdout, std::FILE *fehler = stderr);

// A time as --from and --to take it; false when it is none of the forms above.
bool leseExportZeit(const QString &text, qint64 jetzt, qint64 *ms);

} // namespace velquor::historie
