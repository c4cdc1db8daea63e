#pragma once
// The program's log categories, one per subsystem. Each logs warnings only unless turned on
// with --verbose or QT_LOGGING_RULES (for example "velquor.link.debug=true"). Nothing logged
// ever holds a password.

#include <QLoggingCategory>

namespace velquor {

Q_DECLARE_LOGGING_CATEGORY(lcLink)        // "velquor.link": the TCP and serial links
Q_DECLARE_LOGGING_CATEGORY(lcPassthrough) // "velquor.passthrough": the local pass-through server
Q_DECLARE_LOGGING_CATEGORY(lcDashboard)   // "velquor.dashboard"
Q_DECLARE_LOGGING_CATEGORY(lcChart)       // "velquor.chart"
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)      // "velquor.update"
Q_DECLARE_LOGGING_CATEGORY(lcSettings)    // "velquor.settings": INI files and other stored settings
Q_DECLARE_LOGGING_CATEGORY(lcProgramm)    // "velquor.program": messages that no window shows
Q_DECLARE_LOGGING_CATEGORY(lcService)     // "velquor.service": start, reload and end of the service

// Turns on every velquor category down to debug (the --verbose option).
void loggingAusfuehrlich();

// Inside a catch block: what the caught exception says, for the log line that reports it.
QString gefangeneAusnahme();

} // namespace velquor
