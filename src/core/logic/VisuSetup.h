#pragma once
// The main window's settings file "VisuSetup.ini": where it is read from, what it holds, and the
// end-of-run save. Read from the program's data folder when it exists there, otherwise from the
// copy shipped beside the program; always written to the data folder.

#include "core/logic/IniDatei.h"
#include "core/logic/SettingEinstellungen.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QString>
#include <functional>
#include <optional>

namespace velquor {

struct VisuSetup {
    // PrgFenster
    int left = 0, top = 0, width = 0, height = 0;
    bool maximized = false;
    double FaktorX = 1.0, FaktorY = 1.0;
    std::optional<double> AktiviertX, AktiviertY; // empty: use the dashboard area's size
    // Hintergrundfarbe, kept as read and written back unchanged
    QString Startfarbe = QStringLiteral("$60A643");
    QString Endfarbe = QStringLiteral("$60A643");
    SettingEinstellungen setting;

    bool geometrieAnwenden() const { return width > 0 && height > 0; }

    // "$RRGGBB" as an opaque ARGB colour; text that does not convert gives opaque white.
    static quint32 farbe(const QString &text);
    static QString dateiName() { return QStringLiteral("VisuSetup.ini"); }
    // The file to read: PfadDateienIntern's copy when it exists, else the shipped one.
    static QString lesePfad(const QString &pfadDateienIntern, const QString &pfadExe);
    // Reads the file; a missing or unreadable file leaves every setting at its default.
    static VisuSetup lese(const QString &pfad);
    static VisuSetup lese(const IniDatei &ini);

    // The sections this file may hold, each owned by the settings class of its subsystem.
    static const QStringList &sektionen();
    // Why the file in ini, read again while settings are in effect, may not take their place;
    // empty when it may. Damaged: a file that is there but cannot be read, binary content, none
    // of the sections above, or a number the settings in effect took from their file (inKraft,
    // IniDatei::geleseneZahlen() of that read) whose key is still there but no longer converts.
    // A key taken out reads as its default, and a number that never converted was one already.
    static QString beschaedigt(const IniDatei &ini, const QList<IniDatei::Zahl> &inKraft);
    // The keys of this file that hold a secret (section, key): [Alerts] NtfyToken and
    // SmtpPassword, [MQTT], [Web] and [Update] Password.
    static const QList<QPair<QString, QString>> &geheimeSchluessel();
    static bool haeltGeheimnis(const IniDatei &ini);
    // Saves ini (to its pfad()); a file that holds a secret becomes readable and writable by its
    // owner only (0600). Every writer of this file saves through here.
    static bool speichern(IniDatei &ini);
    // Writes one section's keys into the file at pfad through speichern, keeping everything else
    // in it. False when the file exists but cannot be read (it is not replaced by one that holds
    // only this section) or cannot be written.
    static bool speichernMit(const QString &pfad, const std::function<void(IniDatei &)> &schreibe);
    // Makes the file ini was read from its owner's alone when it holds a secret and others may
    // read it (a file written before, or by hand). False, with one line in the log, when its
    // rights cannot be changed (another user's file).
    static bool schuetzen(const IniDatei &ini);
};

// Changes one section of PfadDateienIntern's "VisuSetup.ini" and keeps every other key: starts
// from the file that is read (the shipped copy until the folder has its own), never replaces a
// file that exists but cannot be read, and writes the whole file at once.
enum class VisuSetupAenderung { OrdnerFehlt, Gespeichert, Fehlgeschlagen };
VisuSetupAenderung aendereVisuSetup(const QString &pfadDateienIntern, const QString &pfadExe,
                                    const std::function<void(IniDatei &)> &aenderung);

// What the end of the run writes.
struct VisuSetupSicherung {
    enum class Fensterzustand { Normal, Maximiert, Minimiert };
    Fensterzustand zustand = Fensterzustand::Normal;
    int left = 0, top = 0, width = 0, height = 0;
    double FaktorX = 1.0, FaktorY = 1.0, AktiviertX = 0.0, AktiviertY = 0.0;
    QString Startfarbe, Endfarbe;
    std::optional<QString> PORT; // written only when an interface is selected
};

// Writes the end-of-run keys into PfadDateienIntern's "VisuSetup.ini", keeping every other key
// of the file as it is now on disk (other windows write their own keys when they close). Does
// nothing and returns true when the folder does not exist; false when writing failed.
bool speichereVisuSetup(const QString &pfadDateienIntern, const QString &pfadExe,
                        const VisuSetupSicherung &s);

} // namespace velquor
