#pragma once
// One event worth a message on a phone: an alarm raised or cleared, the controller link lost and
// back, a device stale and fresh again, the history failing and recovered. It carries what the
// message names (controller, device, caption, the value as the dashboard shows it with its unit,
// the limit, the time) and is kept in the queue file until every target has it.

#include <QJsonObject>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace velquor::alerts {

enum class EreignisArt { AlarmRaised, AlarmCleared, LinkLost, LinkBack, Stale, Fresh, HistoryFailing, HistoryOk };

// "alarm_raised", "alarm_cleared", "link_lost", "link_back", "stale", "fresh", "history_failing",
// "history_ok"; and back (nullopt for anything else).
QString artName(EreignisArt art);
std::optional<EreignisArt> artAusName(const QString &name);

// Where a message goes.
enum class Ziel { Ntfy, Webhook, Mail };
QString zielName(Ziel z); // "ntfy", "webhook", "mail"

struct AlertEreignis {
    EreignisArt art = EreignisArt::AlarmRaised;
    QString controller;  // the controller's serial key
    QString controllerName; // with several controllers: its Name (or key) for title and text; empty: one
    int owd = 0;         // 0: not about one device (link, history)
    int kanal = 0;       // the column the channel is shown in (1 = main value); 0: not about a channel
    QString geraet;      // the device's name, without padding
    QString name;        // the channel's caption as the channel model gives it
    std::optional<double> wert;
    QString wertText;    // the value as the dashboard shows it, with its unit ("45 °C", "Window on")
    QString einheit;
    std::optional<double> grenze; // the limit that was crossed
    qint64 zeitMs = 0;   // when it happened, UTC milliseconds
    qint64 alarmMs = 0;  // alarms: when the alarm was raised (names the alarm in the ALARMS list)
    int anzahl = 1;      // how many events of this channel the once-a-minute rule folded into it
    QString detail;      // free text for the history's failure, the stale device's last data time
    bool wiederholung = false; // an alarm still standing, sent again after RepeatMinutes
    bool test = false;         // the test message of the settings window, not a real event
    QString seite;             // the channel's page in the web view ([Web] PublicUrl); empty: none

    // Alarms raised, the link lost, a stale device and a failing history go with high priority;
    // clears with the default.
    bool hohePrioritaet() const;
    // A short title ("ALARM Boiler Temperature", "STILL ALARM ...", "VELQUOR TEST MESSAGE"; with
    // controllerName set it ends in " - House 2") and the whole message: controller, device,
    // caption, value with unit, limit and the local time.
    QString titel() const;
    QString text(const QTimeZone &zone = QTimeZone::systemTimeZone()) const;
    // The webhook's document: event, controller, owd, channel, name, value, unit, limit, time
    // (ISO 8601 UTC), title, text; fields that do not apply are left out. Also "device" (the device's
    // name), "count" when events were folded, "repeat" for a repeat; "event" is "test" for the
    // test message; "message" (the text again) and "priority" (8 high, 5 default) for Gotify.
    QJsonObject json(const QTimeZone &zone = QTimeZone::systemTimeZone()) const;

    // For the queue file.
    QJsonObject speichern() const;
    static std::optional<AlertEreignis> laden(const QJsonObject &o);
    bool operator==(const AlertEreignis &) const = default;
};

} // namespace velquor::alerts
