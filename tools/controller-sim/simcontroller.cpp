#include "simcontroller.h"

#include <cmath>
#include <numbers>

SimController::SimController(SimScenario scenario, quint64 seed)
    : m_scenario(std::move(scenario)), m_rng(seed), m_contno(m_scenario.contno)
{
    m_state.resize(m_scenario.devices.size());
    for (int i = 0; i < m_scenario.devices.size(); ++i) {
        for (int k = 0; k < 8; ++k) {
            const auto &g = m_scenario.devices[i].channels[k];
            if (!g)
                continue;
            ChannelState &c = m_state[i].channels[k];
            switch (g->kind) {
            case SimGenerator::Walk: c.value = g->params[0]; break;
            case SimGenerator::Bits: c.bits = int(g->params[0]); break;
            case SimGenerator::Supply: c.value = g->params[0]; break;
            default: break;
            }
        }
    }
}

bool SimController::sentTimes100(int deviceClass, int channel)
{
    if (deviceClass >= 1000 && deviceClass <= 1999)
        return true;
    if (deviceClass >= 2000 && deviceClass <= 2999)
        return channel >= 1 && channel <= 5;
    if (deviceClass >= 3100 && deviceClass <= 3399)
        return channel >= 1 && channel <= 4;
    return false;
}

QString SimController::encode(double value, int deviceClass, int channel)
{
    const double raw = sentTimes100(deviceClass, channel) ? value * 100.0 : value;
    return QString::number(std::llround(raw));
}

QByteArray SimController::frame(const QStringList &lines)
{
    QByteArray out;
    for (const QString &l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

double SimController::channelValue(int device, int channel) const
{
    for (const SimEpisode &e : m_scenario.devices[device].episodes)
        if (e.channel == channel && m_time >= e.from && m_time < e.from + e.length)
            return e.value;
    const SimGenerator &g = *m_scenario.devices[device].channels[channel - 1];
    const ChannelState &c = m_state[device].channels[channel - 1];
    const auto &p = g.params;
    switch (g.kind) {
    case SimGenerator::Const: return p[0];
    case SimGenerator::Sine: return p[0] + p[1] * std::sin(2 * std::numbers::pi * m_time / p[2]);
    case SimGenerator::Ramp: return p[0] + (p[1] - p[0]) * std::fmod(m_time, p[2]) / p[2];
    case SimGenerator::Walk:
    case SimGenerator::Supply: return c.value;
    case SimGenerator::Bits: return c.bits;
    }
    return 0;
}

void SimController::step()
{
    for (int i = 0; i < m_scenario.devices.size(); ++i) {
        const SimDevice &d = m_scenario.devices[i];
        DeviceState &s = m_state[i];
        if (s.silentBursts > 0)
            --s.silentBursts;
        else
            s.powerOn = false; // the power-on value went out with the previous burst
        if (m_powerLoss && s.silentBursts == 0 && d.powerLossChance > 0 && m_rng.generateDouble() < d.powerLossChance) {
            s.silentBursts = d.powerLossBursts;
            s.powerOn = true;
        }
        if (s.silentBursts == 0 && d.skipChance > 0 && m_rng.generateDouble() < d.skipChance)
            s.silentBursts = d.skipBursts;
        for (int k = 0; k < 8; ++k) {
            if (!d.channels[k])
                continue;
            const auto &p = d.channels[k]->params;
            ChannelState &c = s.channels[k];
            switch (d.channels[k]->kind) {
            case SimGenerator::Walk:
                c.value = qBound(p[2], c.value + p[1] * (2 * m_rng.generateDouble() - 1), p[3]);
                break;
            case SimGenerator::Bits:
                for (int b = 0; b < 8; ++b)
                    if ((int(p[2]) & (1 << b)) && m_rng.generateDouble() < p[1])
                        c.bits ^= 1 << b;
                break;
            case SimGenerator::Supply:
                c.value = m_rng.generateDouble() < p[2] ? p[1] : p[0];
                break;
            default:
                break;
            }
        }
    }
}

QStringList SimController::currentValues() const
{
    QStringList lines;
    const QString p = prefix();
    for (int i = 0; i < m_scenario.devices.size(); ++i) {
        const SimDevice &d = m_scenario.devices[i];
        if (m_state[i].silentBursts > 0)
            continue;
        // A sensor back from a power loss reports its power-on register once.
        const auto wert = [&](int k) { return m_state[i].powerOn ? 85.0 : channelValue(i, k); };
        // The main value is the main channel's value as the controller sends it.
        if (d.mainChannel > 0)
            lines << QStringLiteral("%1_OWD%2|%3").arg(p).arg(d.owd)
                         .arg(encode(wert(d.mainChannel), d.deviceClass, d.mainChannel));
        for (int k = 1; k <= 8; ++k)
            if (d.channels[k - 1])
                lines << QStringLiteral("%1_OWD%2_%3|%4").arg(p).arg(d.owd).arg(k)
                             .arg(encode(wert(k), d.deviceClass, k));
    }
    return lines;
}

QStringList SimController::nextBurst(double seconds)
{
    m_time += seconds;
    step();
    QStringList lines = currentValues();
    // Now and then a diagnostic line that mentions a device but carries no value.
    if (++m_bursts % 3 == 0) {
        const SimDevice &d = m_scenario.devices[m_bursts / 3 % m_scenario.devices.size()];
        lines.insert(lines.size() / 2, QStringLiteral("DBG _OWD%1 watchdog %2").arg(d.owd).arg(m_bursts % 100));
    }
    return lines;
}

QStringList SimController::handleCommand(const QString &command)
{
    const QString cmd = command.trimmed().toLower();
    const QString p = prefix();
    if (cmd.isEmpty())
        return {};

    if (cmd == QLatin1String("get,sys,info")) {
        return {p + QStringLiteral("_VISU|1"),
                p + QStringLiteral("_CONTNO|%1").arg(m_contno, 3, 10, QLatin1Char('0')),
                p + QStringLiteral("_HW|HW 2.10"),
                p + QStringLiteral("_FW|FW 4.03.117"),
                p + QStringLiteral("_SERNO|") + m_scenario.serial,
                p + QStringLiteral("_ARTNO|SIM-4100")};
    }

    if (cmd == QLatin1String("get,owb,listall2")) {
        QStringList lines;
        int index = 0;
        for (const SimDevice &d : std::as_const(m_scenario.devices)) {
            ++index;
            QString line = QStringLiteral("LST2|%1|%2|%3|%4|%5|")
                               .arg(index, 2, 10, QLatin1Char('0'))
                               .arg(QStringLiteral("_OWD%1").arg(d.owd), -6)
                               .arg(d.rom)
                               .arg(d.name, -20)
                               .arg(d.deviceClass);
            // Every other entry carries a trailing status field.
            if (index % 2 == 0)
                line += QStringLiteral("OK|");
            lines << line;
        }
        // Every second listing also names an entry that was removed from the bus.
        if (++m_listRequests % 2 == 0)
            lines << QStringLiteral("DLST|%1|_OWD30|0000000000000000|")
                         .arg(index + 1, 2, 10, QLatin1Char('0'));
        return lines;
    }

    if (cmd == QLatin1String("get,sys,data"))
        return currentValues();

    if (cmd.startsWith(QLatin1String("set,sys,contno,"))) {
        bool ok = false;
        const int n = cmd.mid(15).toInt(&ok);
        if (!ok || n < 0 || n > 999)
            return {QStringLiteral("ERR CONTROLLER NUMBER 0..999")};
        m_contno = n;
        return {QStringLiteral("%1_CONTNO|%2").arg(n).arg(n, 3, 10, QLatin1Char('0'))};
    }

    return {QStringLiteral("ERR UNKNOWN COMMAND")};
}
