// The per-controller dashboard file as it may be found on disk, loaded over a set of present
// devices: the instrument list stays valid and its order a permutation, one channel saved on
// top of the file keeps everything else, and nothing appears outside the internal folder.

#include "Fuzzhilfen.h"

#include "core/logic/IniDatei.h"
#include "dashboard/logic/Anordnung.h"
#include "dashboard/logic/DashboardIni.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <set>

using namespace velquor;
using namespace velquor::fuzz;

namespace {

void pruefeReihenfolge(const OwdTabellen &t)
{
    const int n = t.InstrumentenanzahlGlobal;
    std::set<int> gesehen;
    for (int p = 1; p <= n; ++p) {
        const int i = t.InstrumentReihenfolge[p];
        FUZZ_PRUEFE(i >= 1 && i <= n && gesehen.insert(i).second);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    OwdTabellen t;
    grundzustand(t);
    t.PfadDateienIntern = unterordner(QStringLiteral("dashboard"));
    t.ControllerSerienNr = QStringLiteral("987654");

    // Present devices: class from the shipped product list (or unknown), some channels each.
    static const int klassen[] = {0, 1050, 2100, 3120, 4010, 5150, 6131, 7020, 4711};
    const int geraete = fdp.ConsumeIntegralInRange(0, 12);
    for (int g = 0; g < geraete; ++g) {
        const int o = fdp.ConsumeIntegralInRange(1, MaxOwd);
        const int klasse = klassen[fdp.ConsumeIntegralInRange<size_t>(0, std::size(klassen) - 1)];
        produktliste().LoadProductlistParameter(t, klasse, o);
        const auto kanaele = fdp.ConsumeIntegral<uint8_t>();
        for (int k = 1; k <= MaxKanal; ++k)
            t.OWD_Kanal_vorhanden[o][k] = (kanaele >> (k - 1)) & 1;
    }
    const int anordnung = fdp.ConsumeIntegralInRange(0, 3);
    const int owd = fdp.ConsumeIntegralInRange(0, MaxOwd + 1);
    const int kanal = fdp.ConsumeIntegralInRange(0, MaxKanal + 1);
    DashboardIni::Seite0 s;
    s.sichtbar = fdp.ConsumeBool();
    s.text = QString::fromStdString(fdp.ConsumeRandomLengthString(40));
    s.min = fdp.ConsumeFloatingPoint<double>();
    s.max = fdp.ConsumeFloatingPoint<double>();
    s.stil = fdp.ConsumeIntegralInRange(1, 5);
    const std::string datei = fdp.ConsumeRemainingBytesAsString();

    const QString pfad = DashboardIni::dateiPfad(t);
    {
        QFile f(pfad);
        FUZZ_PRUEFE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(datei.data(), qint64(datei.size()));
    }

    const DashboardIni::Ergebnis e = DashboardIni::laden(t);
    FUZZ_PRUEFE(e.dateiGefunden);
    pruefeTabellen(t);
    // The list is OWD-major, one entry per present and visible channel, with the channel's style
    // (any number the file holds; only 1..7 get a frame).
    int vorige = 0;
    for (int i = 1; i <= t.InstrumentenanzahlGlobal; ++i) {
        const int o = t.OwdNrGlobal[i], k = t.KanalNrGlobal[i];
        FUZZ_PRUEFE(OwdTabellen::gueltigeOwd(o) && OwdTabellen::gueltigerKanal(k));
        FUZZ_PRUEFE(o * 10 + k > vorige);
        vorige = o * 10 + k;
        FUZZ_PRUEFE(t.OWD_Kanal_vorhanden[o][k] && t.AutoOwdKanalVisible[o][k]);
        FUZZ_PRUEFE(t.InstrumententypGlobal[i] == t.AutoOwdInstrumentTyp[o][k]);
        FUZZ_PRUEFE(std::isfinite(t.AutoOwdMin[o][k]) && std::isfinite(t.AutoOWDMax[o][k]));
    }
    FUZZ_PRUEFE(e.instrumente == (t.InstrumentenanzahlGlobal > 0));
    for (int a : {anordnung, 1, 2, 0}) {
        InstrumentReihenfolgeFestlegen(t, t.InstrumentenanzahlGlobal, a);
        pruefeReihenfolge(t);
    }

    // One channel saved: every other section of what was loaded stays as it was.
    const IniDatei vorher(pfad);
    const DashboardIni::Schreiben r = DashboardIni::speichere(t, owd, kanal, s);
    const IniDatei nachher(pfad);
    const bool gueltig = OwdTabellen::gueltigeOwd(owd) && OwdTabellen::gueltigerKanal(kanal);
    FUZZ_PRUEFE(gueltig || r == DashboardIni::Schreiben::Uebersprungen);
    if (r == DashboardIni::Schreiben::Geschrieben) {
        const QString sek = DashboardIni::sektion(owd, kanal);
        FUZZ_PRUEFE(nachher.leseInt(sek, QStringLiteral("Stil"), 0) == s.stil);
        for (const QString &andere : vorher.sektionen()) {
            if (andere.compare(sek, Qt::CaseInsensitive) == 0)
                continue;
            for (const QString &k : vorher.schluessel(andere)) {
                const QString a = vorher.leseText(andere, k, QString()), b = nachher.leseText(andere, k, QString());
                if (a != b)
                    std::fprintf(stderr, "[%s] %s: \"%s\" became \"%s\"\n", qPrintable(andere), qPrintable(k),
                                 qPrintable(a), qPrintable(b));
                FUZZ_PRUEFE(a == b);
            }
        }
    }
    // Only the dashboard file lives in the folder.
    const QStringList eintraege = QDir(unterordner(QStringLiteral("dashboard"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    FUZZ_PRUEFE(eintraege == QStringList{QFileInfo(pfad).fileName()});
    return 0;
}
