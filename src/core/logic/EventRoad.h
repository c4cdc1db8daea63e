#pragma once
// The one road of what happens at the controllers. A controller's core puts each value and each
// event on it once; every sink is added once, where the program is put together, and hears the
// events of every controller in the order they happened. A sink chooses every value (the chart,
// as the tables take them) or only the values that may leave the program (Messwert::fuerAussen):
// a reading that was not a finite number in its field is dropped for those with one log line per
// controller and channel until the channel sends a number again; a value that came before the
// device list gave its class (unscaled) is dropped quietly. Events and pauses go to every sink.

#include "core/logic/ControllerEvents.h"
#include "core/logic/OwdTabellen.h"

#include <QHash>
#include <memory>
#include <vector>

namespace velquor {

class EventRoad {
public:
    enum class Selection { All, Outward };

    // The sink is not owned; it stays registered until remove() or the road's end.
    void add(Sink *sink, Selection selection = Selection::Outward);
    void remove(Sink *sink);

    void value(const ValueEvent &e);
    void event(const ControllerEvent &e);
    void pause(const QString &controller);

    std::size_t sinks() const;
    // A road beside another that logs the same values already: no log line of its own.
    void setQuiet(bool quiet) { m_quiet = quiet; }

private:
    // Hands something to every sink without copying the list for each value: a sink added
    // meanwhile hears the next one, a sink removed meanwhile hears nothing more (its place is
    // emptied and the list tidied once the outermost hand-over ends).
    template <typename F> void jedem(F f);

    std::vector<std::pair<Sink *, Selection>> m_sinks; // a removed sink's place is null while handing on
    int m_abgabe = 0;                                  // hand-overs under way (a sink may hand on again)
    QHash<QString, KanalTab<bool>> m_reported; // a non-number was logged for this channel
    bool m_quiet = false;
};

// A sink made of a function, for a part that takes values only (the window's chart, tests).
template <typename F> class ValueSink : public Sink {
public:
    explicit ValueSink(F f) : m_f(std::move(f)) {}
    void value(const ValueEvent &e) override { m_f(e); }

private:
    F m_f;
};

template <typename F> std::unique_ptr<Sink> valueSink(F f)
{
    return std::make_unique<ValueSink<F>>(std::move(f));
}

} // namespace velquor
