#include "CrLfZeilen.h"

namespace velquor {

QStringList crLfZeilen(QStringView block)
{
    QStringList zeilen;
    // Walk with an index instead of deleting from the front, so a large block costs linear time.
    qsizetype pos = 0;
    while (pos < block.size()) {
        const qsizetype cr = block.indexOf(u'\r', pos);
        if (cr < 0)
            break;
        QStringView zeile = block.mid(pos, cr - pos);
        // Whatever ends with an LF before this CR belongs to lines ended by LF alone.
        zeile = zeile.mid(zeile.lastIndexOf(u'\n') + 1);
        if (!zeile.isEmpty())
            zeilen.append(zeile.toString());
        pos = cr + 2;
    }
    return zeilen;
}

} // namespace velquor
