#pragma once
// The MQTT subsystem's log category: warnings by default. Nothing logged here ever holds a
// password.

#include <QLoggingCategory>

namespace velquor {
Q_DECLARE_LOGGING_CATEGORY(mqttLog)
}
