#pragma once
// The controller's lines end with CR LF. Both transports cut a received block the same way: a
// line runs up to its CR and the character after the CR (the LF) is skipped. A line ended by LF
// alone is lost, and the text after that LF up to the next CR is read as a line of its own, so
// the lost line never glues itself to the next one.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace velquor {

// The non-empty lines of block, without CR and LF, in order. Text after the last CR is not a
// complete line and is not returned.
QStringList crLfZeilen(QStringView block);

} // namespace velquor
