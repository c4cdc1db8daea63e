#pragma once
// Small pictures of the five instrument styles for the style buttons of the configuration
// window, drawn by the program.

#include <QPixmap>

namespace velquor {

// stil 1 BAR, 2 TREND, 3 BAR CHART, 4 LCD, 5 GAUGE; another value gives an empty picture.
QPixmap stilVorschau(int stil, QSize groesse = QSize(72, 36));

} // namespace velquor
