#pragma once
// The picture of one controller that the web view, its API, /metrics and the CALIBRATION window
// read instead of keeping copies: who the controller is, its link, for each column the last value
// that may leave the program (as shown, before the calibration, when it arrived, the history's
// channel behind the column) and the alarm and stale marks. Names, units and decimals are not
// kept: the channel model gives them when the picture is read, so a renamed channel reads anew at
// once. Written and read on the main thread; the web server's threads read the snapshot drawn
// from it (web/logic/WebLage).

#include "core/logic/ControllerEvents.h"
#include "core/logic/KanalModell.h"
#include "core/logic/OwdTabellen.h"

#include <QString>
#include <functional>
#include <optional>

namespace velquor {

class ControllerReadModel : public Sink {
public:
    explicit ControllerReadModel(const KanalModell &model) : m_model(model) {}

    // The controller this picture is of (its serial key; empty until it has said it). Values
    // and events under another key are ignored. A new key empties the picture but the link (the
    // core's own), except when the picture had no key yet: what came before the controller
    // named itself is its own. The core names it when the key becomes known and forgets it on
    // CONNECT, as the tables do.
    void setController(const QString &key);
    const QString &controller() const { return m_key; }
    // Whether a device is stale, as the health judge says it now; asked when the picture is read.
    void setStaleRule(std::function<bool(int owd)> rule) { m_stale = std::move(rule); }

    // Sink. A value counts only when it may leave the program (Messwert::fuerAussen).
    void value(const ValueEvent &e) override;
    void event(const ControllerEvent &e) override;

    struct Identity {
        QString hardware, firmware, serialNumber, articleNumber;
    };
    struct Link {
        bool up = false;
        qint64 sinceMs = -1; // UTC ms of the last change; -1: never changed
        bool byUser = true;  // down: closed by CONNECT or the end, not lost (also before the first link)
        QString target;      // up: where it leads ("192.168.1.5:5000")
    };
    // The last value of a column as it arrived.
    struct Last {
        bool present = false;
        int channel = 0;   // the history's channel (0: the main value in column 1)
        double value = 0;  // as shown, corrected by the calibration
        double raw = 0;    // before the calibration
        qint64 timeMs = -1;
    };
    // A column as it reads now: the last value with the channel model's names and decimals.
    struct Channel {
        int column = 1;
        int channel = 1; // the history's channel behind the column; the column itself without a value
        QString caption;
        InstrumentArt kind = InstrumentArt::Keine;
        KlassenEintrag description;   // unit, device and state class, decimals
        std::optional<double> number; // with the channel's decimals; none without a value
        QString text;                 // the same number as text; empty without a value
        std::optional<double> raw;    // before the calibration, as received
        qint64 timeMs = -1;           // arrival; -1 without a value
        bool alarm = false;
    };
    struct Device {
        QString name, model;
        bool stale = false;
    };

    const Identity &identity() const { return m_identity; }
    const Link &link() const { return m_link; }
    // An empty Last for a column without a value (or outside the tables).
    const Last &last(int owd, int column) const;
    Channel channel(int owd, int column) const;
    Device device(int owd) const;
    // The history's channel the column shows now (the main value and channel 1 share column 1);
    // the column itself while it has no value.
    int historyChannel(int owd, int column) const;
    std::optional<double> raw(int owd, int column) const;
    bool alarm(int owd, int column) const;
    bool stale(int owd) const { return m_stale && OwdTabellen::gueltigeOwd(owd) && m_stale(owd); }
    // The arrival of the newest value; -1 while there is none.
    qint64 lastValueMs() const { return m_lastMs; }

private:
    static bool inTable(int owd, int column) { return OwdTabellen::gueltigeOwd(owd) && OwdTabellen::gueltigerKanal(column); }
    void empty();

    const KanalModell &m_model;
    std::function<bool(int)> m_stale;
    QString m_key;
    Identity m_identity;
    Link m_link;
    KanalTab<Last> m_last{};
    KanalTab<bool> m_alarm{};
    qint64 m_lastMs = -1;
};

} // namespace velquor
