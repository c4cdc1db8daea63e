#pragma once

#include <QList>
#include <QString>

#include <optional>

// The devices a simulated controller reports, read from a scenario file.
//
// Format (INI-like, one device per section, '#' or ';' start a comment):
//
//   [controller]                 optional
//   contno = 1                   controller number 0..999
//   serial = 98.76.54            serial number as sent (no '|')
//
//   [OWD 3]                      OWD number 1..30
//   name  = Living room          up to 20 printable ASCII characters, no '|'
//   class = 1050                 device class
//   rom   = 28FF4C1A             optional, hex; derived from class and OWD otherwise
//   main  = 1                    optional, channel whose value is sent as the main value
//                                (default: the lowest channel; 0 = no main value line)
//   skip  = 0.1 2                optional: chance per burst to go silent, and for how
//                                many bursts (default 1)
//   powerloss = 0.004 60         optional: chance per burst to lose power for that many
//                                bursts; back, it reports 85 once on every channel (the
//                                power-on value of 1-Wire temperature sensors)
//   episode = 2 60 90 76         optional, repeatable: channel 2 sends 76 from 60 s after the
//                                start for 90 s, then its generator again (an alarm of its own)
//   ch1   = sine 21.5 1.5 300    one generator per channel ch1..ch8:
//                                  const  VALUE
//                                  sine   MID AMPLITUDE PERIOD_S
//                                  ramp   FROM TO PERIOD_S       (saw tooth)
//                                  walk   START STEP MIN MAX     (random walk per burst)
//                                  bits   START FLIP_CHANCE [MASK]  (8 input bits, 0..255;
//                                         only the bits of MASK flip, default all)
//                                  supply OK FAULT FAULT_CHANCE  (OK value, now and then FAULT)
//
// Generator values are physical values (23.5 for 23.5 °C); the controller model
// turns them into the integers the controller sends for the device class.

struct SimGenerator
{
    enum Kind { Const, Sine, Ramp, Walk, Bits, Supply };
    Kind kind = Const;
    QList<double> params;   // in the order of the file
};

// A stretch of time in which one channel sends a fixed value instead of its generator's.
struct SimEpisode
{
    int channel = 1;
    double from = 0;     // seconds of simulated time
    double length = 0;   // seconds
    double value = 0;
};

struct SimDevice
{
    int owd = 0;
    QString name;
    int deviceClass = 0;
    QString rom;
    int mainChannel = -1;   // -1: lowest channel, 0: none
    double skipChance = 0.0;
    int skipBursts = 1;
    double powerLossChance = 0.0;
    int powerLossBursts = 1;
    std::optional<SimGenerator> channels[8];   // index 0 = channel 1
    QList<SimEpisode> episodes;
};

struct SimScenario
{
    int contno = 1;
    QString serial = QStringLiteral("98.76.54");
    QList<SimDevice> devices;   // in file order

    // Both return nothing and set *error to "<where>:<line>: <reason>" on failure.
    static std::optional<SimScenario> parse(const QString &text, QString *error,
                                            const QString &where = QStringLiteral("scenario"));
    static std::optional<SimScenario> load(const QString &path, QString *error);

    // Command-line overrides, so several simulators can share one scenario file. Both return
    // false and set *error when the text would not be valid in the file.
    bool setSerial(const QString &serial, QString *error);
    // Puts prefix and a space before every device's name, cut to the 20 characters a name has.
    bool prefixNames(const QString &prefix, QString *error);
};
