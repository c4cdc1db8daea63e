/*
 * Defines the alerts' log category; info and debug start off.
 */
#include "alerts/logic/AlertLog.h"

namespace velquor::alerts {
Q_LOGGING_CATEGORY(lcAlerts, "velquor.alerts", QtWarningMsg)
}
