#pragma once
// What the controller window needs from the rest of the program. The main window implements
// it; tests record the calls. All calls arrive on the user-interface thread.

#include "core/logic/SettingEinstellungen.h"
#include "link/logic/Befehle.h"

#include <QString>
#include <QStringList>

namespace velquor {

class ControllerFensterUmgebung {
public:
    virtual ~ControllerFensterUmgebung() = default;

    // The send switch: one command line to the controller over the selected link.
    virtual void SchnittstellenweicheSenden(const QString &text) = 0;
    // The main window's CONNECT action: opens the selected link, or closes it when open.
    virtual void verbindenUmschalten() = 0;
    // Serial device names as the system reports them, in its order ("COM3", "COM4", ...).
    // REFRESH lists those that begin with "COM" after "ETHERNET".
    virtual QStringList zusaetzlicheSchnittstellen() { return {}; }
    // The user (or REFRESH) selected an interface; the window holds its name.
    virtual void schnittstelleGewaehlt(const QString &) {}
    // LOAD INFORMATION FROM CONTROLLER: asks the controller for its identity.
    virtual void systemInfoAnfordern() { SchnittstellenweicheSenden(befehl::systemInfo()); }
    // The window's link target changed (address, port, protocol: the fields of e that the
    // window edits); the link settings take it, and the next CONNECT goes there.
    virtual void linkZielBearbeitet(const SettingEinstellungen &) {}
};

} // namespace velquor
