#pragma once
// How far one target has confirmed the history, kept in the data folder so a restart goes on
// where the server last answered 2xx. After a backlog the stand is split at a time: the gap
// before it is sent in time order while the live values after it go on with a place of their
// own, so neither waits for the other.
//
// File: JSON {"from": ms, "series": {"12": ms, ...}, "split": ms, "live": {"from": ms,
// "series": {...}}}; written to a temporary file and renamed.

#include "history/logic/HistorieNachlese.h"

#include <QString>
#include <optional>

namespace velquor::influx {

struct InfluxStand {
    historie::Lesestand luecke;              // everything before split (or all when not split)
    std::optional<qint64> split;             // values with t > split belong to live
    historie::Lesestand live;
    bool operator==(const InfluxStand &) const = default;

    // The file for a target (its write address) and a controller (its serial key) in the folder.
    static QString datei(const QString &ordner, const QString &url, const QString &key);
    // nullopt when there is no file or it does not read.
    static std::optional<InfluxStand> lese(const QString &pfad);
    bool schreibe(const QString &pfad) const;
};

} // namespace velquor::influx
