// Lines from a pass-through client: the stream split into reads at points the input chooses
// must give the same lines as one read, and those as a simple model of the rule.

#include "Fuzzhilfen.h"

#include "link/logic/ClientZeilen.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velquor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    // A small limit reaches the discard rule with short inputs.
    const qsizetype max = fdp.ConsumeIntegralInRange<qsizetype>(0, 40);
    const std::string schnitte = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(0, 16));
    const std::string rest = fdp.ConsumeRemainingBytesAsString();
    const QByteArray strom(rest.data(), qsizetype(rest.size()));

    // The model: every LF-ended piece, without one CR before the LF, kept when within the limit.
    std::deque<QString> erwartet;
    const QList<QByteArray> stuecke = strom.split('\n');
    for (qsizetype i = 0; i + 1 < stuecke.size(); ++i) {
        QByteArray z = stuecke[i];
        if (z.endsWith('\r'))
            z.chop(1);
        if (z.size() <= max)
            erwartet.push_back(QString::fromLatin1(z));
    }

    std::deque<QString> ganz;
    ClientZeilen a(max);
    a.nimm(strom, ganz);
    FUZZ_PRUEFE(ganz == erwartet);

    std::deque<QString> geteilt;
    ClientZeilen b(max);
    qsizetype pos = 0;
    for (unsigned char s : schnitte) {
        const qsizetype n = std::min<qsizetype>(s % 8, strom.size() - pos);
        b.nimm(QByteArrayView(strom).sliced(pos, n), geteilt);
        pos += n;
    }
    b.nimm(QByteArrayView(strom).sliced(pos), geteilt);
    FUZZ_PRUEFE(geteilt == erwartet);
    return 0;
}
