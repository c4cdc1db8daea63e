// Reply lines, one per input line, into the interpreter on fresh tables.

#include "Fuzzhilfen.h"

#include "link/logic/BefehlsInterpreter.h"

using namespace velquor;
using namespace velquor::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    OwdTabellen t;
    grundzustand(t);
    PruefUmgebung u(t);
    BefehlsInterpreter ip(t, u);

    const QList<QByteArray> zeilen = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split('\n');
    for (const QByteArray &z : zeilen) {
        ip.BefehlAuswerten(QString::fromUtf8(z));
        pruefeTabellen(t);
    }
    // Every line reaches the pass-through clients, whatever the interpreter made of it.
    FUZZ_PRUEFE(u.weitergereicht == zeilen.size());
    return 0;
}
