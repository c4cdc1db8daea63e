// The product list "OWD Class.csv" as the file holds it (any bytes, any encoding), then the
// defaults of every class it names copied into the tables.

#include "Fuzzhilfen.h"

#include "core/logic/Zahlen.h"

using namespace velquor;
using namespace velquor::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString ordner = [] {
        const QString o = unterordner(QStringLiteral("produktliste"));
        QDir().mkpath(o + QStringLiteral("Dateien"));
        return o;
    }();
    {
        QFile f(Produktliste::dateiPfad(ordner));
        FUZZ_PRUEFE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    Produktliste p;
    StilleMeldung still;
    FUZZ_PRUEFE(p.LoadProductlist(ordner, still));
    for (const QString &z : p.zeilen())
        FUZZ_PRUEFE(z.size() >= 5 && !z.contains(QLatin1Char('\n')));

    OwdTabellen t;
    int owd = 0;
    for (const QString &z : p.zeilen()) {
        const int klasse = leseGanzzahl(z.section(QLatin1Char(';'), 0, 0), 0);
        owd = owd % MaxOwd + 1;
        const bool treffer = p.LoadProductlistParameter(t, klasse, owd);
        FUZZ_PRUEFE(!treffer || (klasse > 0 && t.ProductsCsvOwdTypNr[owd] == klasse));
        if (treffer) {
            for (int k = 1; k <= MaxKanal; ++k)
                FUZZ_PRUEFE(t.ProductsCsvOwdStil[owd][k] >= 0 && t.ProductsCsvOwdStil[owd][k] <= 9);
            FUZZ_PRUEFE(!t.ProductsCsvOwdSortierung[owd].isEmpty());
        }
        pruefeTabellen(t);
    }
    // Classes out of range write nothing.
    OwdTabellen leer;
    p.LoadProductlistParameter(leer, 0, 1);
    p.LoadProductlistParameter(leer, 1050, 0);
    p.LoadProductlistParameter(leer, 1050, MaxOwd + 1);
    FUZZ_PRUEFE(leer.ProductsCsvOwdTypNr[0] == 0 && leer.ProductsCsvOwdTypNr[1] == 0);
    return 0;
}
