#pragma once
// Rules of the controller window that need no display: the IP edit filter, the interface list
// built by REFRESH, and the link settings in the section SETTING of "VisuSetup.ini".

#include "core/logic/SettingEinstellungen.h"

#include <QString>
#include <QStringList>

namespace velquor {

class IniDatei;

// A character the IP address edit keeps: an ASCII digit or a dot.
bool istIpZeichen(QChar c);
// Deletes the first character that is neither a digit nor a dot (only that one).
// Returns its index, or -1 when the text is clean.
qsizetype entferneErstesFremdzeichen(QString &text);

// The names among geraete that begin with filter (all of them when filter is empty), in order.
QStringList filtereGeraete(const QStringList &geraete, const QString &filter);

struct Schnittstellenliste {
    QStringList eintraege; // "ETHERNET", then the serial names
    bool gefunden = false; // the wanted name occurs somewhere in the list's text
    int auswahl = -1;      // the item equal to the wanted name, -1 when none is
};
Schnittstellenliste baueSchnittstellenliste(const QStringList &serielleNamen, const QString &gewuenscht);

// The link settings the controller window edits: the section [SETTING] of "VisuSetup.ini".
using ControllerEinstellungen = SettingEinstellungen;

enum class SpeicherErgebnis { OrdnerFehlt, Gespeichert, Fehlgeschlagen };

// Saves the settings into pfadDateienIntern + "VisuSetup.ini", keeping every other key. When that
// file does not exist yet, it starts from the copy shipped in pfadExe + "Dateien/", so the shipped
// keys stay visible once the folder's own file takes over. A file that exists but cannot be read
// is never replaced. Both folders carry a trailing separator. A missing folder writes nothing.
SpeicherErgebnis speichereControllerEinstellungen(const QString &pfadDateienIntern, const QString &pfadExe,
                                                  const ControllerEinstellungen &einstellungen);

} // namespace velquor
