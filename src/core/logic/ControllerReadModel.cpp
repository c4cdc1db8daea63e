/*
 * Keeps the latest state of one controller, written through the Sink calls and read through const
 * getters. value() and event() drop what does not carry the key set by setController(), then
 * update the tables, the link or the identity. channel() and device() join the stored numbers with
 * the channel model's names at the moment of reading. The tables are indexed directly, so
 * inTable() has to come before each access.
 */
#include "core/logic/ControllerReadModel.h"

namespace velquor {

void ControllerReadModel::setController(const QString &key)
{
    if (key == m_key)
        return;
    if (!m_key.isEmpty())
        empty();
    m_key = key;
}

void ControllerReadModel::empty()
{
    m_identity = {};
    m_last = {};
    m_alarm = {};
    m_lastMs = -1;
}

void ControllerReadModel::value(const ValueEvent &e)
{
    const Messwert &m = e.value;
    if (e.controller != m_key || !m.fuerAussen() || !inTable(m.owd, m.spalte))
        return;
    // The main value and channel 1 overwrite each other in column 1, so the channel is stored with
    // the value; channel() needs it to look up the matching name and decimals. A value refused
    // above leaves m_lastMs alone as well.
    m_last[m.owd][m.spalte] = Last{true, m.kanal, m.wert, m.rohwert(), m.zeitMs};
    m_lastMs = m.zeitMs;
}

void ControllerReadModel::event(const ControllerEvent &e)
{
    if (e.controller != m_key)
        return;
    using Kind = ControllerEvent::Kind;
    switch (e.kind) {
    case Kind::LinkUp:
        m_link = Link{true, e.timeMs, false, e.text};
        break;
    case Kind::LinkDown:
        // Only the link is replaced. Last values and alarm marks stay readable while it is down.
        m_link = Link{false, e.timeMs, e.byUser, QString()};
        break;
    case Kind::Identity:
        switch (e.field) {
        case IdentityField::Hardware: m_identity.hardware = e.text; break;
        case IdentityField::Firmware: m_identity.firmware = e.text; break;
        case IdentityField::SerialNumber: m_identity.serialNumber = e.text; break;
        case IdentityField::ArticleNumber: m_identity.articleNumber = e.text; break;
        case IdentityField::Key: break; // the owner names the controller (setController)
        }
        break;
    case Kind::AlarmRaised:
    case Kind::AlarmCleared:
        if (inTable(e.owd, e.column))
            m_alarm[e.owd][e.column] = e.kind == Kind::AlarmRaised;
        break;
    // An acknowledgement does not clear the mark: m_alarm stays set until AlarmCleared arrives or
    // the picture is emptied.
    case Kind::DeviceList:
    case Kind::AlarmAcknowledged:
    case Kind::CalibrationChanged:
        break;
    }
}

const ControllerReadModel::Last &ControllerReadModel::last(int owd, int column) const
{
    // One shared empty value, so a reference can be returned in either case. A reference into the
    // table shows later values too; copy it to keep a reading.
    static const Last none;
    return inTable(owd, column) ? m_last[owd][column] : none;
}

int ControllerReadModel::historyChannel(int owd, int column) const
{
    const Last &l = last(owd, column);
    return l.present ? l.channel : column;
}

std::optional<double> ControllerReadModel::raw(int owd, int column) const
{
    // No value gives nullopt, which keeps it apart from a measured 0.
    const Last &l = last(owd, column);
    return l.present ? std::optional<double>(l.raw) : std::nullopt;
}

bool ControllerReadModel::alarm(int owd, int column) const
{
    return inTable(owd, column) && m_alarm[owd][column];
}

ControllerReadModel::Channel ControllerReadModel::channel(int owd, int column) const
{
    // Caption, kind and description are filled even without a value, using the column as the
    // channel. Number, text, raw and time then keep their empty defaults.
    Channel c;
    c.column = column;
    c.channel = historyChannel(owd, column);
    c.caption = m_model.beschriftung(owd, c.channel);
    c.kind = m_model.art(owd, c.channel);
    c.description = m_model.beschreibung(owd, c.channel);
    c.alarm = alarm(owd, column);
    const Last &l = last(owd, column);
    if (l.present) {
        c.number = m_model.wertZahl(owd, c.channel, l.value);
        c.text = m_model.wertText(owd, c.channel, l.value);
        c.raw = l.raw;
        c.timeMs = l.timeMs;
    }
    return c;
}

ControllerReadModel::Device ControllerReadModel::device(int owd) const
{
    return Device{m_model.geraetName(owd), m_model.modell(owd), stale(owd)};
}

} // namespace velquor
