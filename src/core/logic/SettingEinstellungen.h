#pragma once
// The section [SETTING] of "VisuSetup.ini": the controller link (interface, address, port,
// protocol), the ONLINE field's probe target and the automatic reconnect. The one place that
// reads and writes its keys.

#include <QString>

namespace velquor {

class IniDatei;

struct SettingEinstellungen {
    QString schnittstelle; // PORT; empty: no interface selected (then not written)
    QString ipAdresse = QStringLiteral("192.168.178.000"); // EthernetIPAddress
    int port = 5000;                                       // EthernetPort
    QString subnet = QStringLiteral("255.255.255.000");    // EthernetSubnet, read only
    bool tcp = true;  // Protokoll "TCP"
    bool udp = false; // Protokoll "UDP"
    QString internetHost; // InternetHost, read only; empty: the ONLINE field is never probed
    int internetPort = 443; // InternetPort, read only
    bool autoReconnect = false; // AutoReconnect

    // Every key with its default where it is missing or does not convert.
    static SettingEinstellungen lese(const IniDatei &ini);
    // What the controller window edits: PORT (when an interface is selected), EthernetIPAddress,
    // EthernetPort, Protokoll ("TCP" when tcp, "UDP" when udp, not touched when neither) and
    // AutoReconnect (only once chosen, so a file that never had it stays as it was). Every other
    // key of the file stays.
    void schreibe(IniDatei &ini) const;
    // The interface alone, as the end of the run saves it.
    static void schreibeSchnittstelle(IniDatei &ini, const QString &schnittstelle);
};

} // namespace velquor
