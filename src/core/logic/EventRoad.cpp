/*
 * Hands each value, event and pause to the registered sinks in the order they were added, through
 * one shared loop, jedem. value() first works out whether a reading may go to the sinks that take
 * outward values only, and logs a non-number once per channel. A sink may call add or remove while
 * a hand-over runs.
 */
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
    for (auto &p : m_sinks)
        if (p.first == sink)
            p.first = nullptr;
    // During a hand-over the entry is only emptied: erasing it would shift the later ones under
    // the index running in jedem, so the next sink would be skipped.
    if (m_abgabe == 0)
        std::erase_if(m_sinks, [](const auto &p) { return p.first == nullptr; });
}

std::size_t EventRoad::sinks() const
{
    return std::size_t(std::count_if(m_sinks.begin(), m_sinks.end(), [](const auto &p) { return p.first != nullptr; }));
}

template <typename F> void EventRoad::jedem(F f)
{
    ++m_abgabe;
    // An index and not an iterator, because add() called by a sink may move the vector's storage.
    for (std::size_t i = 0, n = m_sinks.size(); i < n; ++i)
        if (Sink *sink = m_sinks[i].first)
            f(*sink, m_sinks[i].second);
    if (--m_abgabe == 0)
        std::erase_if(m_sinks, [](const auto &p) { return p.first == nullptr; });
}

void EventRoad::value(const ValueEvent &e)
{
    const Messwert &m = e.value;
    const bool aussen = m.fuerAussen();
    // Guards the index into m_reported below, and outward sinks get nothing outside these ranges;
    // channel 0 passes.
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
    jedem([&](Sink &sink, Selection auswahl) {
        if (auswahl == Selection::All || (aussen && platz))
            sink.value(e);
    });
}

void EventRoad::event(const ControllerEvent &e)
{
    jedem([&](Sink &sink, Selection) { sink.event(e); });
}

void EventRoad::pause(const QString &controller)
{
    jedem([&](Sink &sink, Selection) { sink.pause(controller); });
}

} // namespace velquor
