#pragma once
// The long-term storage's log category ("velquor.influx"): warnings by default. Nothing logged
// here ever holds a token or password.

#include <QLoggingCategory>

namespace velquor {
Q_DECLARE_LOGGING_CATEGORY(influxLog)
}
