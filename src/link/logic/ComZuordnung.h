#pragma once
// Serial ports are offered as "COM" + number (1 to 99), the way the controller's users know them.
// Here every such name stands for a device path, kept in the section [SerialPorts] of
// "VisuSetup.ini" (for example COM3=/dev/ttyUSB0), so an adapter keeps its name across runs.
// A device the system reports without a name yet gets the lowest free number; the user may add
// any path by hand (a pty, a udev symlink). A name is offered while its path exists.

#include <QString>
#include <QStringList>

#include <map>

namespace velquor {

class IniDatei;

// The port number in an interface name: the two characters after "COM" (positions 4 and 5),
// read as an integer; 1 when they do not convert. "COM3" gives 3, "COM12" gives 12.
int comNummer(const QString &portname);

class ComZuordnung {
public:
    static constexpr int MaxNummer = 99;
    static QString sektion() { return QStringLiteral("SerialPorts"); }
    static QString name(int nummer) { return QStringLiteral("COM") + QString::number(nummer); }

    // Takes the entries of [SerialPorts]; keys that are no "COMn" with n in 1..99 and empty paths
    // are skipped (and left in the file as they are).
    void lese(const IniDatei &ini);
    // Writes every entry into [SerialPorts]; other keys of the file stay.
    void schreibe(IniDatei &ini) const;

    // Reads PfadDateienIntern's "VisuSetup.ini", or the shipped copy while that does not exist.
    static ComZuordnung lade(const QString &pfadDateienIntern, const QString &pfadExe);
    // Writes the entries into PfadDateienIntern's "VisuSetup.ini", keeping every other key as it
    // is on disk now. False when the folder is missing, the file exists but cannot be read, or
    // writing fails; the file on disk is then unchanged.
    bool speichere(const QString &pfadDateienIntern, const QString &pfadExe) const;

    // Device path of COM + nummer, empty when the name is not mapped.
    QString pfad(int nummer) const;
    void setze(int nummer, const QString &pfad);
    // The number under which the device is mapped, also through a symlink; 0 when it is not.
    int nummerVon(const QString &geraet) const;
    // Gives every device of the list without a name the lowest free number, in list order.
    // True when an entry was added. When all 99 names are taken, further devices get none.
    bool ergaenze(const QStringList &geraete);
    // Whether COM + nummer is mapped and its path exists now.
    bool existiert(int nummer) const;
    // "COMn" of every mapped path that exists now, in number order.
    QStringList vorhandeneNamen() const;

    const std::map<int, QString> &eintraege() const { return m_pfade; }

private:
    std::map<int, QString> m_pfade;
};

// REFRESH: reads the map, names the devices the system reports, saves the map when a name was
// added, and returns the names whose device exists now.
QStringList aktualisiereComNamen(ComZuordnung &zuordnung, const QString &pfadDateienIntern,
                                 const QString &pfadExe, const QStringList &systemGeraete);

} // namespace velquor
