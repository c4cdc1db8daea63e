// Whole TCP blocks through the receive framing, then into the interpreter. The byte 0xFF ends
// one poll's text (a second 0xFF in a row is a quiet poll); the input ends with the link closing.

#include "Fuzzhilfen.h"

#include "link/logic/BefehlsInterpreter.h"
#include "link/logic/TcpEmpfang.h"

using namespace velquor;
using namespace velquor::fuzz;

namespace {

void pruefeZeilen(const QStringList &zeilen)
{
    for (const QString &z : zeilen)
        FUZZ_PRUEFE(!z.isEmpty() && !z.contains(QLatin1Char('\r')) && !z.contains(QLatin1Char('\n')));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    OwdTabellen t;
    grundzustand(t);
    PruefUmgebung u(t);
    BefehlsInterpreter ip(t, u);
    TcpEmpfang e;

    const auto zuteilen = [&](const QStringList &zeilen) {
        pruefeZeilen(zeilen);
        for (const QString &z : zeilen) {
            ip.BefehlAuswerten(z);
            pruefeTabellen(t);
        }
    };
    const QByteArray roh = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &poll : roh.split('\xFF')) {
        zuteilen(e.verarbeite(QString::fromLatin1(poll)));
        FUZZ_PRUEFE(e.TcpEmpfangspuffer().size() <= TcpEmpfang::MaxPuffer);
        FUZZ_PRUEFE(e.TcpLeerlaufZaehler() >= 0);
    }
    zuteilen(e.abschliessen());
    FUZZ_PRUEFE(e.TcpEmpfangspuffer().isEmpty());
    return 0;
}
