#include "core/logic/EventRoad.h"
#include "core/logic/Logging.h"

#include <algorithm>
#include <cmath>

namespace velquor {

void EventRoad::add(Sink *sink, Selection selection)
{
    if (sink)
        m_sinks.emplace_back(sink, selection);
}

void EventRoad::remove(Sink *sink)
{
    m_sinks.erase(std::remove_if(m_sinks.begin(), m_sinks.end(), [sink](const auto &p) { return p.first == sink; }),
                  m_sinks.end());
}

void EventRoad::value(const ValueEvent &e)
{
    const Messwert &m = e.value;
    const bool aussen = m.fuerAussen();
    const bool platz = OwdTabellen::gueltigeOwd(m.owd) && m.kanal >= 0 && m.kanal <= MaxKanal;
    if (platz && !m_quiet) {
        const bool keineZahl = m.klasseBekannt && !aussen;
        bool &gemeldet = m_reported[e.controller][m.owd][m.kanal];
        if (keineZahl && !gemeldet)
            qCWarning(lcLink).noquote()
                << QStringLiteral("reading of OWD %1 channel %2%3 %4: kept from the history, MQTT and the alarms")
                       .arg(m.owd)
                       .arg(m.kanal)
                       .arg(e.controller.isEmpty() ? QString() : QStringLiteral(" of controller ") + e.controller,
                            m.zahl && std::isfinite(m.wert)
                                ? QStringLiteral("does not fit the value field or is not a plain decimal number")
                                : QStringLiteral("is not a number"));
        gemeldet = keineZahl;
    }
    // A sink added or removed while a value is handed on takes effect with the next one.
    const auto sinks = m_sinks;
    for (const auto &[sink, auswahl] : sinks)
        if (auswahl == Selection::All || (aussen && platz))
            sink->value(e);
}

void EventRoad::event(const ControllerEvent &e)
{
    const auto sinks = m_sinks;
    for (const auto &p : sinks)
        p.first->event(e);
}

void EventRoad::pause(const QString &controller)
{
    const auto sinks = m_sinks;
    for (const auto &p : sinks)
        p.first->pause(controller);
}

} // namespace velquor
