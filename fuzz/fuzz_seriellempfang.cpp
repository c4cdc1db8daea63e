// Serial blocks through the serial line framing, then into the interpreter. The byte 0xFF ends
// one block; the poll gate is driven with the block's bytes as waiting counts.

#include "Interpreterlauf.h"

#include "link/logic/SeriellEmpfang.h"

using namespace velquor;
using namespace velquor::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Interpreterlauf lauf;
    SeriellEmpfang s;

    const QByteArray roh = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    quint32 uhr = 0;
    for (const QByteArray &block : roh.split('\xFF')) {
        // The gate: a block is taken only after two polls with the same count above 0.
        uhr += quint32(block.size()) * 37u; // any clock, including one that wraps
        const bool faellig = s.abfrageFaellig(uhr);
        if (faellig) {
            const bool erst = s.blockNehmen(block.size());
            const bool zweit = s.blockNehmen(block.size());
            FUZZ_PRUEFE(!erst || block.size() > 0);
            FUZZ_PRUEFE(zweit == (block.size() > 0));
        }
        const QString daten = QString::fromLatin1(block);
        const QStringList zeilen = serielleZeilen(daten);
        qsizetype zeichen = 0;
        for (const QString &z : zeilen) {
            FUZZ_PRUEFE(!z.contains(QStringLiteral("\\AcroSBL")));
            zeichen += z.size();
        }
        lauf.zeilen(zeilen);
        FUZZ_PRUEFE(zeichen <= daten.size());
    }
    return 0;
}
