#pragma once
// The one road of a received value: the interpreter puts each value on it once, and every part
// that takes values subscribes where the program is put together. The chart takes every value
// as the tables do; the history, MQTT and the alarms take only values that may leave the program
// (Messwert::fuerAussen): a reading that was not a finite number is dropped for them with one
// log line per channel until the channel sends a number again, and a value that came before the
// device list gave its class (unscaled) is dropped quietly.

#include "core/logic/Messwert.h"
#include "core/logic/OwdTabellen.h"

#include <functional>
#include <vector>

namespace velquor {

class Wertstrasse {
public:
    enum class Auswahl { Alle, NurAussen };
    using Abonnent = std::function<void(const Messwert &)>;

    void abonnieren(Auswahl auswahl, Abonnent f);
    void senden(const Messwert &m);

private:
    std::vector<std::pair<Auswahl, Abonnent>> m_abonnenten;
    KanalTab<bool> m_gemeldet{}; // a non-number was logged for this channel
};

} // namespace velquor
