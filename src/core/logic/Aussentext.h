#pragma once
// Texts that leave the program (MQTT names and payloads, /metrics labels, alert texts, history
// and CSV names): a control character the controller sent (a NUL in a device name, an escape, a
// line end) would reach a broker, a scraper or a mail raw.

#include <QString>
#include <QStringView>

namespace velquor {

// The text on one line: every control character (C0, DEL, C1) as a blank, runs of blanks as one,
// none at either end. Like QString::simplified(), which leaves most control characters in.
QString aussenText(QStringView text);

} // namespace velquor
