#pragma once
// What happens at a controller, as the rest of the program hears it. Every received value and
// every other event carries the key of its controller (its serial key, empty until the
// controller has said it), so the events of several controllers share one road without mixing.
// The parts that take them (history, MQTT, alarm judge, web view, alerts, the window's chart)
// implement Sink and are registered once, where the program is put together (EventRoad).

#include "core/logic/Messwert.h"

#include <QString>
#include <QtGlobal>

namespace velquor {

// One received value of one controller.
struct ValueEvent {
    QString controller;
    Messwert value;
};

// Which identity field an Identity event names.
enum class IdentityField { Hardware, Firmware, SerialNumber, ArticleNumber, Key };

// Everything else that happens at a controller.
struct ControllerEvent {
    enum class Kind {
        LinkUp,             // text: the link's target ("192.168.1.5:5000", "COM3")
        LinkDown,           // byUser: closed by CONNECT or the end (not lost)
        Identity,           // field, text
        DeviceList,         // owd: a device of the list (text: its name); owd 0: the list ended
        AlarmRaised,        // owd, column, text: the alarm's kind
        AlarmCleared,       // owd, column
        AlarmAcknowledged,  // owd, column (0, 0: all of them)
        CalibrationChanged, // owd, column (0, 0: the whole file was read anew)
    };
    QString controller;
    Kind kind = Kind::LinkUp;
    qint64 timeMs = 0; // UTC milliseconds
    int owd = 0;
    int column = 0;
    IdentityField field = IdentityField::Key;
    bool byUser = false;
    QString text;
};

// A part that takes what happens. value() gets every value the part registered for; event() and
// pause() are optional. pause(): the controller has been quiet for a while after a burst of
// values (the moment the dashboard refreshes), a good time to flush a batch.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void value(const ValueEvent &e) = 0;
    virtual void event(const ControllerEvent &e) { Q_UNUSED(e) }
    virtual void pause(const QString &controller) { Q_UNUSED(controller) }
};

} // namespace velquor
