#pragma once
// CSV of a controller's history (RFC 4180: comma, CR LF, quotes doubled; UTF-8), one row per value:
// time_utc, time_local, controller, owd, channel, name, value, min, max, count. Where raw values
// are kept they are written as they are (min, max, count empty); before that, each minute's
// rollup with its mean as the value. Rows go by OWD, channel, then time.

#include "HistorieAbfrage.h"

#include <QTimeZone>
#include <utility>
#include <vector>

class QIODevice;

namespace velquor::historie {

// One field, quoted when it holds a comma, a quote, CR or LF.
QByteArray csvFeld(const QString &text);
// A value in the shortest form that reads back to the same number, with a decimal point.
QByteArray zahlText(double w);
// The channel's name column: device name and caption.
QString anzeigeName(const Metadaten &m);

struct ExportAuftrag {
    QString controller;
    qint64 von = 0, bis = 0;                  // UTC ms, both included
    std::vector<std::pair<int, int>> kanaele; // (owd, channel); empty: every channel
    QTimeZone zone = QTimeZone::systemTimeZone();
};

// Writes the header and every row; false (and *fehler) when writing failed.
bool exportiereCsv(Abfrage &abfrage, const ExportAuftrag &auftrag, QIODevice &aus, QString *fehler = nullptr);

} // namespace velquor::historie
