#pragma once
// Delivers events to every target that is set: at most one message per channel per minute (a
// flapping sensor gives one message and a count), one queue per target that keeps the order,
// survives a restart (a small file) and is bounded, retries of a target that cannot be reached
// after 10 s doubling up to 10 min, the repeat of an unacknowledged active alarm every
// RepeatMinutes counted from its first delivered message, a clear only where the alarm's raise
// went, and what happened to each alarm's messages for the ALARMS list. Runs on the
// caller's thread; only the Zusteller's work happens elsewhere.

#include "alerts/logic/AlertEinstellungen.h"
#include "alerts/logic/AlertEreignis.h"
#include "alerts/logic/Zusteller.h"

#include <QObject>
#include <functional>

namespace velquor::alerts {

class AlertVerteiler : public QObject {
    Q_OBJECT
public:
    using Uhr = std::function<qint64()>; // UTC milliseconds
    static constexpr int MaxWartend = 500;  // per target; the oldest are dropped past it (logged)

    // queueDatei: where undelivered events wait across a restart ("Alerts.queue.json" in the
    // data folder); empty = in memory only.
    AlertVerteiler(Zusteller &zusteller, const QString &queueDatei, Uhr uhr, QObject *parent = nullptr);
    ~AlertVerteiler() override;

    void setzeEinstellungen(const AlertEinstellungen &e);
    const AlertEinstellungen &einstellungen() const { return m_e; }
    // Whether an alarm (controller key, owd, column) is still active and unacknowledged: asked
    // before a repeat.
    using AlarmAbfrage = std::function<bool(const QString &controller, int owd, int kanal)>;
    void setzeAlarmAbfrage(AlarmAbfrage nochOffen) { m_nochOffen = std::move(nochOffen); }
    // The first controller's key: what the queue file recorded without a key is its.
    void setzeErstenController(const QString &key);
    // The alarms that stand now, as their raise events. With new settings (and the first ones,
    // at the start) each goes once to every target that is on and has not had it yet, and is
    // repeated from then on like a new one.
    void setzeStehendeAbfrage(std::function<QList<AlertEreignis>()> stehende) { m_stehende = std::move(stehende); }

    // A new event: to every target that is set, subject to the once-a-minute rule.
    void ereignis(const AlertEreignis &e);
    // Once a second: retries and repeats that are due, folded events whose minute is over.
    void takt();
    // Sends the standing alarms that no target that is on has had yet (see setzeStehendeAbfrage);
    // the program asks again once a second, so an alarm named only later goes then.
    void stehendePruefen();
    // One test message to one target, whatever the queue holds; testErgebnis follows.
    void test(Ziel ziel);

    // For the ALARMS list: where the messages of the alarm raised at alarmMs on (owd, column)
    // went and when ("ntfy 03:12, mail 03:12", "ntfy waiting (connection refused)"); empty when
    // none was sent. Of the controller with that key; an empty key takes any controller's.
    QString zustellung(int owd, int kanal, qint64 alarmMs, const QString &controller = QString()) const;
    int wartend(Ziel ziel) const;
    // Deliveries that failed since the start (each failed try counts), and why the target fails
    // now (empty while it works).
    quint64 fehlschlaege(Ziel ziel) const;
    QString stoerung(Ziel ziel) const;

signals:
    void testErgebnis(velquor::alerts::Ziel ziel, const velquor::alerts::ZustellErgebnis &ergebnis);
    // Something the ALARMS list shows changed.
    void zustellungGeaendert();

private:
    struct Intern;
    Zusteller &m_zusteller;
    AlertEinstellungen m_e;
    AlarmAbfrage m_nochOffen;
    std::function<QList<AlertEreignis>()> m_stehende;
    Intern *m_i;
};

} // namespace velquor::alerts
