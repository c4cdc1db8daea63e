#include "HistorieLog.h"

Q_LOGGING_CATEGORY(lcHistorie, "velquor.history", QtWarningMsg)
