#pragma once
// The web view's log category ("velquor.web"): warnings by default. Nothing logged here ever
// holds a password or a session cookie.

#include <QLoggingCategory>

namespace velquor::web {
Q_DECLARE_LOGGING_CATEGORY(lcWeb)
}
