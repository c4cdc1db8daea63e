#pragma once
// The controllers the program watches, from "VisuSetup.ini": the first is [SETTING] as ever,
// further ones are the sections [Controller2] ... [Controller16], each with the link keys of
// [SETTING] (PORT, EthernetIPAddress, EthernetPort, Protokoll) and optionally Name (a label
// for the lists) and PassThroughPort (a pass-through server for the configuration tool to that
// controller on 127.0.0.1; none unless set, the first keeps its own). A section that names the
// link of an earlier controller, or the pass-through port of an earlier one, is refused with a
// clear reason and left out, so no controller is recorded twice.

#include "core/logic/SettingEinstellungen.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velquor {

class IniDatei;

struct WeitererController {
    // The keys with their defaults are declared in tabelle().
    QString schnittstelle; // PORT: "ETHERNET" or a COM name; empty: no link
    QString ipAdresse;     // EthernetIPAddress
    int port;              // EthernetPort
    bool tcp;              // Protokoll "TCP"
    bool udp;              // Protokoll "UDP"
    QString name;          // Name; empty: the lists show the serial number
    int passThroughPort;   // PassThroughPort; 0: none

    WeitererController() { tabelle().setzeVorgaben(*this); }
    // A [ControllerN] section's keys (declared for [Controller2]; inSektion for the others).
    static const Einstellungstabelle<WeitererController> &tabelle();
};

struct ControllerEintrag {
    int nummer = 1;  // 1: [SETTING]; 2..16: [ControllerN]
    QString sektion; // "SETTING", "Controller2", ...
    QString name;
    SettingEinstellungen link; // the link keys (the others of [SETTING] only for the first)
    int passThroughPort = 0;   // 0: none (the first controller's server is the program's own)

    bool ethernet() const { return link.schnittstelle.contains(QLatin1String("ETHERNET")); }
    // The link as a user reads it: "192.168.1.5:5000" or "COM3".
    QString linkText() const;
    // The same link: the same address and port over Ethernet, or the same COM port.
    bool gleicherLink(const ControllerEintrag &o) const;
};

struct ControllerListe {
    static constexpr int MaxController = 16;

    QList<ControllerEintrag> eintraege; // the first always; then by number
    QStringList abgelehnt;              // why a section was left out, one line each

    // erstePassThrough: the first controller's pass-through port (the program's own server).
    static ControllerListe lese(const IniDatei &ini, int erstePassThrough = 4999);
    // The section's name of controller n (2..16).
    static QString sektionName(int n) { return QStringLiteral("Controller") + QString::number(n); }
};

} // namespace velquor
