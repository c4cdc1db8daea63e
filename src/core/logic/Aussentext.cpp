/*
 * Puts a text on one line in a single pass, holding back a gap until another character follows, so
 * no blank ends it.
 */
#include "core/logic/Aussentext.h"

namespace velquor {

QString aussenText(QStringView text)
{
    QString aus;
    aus.reserve(text.size());
    bool luecke = false;
    for (const QChar c : text) {
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            luecke = !aus.isEmpty();
            continue;
        }
        if (luecke)
            aus += u' ';
        luecke = false;
        aus += c;
    }
    return aus;
}

} // namespace velquor
