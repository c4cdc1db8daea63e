#pragma once
// The sender's worker state; only the worker's thread touches it.

#include "influx/logic/InfluxSender.h"
#include "influx/logic/InfluxStand.h"

#include <map>
#include <optional>

namespace velquor::influx {

struct InfluxSender::Arbeit {
    quint64 version = 0;
    InfluxEinstellungen e;
    QString historie, ordner, standPfad;
    Kanalnamen namen;
    std::unique_ptr<historie::Nachlese> nl;
    std::optional<InfluxStand> stand;
    int wartenMs = 0;
    bool gestoppt = false, stoert = false;
    qint64 geoeffnet = 0; // UTC ms the history file was opened
    qint64 gezaehlt = 0, verlustGeprueft = 0, namenGelesen = 0; // UTC ms; 0: not yet
    std::map<int, historie::Namensverlauf> verlaeufe;
    std::map<int, qint64> ohneNamenSeit;
    // Per series the names its lines were last made with, and the measurement and tags made.
    struct Kopf {
        QString messung, geraet, name, rom, controller;
        QByteArray text;
    };
    std::map<int, Kopf> koepfe; // series whose names the history does not have yet
};

} // namespace velquor::influx
