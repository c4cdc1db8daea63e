#pragma once
// The alerts' log category: warnings by default. Nothing logged here ever holds a token or a
// password.

#include <QLoggingCategory>

namespace velquor::alerts {
Q_DECLARE_LOGGING_CATEGORY(lcAlerts)
}
