#pragma once
// CSV of a controller's history (RFC 4180: comma, CR LF, quotes doubled; UTF-8), one row per value:
// time_utc, time_local, controller, owd, channel, name, value, min, max, count. Where raw values
// are kept they are written as they are (min, max, count empty); before that, each minute's
// rollup with its mean as the value. Rows go by OWD, channel, then time.
// The wide form has one row per receive block and one column per channel instead: time_utc,
// time_local, then "OWD.channel name" for each channel; a cell is empty where that channel has no
// value in the block. The file knows a value's time only: a row takes the values from its first
// time on for BreiteZeileMs (the link is read every 100 ms, and a block's values are recorded
// within a few ms), until a channel comes a second time; the row's time is its first value's.
// The main value (channel 0) is channel 1's value by channel 1's rule: where both are exported
// they share channel 1's column (channel 1's value where both are in a block).
// Text that a spreadsheet would take for a formula (=, +, -, @ first) gets a leading "'" in the
// name and controller columns and in the wide form's headers; values are never touched.

#include "HistorieAbfrage.h"

#include <QTimeZone>
#include <utility>
#include <vector>

class QIODevice;

namespace velquor::historie {

// How long after a row's first value the wide form's row takes values (ms).
constexpr qint64 BreiteZeileMs = 50;

// One field, quoted when it holds a comma, a quote, CR or LF.
QByteArray csvFeld(const QString &text);
// A field of text from the controller: as csvFeld, with a leading "'" where the text would start
// a formula.
QByteArray csvText(const QString &text);
// A value in the shortest form that reads back to the same number, with a decimal point.
QByteArray zahlText(double w);
// The channel's name column: device name and caption.
QString anzeigeName(const Metadaten &m);

struct ExportAuftrag {
    QString controller;
    qint64 von = 0, bis = 0;                  // UTC ms, both included
    std::vector<std::pair<int, int>> kanaele; // (owd, channel); empty: every channel
    QTimeZone zone = QTimeZone::systemTimeZone();
    bool breit = false; // one column per channel
};

// Writes the header and every row, in the long or the wide form; false (and *fehler) when writing
// failed.
bool exportiereCsv(Abfrage &abfrage, const ExportAuftrag &auftrag, QIODevice &aus, QString *fehler = nullptr);

// The changes of calibration as CSV (same form as above): time_utc, time_local, controller, owd,
// column, old_gain, old_offset, new_gain, new_offset; a value shown is raw x gain + offset, column
// 1 holds the main value (channel 0) and channel 1. First, for each column, its last change
// before von (the correction in effect when the range begins), then the changes in [von, bis],
// in time order; only the columns of auftrag.kanaele where it names some.
bool exportiereKalibrierungen(Abfrage &abfrage, const ExportAuftrag &auftrag, QIODevice &aus, QString *fehler = nullptr);

} // namespace velquor::historie
