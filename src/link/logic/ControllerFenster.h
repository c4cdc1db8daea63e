#pragma once
// Rules of the controller window that need no display: the IP edit filter, the interface list
// built by REFRESH, and the link settings in the section SETTING of "VisuSetup.ini".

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

// The link settings the controller window writes when it closes (the main window reads them at
// start together with EthernetSubnet, see VisuSetup).
struct ControllerEinstellungen {
    QString schnittstelle; // PORT; empty: no interface selected (then not written)
    QString ipAdresse = QStringLiteral("192.168.178.000");
    int port = 5000;
    bool tcp = true;
    bool udp = false;
    bool autoReconnect = false; // AutoReconnect

    // Writes PORT (when an interface is selected), EthernetIPAddress, EthernetPort and Protokoll
    // ("TCP" when tcp, "UDP" when udp, not touched when neither) and AutoReconnect.
    void schreibe(IniDatei &ini) const;
};

enum class SpeicherErgebnis { OrdnerFehlt, Gespeichert, Fehlgeschlagen };

// Saves the settings into pfadDateienIntern + "VisuSetup.ini", keeping every other key. When that
// file does not exist yet, it starts from the copy shipped in pfadExe + "Dateien/", so the shipped
// keys stay visible once the folder's own file takes over. A file that exists but cannot be read
// is never replaced. Both folders carry a trailing separator. A missing folder writes nothing.
SpeicherErgebnis speichereControllerEinstellungen(const QString &pfadDateienIntern, const QString &pfadExe,
                                                  const ControllerEinstellungen &einstellungen);

} // namespace velquor
