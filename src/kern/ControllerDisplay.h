#pragma once
// What a window shows of one controller, as its core tells it. The window program implements it
// for the controller it shows; a core without one (the service, a controller nobody shows) runs
// the same and nothing is shown. Each method says what happened, not which widget shows it.

#include "core/logic/ControllerEvents.h"
#include "link/logic/InterpreterUmgebung.h"

#include <QString>
#include <optional>

namespace velquor {

class ControllerDisplay {
public:
    virtual ~ControllerDisplay() = default;

    // --- The controller ---------------------------------------------------------------------
    virtual void identityShown(IdentityField field, const QString &text) { Q_UNUSED(field) Q_UNUSED(text) }
    virtual void controllerNumberShown(int nr) { Q_UNUSED(nr) }
    // The serial key is known: the display reads the controller's own dashboard and chart settings.
    virtual void controllerSettingsLoading() {}
    // "get,sys,info" went out: the identity shown so far is gone.
    virtual void systemInfoRequested() {}

    // --- The device list and the OWD page ------------------------------------------------------
    // The list was asked for again: the one shown is emptied.
    virtual void deviceListRequested() {}
    virtual void deviceListEntry(const QString &line) { Q_UNUSED(line) }
    // The values of the selected OWD were emptied.
    virtual void owdValuesCleared() {}
    // The device the OWD page's INFO panel shows (0: none), and the texts of its value lines.
    virtual int infoOwd() const { return 0; }
    virtual void infoTexts(const InfoTexte &texts) { Q_UNUSED(texts) }

    // --- The link ----------------------------------------------------------------------------
    virtual void busy(bool shown) { Q_UNUSED(shown) }
    // The link opened (active) or closed.
    virtual void connectActive(bool active) { Q_UNUSED(active) }
    // A CONNECT click: false while the display still blocks the last one; true starts it (the
    // display blocks further clicks until connectUnlocked()).
    virtual bool connectClickTaken() { return true; }
    virtual void connectUnlocked() {}
    virtual void communicationEnabled(bool on) { Q_UNUSED(on) }
    // Whether someone can be asked to take the configuration tool's route.
    virtual bool canAskForConfigtool() { return false; }
    // The interface the user chose where the display offers a choice; nullopt: the settings'.
    virtual std::optional<QString> chosenInterface() const { return std::nullopt; }

    // --- Chart and dashboard -----------------------------------------------------------------
    // A CONNECT click starts the chart's settings afresh; a new link empties the chart.
    virtual void chartRestarted() {}
    virtual void chartCleared() {}
    // A tick of the main timer for the chart page's own countdowns (highlight, read-out).
    virtual void chartTick() {}
    virtual void framesCleared() {}
    // The values paused: the dashboard takes them.
    virtual void dashboardRefresh() {}
    // A tick of the main timer for the dashboard's layout lock and delay.
    virtual void layoutTick() {}
    virtual void trendTick(int owd, int channel) { Q_UNUSED(owd) Q_UNUSED(channel) }
    // The instrument settings are due: true when the display read them with its frames (the
    // core reads them itself otherwise).
    virtual bool instrumentSettingsLoaded() { return false; }

    // --- The program around it ---------------------------------------------------------------
    // After each one-second check: marks and status line.
    virtual void healthShown() {}
    // The slow job's turn for the internet probe.
    virtual void onlineCheckDue() {}
};

} // namespace velquor
