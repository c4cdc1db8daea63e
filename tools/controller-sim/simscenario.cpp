#include "simscenario.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace {

struct Failure
{
    int line;
    QString reason;
};

bool printableAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == u'|')
            return false;
    return true;
}

double number(const QString &text, int line)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw Failure{line, QStringLiteral("'%1' is not a number").arg(text)};
    return v;
}

int integer(const QString &text, int line, int min, int max, const QString &what)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        throw Failure{line, QStringLiteral("%1 must be a whole number %2..%3, got '%4'")
                                .arg(what).arg(min).arg(max).arg(text)};
    return v;
}

void requireChance(double p, int line)
{
    if (p < 0.0 || p > 1.0)
        throw Failure{line, QStringLiteral("a chance must lie between 0 and 1")};
}

SimGenerator generator(const QString &text, int line)
{
    // count: the parameters; optional: how many of the last ones may be left out.
    static const struct { const char *name; SimGenerator::Kind kind; int count; int optional; const char *usage; } kinds[] = {
        {"const", SimGenerator::Const, 1, 0, "const VALUE"},
        {"sine", SimGenerator::Sine, 3, 0, "sine MID AMPLITUDE PERIOD"},
        {"ramp", SimGenerator::Ramp, 3, 0, "ramp FROM TO PERIOD"},
        {"walk", SimGenerator::Walk, 4, 0, "walk START STEP MIN MAX"},
        {"bits", SimGenerator::Bits, 3, 1, "bits START FLIP_CHANCE [MASK]"},
        {"supply", SimGenerator::Supply, 3, 0, "supply OK FAULT FAULT_CHANCE"},
    };
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QString name = words.value(0).toLower();
    for (const auto &k : kinds) {
        if (name != QLatin1String(k.name))
            continue;
        if (words.size() - 1 > k.count || words.size() - 1 < k.count - k.optional)
            throw Failure{line, QStringLiteral("expected '%1'").arg(QLatin1String(k.usage))};
        SimGenerator g;
        g.kind = k.kind;
        for (int i = 1; i < words.size(); ++i)
            g.params << number(words[i], line);
        const auto &p = g.params;
        switch (g.kind) {
        case SimGenerator::Sine:
        case SimGenerator::Ramp:
            if (p[2] <= 0)
                throw Failure{line, QStringLiteral("the period must be greater than 0")};
            break;
        case SimGenerator::Walk:
            if (p[1] < 0 || p[2] > p[3] || p[0] < p[2] || p[0] > p[3])
                throw Failure{line, QStringLiteral("walk needs STEP >= 0 and MIN <= START <= MAX")};
            break;
        case SimGenerator::Bits:
            if (p[0] != std::floor(p[0]) || p[0] < 0 || p[0] > 255)
                throw Failure{line, QStringLiteral("bits START must be a whole number 0..255")};
            requireChance(p[1], line);
            if (p.size() < 3)
                g.params << 255;
            else if (p[2] != std::floor(p[2]) || p[2] < 0 || p[2] > 255)
                throw Failure{line, QStringLiteral("bits MASK must be a whole number 0..255")};
            break;
        case SimGenerator::Supply:
            requireChance(p[2], line);
            break;
        case SimGenerator::Const:
            break;
        }
        return g;
    }
    throw Failure{line, QStringLiteral("unknown generator '%1' (const, sine, ramp, walk, bits, supply)")
                            .arg(words.value(0))};
}

QString defaultRom(int owd, int deviceClass)
{
    static const char *families[] = {"20", "28", "26", "1D", "29", "26", "3A", "20", "20", "20"};
    const int family = qBound(0, deviceClass / 1000, 9);
    const uint serial = (uint(owd) * 0x9E3779u + uint(deviceClass)) & 0xFFFFFFu;
    return QLatin1String(families[family]) + QStringLiteral("%1").arg(serial, 6, 16, QLatin1Char('0')).toUpper();
}

SimScenario parseOrThrow(const QString &text)
{
    static const QRegularExpression owdHeader(QStringLiteral("^\\[\\s*OWD\\s*(\\S+)\\s*\\]$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression channelKey(QStringLiteral("^ch([1-8])$"));

    SimScenario s;
    enum { None, Controller, Device } section = None;
    QList<int> headerLines;   // line of each device's section header
    bool sawController = false;

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int ln = i + 1;
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';'))
            continue;

        if (line.startsWith(u'[')) {
            if (line.compare(QLatin1String("[controller]"), Qt::CaseInsensitive) == 0) {
                if (sawController)
                    throw Failure{ln, QStringLiteral("second [controller] section")};
                sawController = true;
                section = Controller;
                continue;
            }
            const auto m = owdHeader.match(line);
            if (!m.hasMatch())
                throw Failure{ln, QStringLiteral("expected [controller] or [OWD n], got '%1'").arg(line)};
            SimDevice d;
            d.owd = integer(m.captured(1), ln, 1, 30, QStringLiteral("the OWD number"));
            for (const SimDevice &other : std::as_const(s.devices))
                if (other.owd == d.owd)
                    throw Failure{ln, QStringLiteral("OWD %1 is listed twice").arg(d.owd)};
            d.name = QStringLiteral("OWD %1").arg(d.owd);
            s.devices << d;
            headerLines << ln;
            section = Device;
            continue;
        }

        const int eq = line.indexOf(u'=');
        if (eq < 0)
            throw Failure{ln, QStringLiteral("expected 'key = value', got '%1'").arg(line)};
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();

        if (section == Controller) {
            if (key == QLatin1String("contno")) {
                s.contno = integer(value, ln, 0, 999, QStringLiteral("contno"));
            } else if (key == QLatin1String("serial")) {
                if (value.isEmpty() || value.size() > 20 || !printableAscii(value))
                    throw Failure{ln, QStringLiteral("serial must be 1..20 printable ASCII characters without '|'")};
                s.serial = value;
            } else {
                throw Failure{ln, QStringLiteral("unknown key '%1' in [controller] (contno, serial)").arg(key)};
            }
            continue;
        }
        if (section != Device)
            throw Failure{ln, QStringLiteral("'%1' outside a section; start with [OWD n]").arg(key)};

        SimDevice &d = s.devices.last();
        if (const auto m = channelKey.match(key); m.hasMatch()) {
            const int k = m.captured(1).toInt();
            if (d.channels[k - 1])
                throw Failure{ln, QStringLiteral("channel %1 is given twice").arg(k)};
            d.channels[k - 1] = generator(value, ln);
        } else if (key == QLatin1String("name")) {
            if (value.isEmpty() || value.size() > 20 || !printableAscii(value))
                throw Failure{ln, QStringLiteral("name must be 1..20 printable ASCII characters without '|'")};
            d.name = value;
        } else if (key == QLatin1String("class")) {
            d.deviceClass = integer(value, ln, 1, 9999, QStringLiteral("class"));
        } else if (key == QLatin1String("rom")) {
            static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,16}$"));
            if (!hex.match(value).hasMatch())
                throw Failure{ln, QStringLiteral("rom must be 1..16 hex digits")};
            d.rom = value.toUpper();
        } else if (key == QLatin1String("main")) {
            d.mainChannel = integer(value, ln, 0, 8, QStringLiteral("main"));
        } else if (key == QLatin1String("skip")) {
            const QStringList w = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (w.isEmpty() || w.size() > 2)
                throw Failure{ln, QStringLiteral("expected 'skip = CHANCE [BURSTS]'")};
            d.skipChance = number(w[0], ln);
            requireChance(d.skipChance, ln);
            if (w.size() == 2)
                d.skipBursts = integer(w[1], ln, 1, 1000, QStringLiteral("skip bursts"));
        } else if (key == QLatin1String("powerloss")) {
            const QStringList w = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (w.size() != 2)
                throw Failure{ln, QStringLiteral("expected 'powerloss = CHANCE BURSTS'")};
            d.powerLossChance = number(w[0], ln);
            requireChance(d.powerLossChance, ln);
            d.powerLossBursts = integer(w[1], ln, 1, 100000, QStringLiteral("powerloss bursts"));
        } else if (key == QLatin1String("episode")) {
            const QStringList w = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (w.size() != 4)
                throw Failure{ln, QStringLiteral("expected 'episode = CHANNEL AT_S FOR_S VALUE'")};
            SimEpisode e;
            e.channel = integer(w[0], ln, 1, 8, QStringLiteral("episode channel"));
            e.from = number(w[1], ln);
            e.length = number(w[2], ln);
            e.value = number(w[3], ln);
            if (e.from < 0 || e.length <= 0)
                throw Failure{ln, QStringLiteral("an episode needs AT_S >= 0 and FOR_S > 0")};
            d.episodes << e;
        } else {
            throw Failure{ln, QStringLiteral("unknown key '%1' (name, class, rom, main, skip, powerloss, episode, ch1..ch8)").arg(key)};
        }
    }

    if (s.devices.isEmpty())
        throw Failure{0, QStringLiteral("no devices; add an [OWD n] section")};
    for (int i = 0; i < s.devices.size(); ++i) {
        SimDevice &d = s.devices[i];
        const int ln = headerLines[i];
        if (d.deviceClass == 0)
            throw Failure{ln, QStringLiteral("OWD %1 has no class").arg(d.owd)};
        int lowest = 0;
        for (int k = 8; k >= 1; --k)
            if (d.channels[k - 1])
                lowest = k;
        if (lowest == 0)
            throw Failure{ln, QStringLiteral("OWD %1 has no channel; add ch1 = ...").arg(d.owd)};
        if (d.mainChannel < 0)
            d.mainChannel = lowest;
        else if (d.mainChannel > 0 && !d.channels[d.mainChannel - 1])
            throw Failure{ln, QStringLiteral("OWD %1: main channel %2 has no generator").arg(d.owd).arg(d.mainChannel)};
        for (const SimEpisode &e : std::as_const(d.episodes))
            if (!d.channels[e.channel - 1])
                throw Failure{ln, QStringLiteral("OWD %1: episode channel %2 has no generator").arg(d.owd).arg(e.channel)};
        if (d.rom.isEmpty())
            d.rom = defaultRom(d.owd, d.deviceClass);
    }
    return s;
}

} // namespace

std::optional<SimScenario> SimScenario::parse(const QString &text, QString *error, const QString &where)
{
    try {
        return parseOrThrow(text);
    } catch (const Failure &f) {
        if (error)
            *error = f.line > 0 ? QStringLiteral("%1:%2: %3").arg(where).arg(f.line).arg(f.reason)
                                : QStringLiteral("%1: %2").arg(where, f.reason);
        return std::nullopt;
    }
}

std::optional<SimScenario> SimScenario::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return parse(QString::fromUtf8(file.readAll()), error, path);
}

bool SimScenario::setSerial(const QString &value, QString *error)
{
    if (value.isEmpty() || value.size() > 20 || !printableAscii(value)) {
        if (error)
            *error = QStringLiteral("serial number must be 1..20 printable ASCII characters without '|', got '%1'").arg(value);
        return false;
    }
    serial = value;
    return true;
}

bool SimScenario::prefixNames(const QString &prefix, QString *error)
{
    if (prefix.isEmpty() || prefix.size() > 19 || !printableAscii(prefix)) {
        if (error)
            *error = QStringLiteral("name prefix must be 1..19 printable ASCII characters without '|', got '%1'").arg(prefix);
        return false;
    }
    for (SimDevice &d : devices)
        d.name = (prefix + u' ' + d.name).left(20).trimmed();
    return true;
}
