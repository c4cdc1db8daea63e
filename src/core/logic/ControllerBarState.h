#pragma once
// What the main window's controller bar says about each configured controller: a label that
// tells the controllers apart ("Garage · 98.76.54", the serial key alone, or the link target
// while the controller has not named itself), and one state with a short text and a colour role.
//
// The state is the link's first: LOST (the link went down without the user closing it), NOT
// CONNECTED (closed by the user, or never opened); while linked, alarms come before silence
// (NO DATA: nothing arrived for longer than the stale limit since the last value or since the
// link came up), and CONNECTED otherwise. Alarms on a controller whose link is down are kept in
// the text ("LINK LOST · ALARMS 2"), so they are not hidden by the link's state.

#include "core/logic/ControllerListe.h"
#include "core/logic/ControllerReadModel.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace velquor {

class ControllerBarState {
public:
    enum class Link { Never, Up, Down };
    enum class State { NotConnected, Connected, Stale, Lost, Alarms };
    // The colour an entry is drawn in; the widget picks the colours.
    enum class Role { Quiet, Good, Warning, Lost, Alarm, AlarmNew };

    // What is known about one controller now.
    struct Controller {
        int number = 1;           // 1: [SETTING]; 2..16: [ControllerN]
        QString name;             // [ControllerN] Name; empty: none
        QString serialKey;        // empty until the controller has said it
        QString linkTarget;       // "192.168.1.5:5000", "COM3"; empty: no link set
        Link link = Link::Never;
        bool downByUser = true;   // Down: closed by CONNECT or the end rather than lost
        qint64 linkSinceMs = -1;  // UTC ms of the link's last change; -1: not known
        qint64 lastValueMs = -1;  // UTC ms of the newest value; -1: none since the link came up
        int activeAlarms = 0;
        int unacknowledgedAlarms = 0;

        // Number, name and link target of a configured controller.
        static Controller fromConfig(const ControllerEintrag &e);
        // Link state, its change and (while up) its target from a controller's read model.
        void setLink(const ControllerReadModel::Link &l);
    };

    struct Entry {
        QString label;
        State state = State::NotConnected;
        QString text;    // "CONNECTED", "NO DATA 3 min", "LINK LOST", "ALARMS 2 (1 NEW)"
        Role role = Role::Quiet;
        QString toolTip; // the label, the link and the age of the newest value, the alarms
        bool operator==(const Entry &) const = default;
    };

    // staleSeconds: silence while linked longer than this reads as NO DATA; 0 or less: never.
    explicit ControllerBarState(int staleSeconds = 0) : m_staleSeconds(staleSeconds) {}
    void setStaleSeconds(int seconds) { m_staleSeconds = seconds; }
    int staleSeconds() const { return m_staleSeconds; }

    QList<Controller> controllers; // in the order of the configuration

    Entry entry(const Controller &c, qint64 nowMs) const;
    QList<Entry> entries(qint64 nowMs) const;

    static QString label(const Controller &c);
    // "45 s", "3 min", "5 h": an age for a short text (negative ages read as 0 s).
    static QString ageText(qint64 ms);

private:
    int m_staleSeconds = 0;
};

} // namespace velquor
