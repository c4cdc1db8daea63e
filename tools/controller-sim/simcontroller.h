#pragma once

#include "simscenario.h"

#include <QRandomGenerator64>
#include <QStringList>

// The controller as seen from the line protocol: answers commands and produces
// value bursts. No I/O here; lines are returned without their line ends.
class SimController
{
public:
    SimController(SimScenario scenario, quint64 seed);

    // Reply lines for one command line (without its line end); empty when the
    // command needs no answer.
    QStringList handleCommand(const QString &command);

    // Advances the simulated time by `seconds`, steps every generator and
    // returns the burst the controller sends on its own.
    QStringList nextBurst(double seconds);
    // Lets the devices with a power-loss entry lose power now and then (off by default, so
    // seeded runs stay as they were).
    void setPowerLoss(bool on) { m_powerLoss = on; }

    // The current values of every device that is answering, without advancing.
    QStringList currentValues() const;

    int controllerNumber() const { return m_contno; }

    // Whether the controller sends channel `channel` (0 = main value) of this
    // device class multiplied by 100.
    static bool sentTimes100(int deviceClass, int channel);
    static QString encode(double value, int deviceClass, int channel);

    // Joins lines into one block, each ending with CR LF.
    static QByteArray frame(const QStringList &lines);

private:
    struct ChannelState
    {
        double value = 0;
        int bits = 0;
    };
    struct DeviceState
    {
        ChannelState channels[8];
        int silentBursts = 0;
        bool powerOn = false; // back from a power loss: the next burst reports 85
    };

    double channelValue(int device, int channel) const;
    void step();
    QString prefix() const { return QString::number(m_contno); }

    SimScenario m_scenario;
    QList<DeviceState> m_state;
    QRandomGenerator64 m_rng;
    double m_time = 0;
    int m_contno;
    int m_bursts = 0;
    int m_listRequests = 0;
    bool m_powerLoss = false;
};
