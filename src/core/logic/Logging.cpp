#include "core/logic/Logging.h"

#include <exception>

namespace velquor {

Q_LOGGING_CATEGORY(lcLink, "velquor.link", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPassthrough, "velquor.passthrough", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDashboard, "velquor.dashboard", QtWarningMsg)
Q_LOGGING_CATEGORY(lcChart, "velquor.chart", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUpdate, "velquor.update", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSettings, "velquor.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcProgramm, "velquor.program", QtWarningMsg)
Q_LOGGING_CATEGORY(lcService, "velquor.service", QtInfoMsg)

void loggingAusfuehrlich()
{
    QLoggingCategory::setFilterRules(QStringLiteral("velquor.*=true"));
}

QString gefangeneAusnahme()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an exception of unknown type");
    }
}

} // namespace velquor
