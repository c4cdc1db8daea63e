#pragma once
// The section [SETTING] of "VisuSetup.ini": the controller link (interface, address, port,
// protocol), the ONLINE field's probe target and the automatic reconnect. The one place that
// reads and writes its keys.

#include "core/logic/Einstellungstabelle.h"

#include <QString>

namespace velquor {

// The key Protokoll: one text for the two flags tcp and udp of S ("TCP", "UDP", or anything else
// for neither; neither chosen writes nothing, so the file keeps what it had).
template <class S> typename Einstellungstabelle<S>::Eigen protokollSchluessel()
{
    return {
        [](S &s) {
            s.tcp = true;
            s.udp = false;
        },
        [](const IniDatei &ini, const QString &sektion, const QString &name, S &s) {
            const QString protokoll = ini.leseText(sektion, name, QStringLiteral("TCP"));
            s.tcp = protokoll == QLatin1String("TCP");
            s.udp = protokoll == QLatin1String("UDP");
        },
        [](IniDatei &ini, const QString &sektion, const QString &name, const S &s) {
            if (s.tcp)
                ini.schreibeText(sektion, name, QStringLiteral("TCP"));
            if (s.udp)
                ini.schreibeText(sektion, name, QStringLiteral("UDP"));
        },
    };
}

struct SettingEinstellungen {
    // The keys with their defaults are declared in tabelle().
    QString schnittstelle; // PORT; empty: no interface selected (then not written)
    QString ipAdresse;     // EthernetIPAddress
    int port;              // EthernetPort
    QString subnet;        // EthernetSubnet, read only
    bool tcp;              // Protokoll "TCP"
    bool udp;              // Protokoll "UDP"
    QString internetHost;  // InternetHost, read only; empty: the ONLINE field is never probed
    int internetPort;      // InternetPort, read only
    bool autoReconnect;    // AutoReconnect

    SettingEinstellungen() { tabelle().setzeVorgaben(*this); }
    // Section [SETTING], one row per key in the order they are read and written.
    static const Einstellungstabelle<SettingEinstellungen> &tabelle();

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
