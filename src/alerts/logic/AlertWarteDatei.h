#pragma once
// The distributor's queue file: every undelivered event per target, so a restart sends what
// waited, in order. Written whole and atomically, readable by the owner only (the messages name
// the house's devices and times).

#include "alerts/logic/AlertEreignis.h"

#include <QList>
#include <QString>
#include <array>
#include <map>
#include <tuple>

namespace velquor::alerts {

struct WarteEintrag {
    AlertEreignis e;
    QList<qint64> alarme; // the raised alarms of its channel this message speaks for (alarmMs)
    bool operator==(const WarteEintrag &) const = default;
};

// Indexed by Ziel: ntfy, webhook, mail.
using Warteschlangen = std::array<QList<WarteEintrag>, 3>;

// The alarms whose "ALARM" went to a target and that were not cleared there yet: channel
// (controller key, owd, column) -> the alarm's raise time. A clear goes only where its raise went.
using Gemeldet = std::array<std::map<std::tuple<QString, int, int>, qint64>, 3>;

// {"version":1,"ntfy":[...],"webhook":[...],"mail":[...],"sent":{"ntfy":[[owd,column,ms,key],...]}};
// an entry without its key (earlier files) has an empty key.
// false when it could not be written (the old file then stays).
bool schreibeWarteDatei(const QString &pfad, const Warteschlangen &w, const Gemeldet &g = {});
// A missing file gives empty queues. A file that is no such document is renamed aside
// ("<name>.damaged") and ignored; single entries that do not load are dropped, the rest kept,
// and the file is renamed aside as well so nothing of it is lost. Each case logs a warning.
Warteschlangen leseWarteDatei(const QString &pfad, Gemeldet *g = nullptr);

} // namespace velquor::alerts
