/*
 * Turns what is known about each controller into one bar entry. A Controller gets its number, name
 * and target from fromConfig() and its link from setLink(); neither of them touches the value
 * times or the alarm counts. entries() runs entry() over the list in its order, and entry() builds
 * its texts from label(), ageText() and alarmText(). The current time comes in as an argument and
 * no result is kept, so ages and the stale state advance only when entries() is called again with
 * a later time.
 */
#include "core/logic/ControllerBarState.h"
#include "core/logic/Aussentext.h"

#include <QStringList>

namespace velquor {

ControllerBarState::Controller ControllerBarState::Controller::fromConfig(const ControllerEintrag &e)
{
    Controller c;
    c.number = e.nummer;
    c.name = e.name;
    c.linkTarget = e.link.schnittstelle.isEmpty() ? QString() : e.linkText();
    return c;
}

void ControllerBarState::Controller::setLink(const ControllerReadModel::Link &l)
{
    // The read model only knows up or down. A negative sinceMs means that no change was ever
    // reported, which tells Never from Down.
    if (l.up)
        link = Link::Up;
    else
        link = l.sinceMs < 0 ? Link::Never : Link::Down;
    downByUser = l.byUser;
    linkSinceMs = l.sinceMs;
    // The read model's target is empty once the link is down. Keeping the old one lets the tooltip
    // still say which link was lost.
    if (l.up && !l.target.isEmpty())
        linkTarget = l.target;
}

QString ControllerBarState::label(const Controller &c)
{
    // The name comes from a file edited by hand: one line, whatever it holds.
    const QString name = aussenText(c.name);
    const QString key = aussenText(c.serialKey);
    QString wer = key.isEmpty() ? aussenText(c.linkTarget) : key;
    if (wer.isEmpty() && name.isEmpty())
        return QStringLiteral("Controller %1").arg(c.number);
    if (name.isEmpty())
        return wer;
    if (wer.isEmpty())
        return name;
    return name + QStringLiteral(" · ") + wer;
}

QString ControllerBarState::ageText(qint64 ms)
{
    // The unit changes at 120 rather than 60, so short ages keep their detail: 119 s reads "119
    // s", 120 s "2 min", 7199 s "119 min" and 7200 s "2 h". Divisions round down.
    const qint64 s = qMax<qint64>(0, ms) / 1000;
    if (s < 120)
        return QStringLiteral("%1 s").arg(s);
    if (s < 120 * 60)
        return QStringLiteral("%1 min").arg(s / 60);
    return QStringLiteral("%1 h").arg(s / 3600);
}

namespace {

QString alarmText(int active, int unacknowledged)
{
    QString t = QStringLiteral("ALARMS %1").arg(active);
    if (unacknowledged > 0)
        t += QStringLiteral(" (%1 NEW)").arg(unacknowledged);
    return t;
}

} // namespace

ControllerBarState::Entry ControllerBarState::entry(const Controller &c, qint64 nowMs) const
{
    Entry e;
    e.label = label(c);
    // An alarm that has cleared but is not acknowledged still counts, so the text can read "ALARMS
    // 0 (1 NEW)".
    const bool alarms = c.activeAlarms > 0 || c.unacknowledgedAlarms > 0;
    const QString target = c.linkTarget.isEmpty() ? QStringLiteral("Link") : QStringLiteral("Link to ") + aussenText(c.linkTarget);
    QStringList tip{e.label};

    if (c.link != Link::Up) {
        // A link closed by the user shares state and text with one never opened; only the tooltip
        // tells them apart.
        const bool lost = c.link == Link::Down && !c.downByUser;
        e.state = lost ? State::Lost : State::NotConnected;
        e.role = lost ? Role::Lost : Role::Quiet;
        e.text = lost ? QStringLiteral("LINK LOST") : QStringLiteral("NOT CONNECTED");
        if (alarms)
            e.text += QStringLiteral(" · ") + alarmText(c.activeAlarms, c.unacknowledgedAlarms);
        if (lost)
            tip << target + QStringLiteral(" lost")
                       + (c.linkSinceMs >= 0 ? QStringLiteral(" ") + ageText(nowMs - c.linkSinceMs) + QStringLiteral(" ago") : QString());
        else
            tip << target + (c.link == Link::Never ? QStringLiteral(" not opened yet") : QStringLiteral(" closed"));
    } else {
        // Silence counts from the newest value, or from the link's coming up before the first.
        const qint64 seit = qMax(c.lastValueMs, c.linkSinceMs);
        // With a limit of 60 s, 60000 ms of silence is still fresh and 60001 ms is stale. If
        // neither time is known, seit is negative and nothing is stale. The cast comes before the
        // multiplication so that a large limit cannot overflow int.
        const bool stale = m_staleSeconds > 0 && seit >= 0 && nowMs - seit > qint64(m_staleSeconds) * 1000;
        tip << target + QStringLiteral(" up");
        if (c.lastValueMs >= 0)
            tip << QStringLiteral("Last value ") + ageText(nowMs - c.lastValueMs) + QStringLiteral(" ago");
        else
            tip << QStringLiteral("No value yet");
        if (alarms) {
            e.state = State::Alarms;
            e.role = c.unacknowledgedAlarms > 0 ? Role::AlarmNew : Role::Alarm;
            e.text = alarmText(c.activeAlarms, c.unacknowledgedAlarms);
        } else if (stale) {
            e.state = State::Stale;
            e.role = Role::Warning;
            e.text = QStringLiteral("NO DATA ") + ageText(nowMs - seit);
        } else {
            e.state = State::Connected;
            e.role = Role::Good;
            e.text = QStringLiteral("CONNECTED");
        }
    }
    // Stands after both link branches, so the tooltip counts the alarms whether the link is up or
    // down.
    if (alarms) {
        QString a = c.activeAlarms == 1 ? QStringLiteral("1 active alarm") : QStringLiteral("%1 active alarms").arg(c.activeAlarms);
        if (c.unacknowledgedAlarms > 0)
            a += QStringLiteral(", %1 not acknowledged").arg(c.unacknowledgedAlarms);
        tip << a;
    }
    e.toolTip = tip.join(QLatin1Char('\n'));
    return e;
}

QList<ControllerBarState::Entry> ControllerBarState::entries(qint64 nowMs) const
{
    QList<Entry> l;
    l.reserve(controllers.size());
    for (const Controller &c : controllers)
        l << entry(c, nowMs);
    return l;
}

} // namespace velquor
