// Reply lines, one per input line, into the interpreter on fresh tables.

#include "Interpreterlauf.h"

using namespace velquor;
using namespace velquor::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Interpreterlauf lauf;
    const QList<QByteArray> zeilen = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split('\n');
    for (const QByteArray &z : zeilen)
        lauf.zeile(QString::fromUtf8(z));
    // Every line reaches the pass-through clients, whatever the interpreter made of it.
    FUZZ_PRUEFE(lauf.u.weitergereicht == zeilen.size());
    return 0;
}
