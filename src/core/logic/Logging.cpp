#include "core/logic/Logging.h"

namespace velquor {

Q_LOGGING_CATEGORY(lcLink, "velquor.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPassthrough, "velquor.passthrough", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDashboard, "velquor.dashboard", QtWarningMsg)
Q_LOGGING_CATEGORY(lcChart, "velquor.chart", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUpdate, "velquor.update", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSettings, "velquor.settings", QtWarningMsg)

void loggingAusfuehrlich()
{
    QLoggingCategory::setFilterRules(QStringLiteral("velquor.*=true"));
}

} // namespace velquor
