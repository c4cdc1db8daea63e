// Whole TCP blocks through the receive framing, then into the interpreter. The byte 0xFF ends
// one poll's text (a second 0xFF in a row is a quiet poll); the input ends with the link closing.

#include "Interpreterlauf.h"

#include "link/logic/TcpEmpfang.h"

using namespace velquor;
using namespace velquor::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Interpreterlauf lauf;
    TcpEmpfang e;
    const QByteArray roh = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &poll : roh.split('\xFF')) {
        lauf.zeilen(e.verarbeite(QString::fromLatin1(poll)));
        FUZZ_PRUEFE(e.TcpEmpfangspuffer().size() <= TcpEmpfang::MaxPuffer);
        FUZZ_PRUEFE(e.TcpLeerlaufZaehler() >= 0);
    }
    lauf.zeilen(e.abschliessen());
    FUZZ_PRUEFE(e.TcpEmpfangspuffer().isEmpty());
    return 0;
}
