// The per-controller chart settings file as it may be found on disk: the controls stay within
// their items, recording and paging on the loaded settings stay consistent, and what is saved
// loads back to the same controls.

#include "Fuzzhilfen.h"

#include "chart/logic/Chartlines.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velquor;
using namespace velquor::fuzz;

namespace {

void pruefeControls(LinienEinstellungen &e)
{
    for (int nr = 1; nr <= LinienEinstellungen::ComboBoxen; ++nr) {
        const int i = e.comboIndex(nr);
        FUZZ_PRUEFE(i >= -1 && i < LinienEinstellungen::eintraege(nr));
    }
}

struct Bild {
    std::array<int, LinienEinstellungen::ComboBoxen + 1> combo{};
    std::array<quint32, LinienEinstellungen::ColorComboBoxen + 1> farbe{};
    std::array<bool, LinienEinstellungen::CheckBoxen + 1> check{};
    std::array<QString, LinienEinstellungen::Edits + 1> edit{};
    bool operator==(const Bild &) const = default;
};

Bild bild(LinienEinstellungen &e)
{
    Bild b;
    for (int i = 1; i <= LinienEinstellungen::ComboBoxen; ++i)
        b.combo[i] = e.comboIndex(i);
    for (int i = 1; i <= LinienEinstellungen::ColorComboBoxen; ++i)
        b.farbe[i] = e.farbe(i);
    for (int i = 1; i <= LinienEinstellungen::CheckBoxen; ++i)
        b.check[i] = e.check(i);
    for (int i = 1; i <= LinienEinstellungen::Edits; ++i)
        b.edit[i] = e.edit(i);
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    OwdTabellen t;
    grundzustand(t);
    t.PfadDateienIntern = unterordner(QStringLiteral("chart"));
    t.ControllerSerienNr = QStringLiteral("987654");
    t.VisuStatus = 1;
    const int werte = fdp.ConsumeIntegralInRange(0, 300);
    const int blaettern = fdp.ConsumeIntegralInRange(-5, 5);
    const std::string datei = fdp.ConsumeRemainingBytesAsString();

    Chartlines c(t);
    {
        QFile f(c.chartDatei());
        FUZZ_PRUEFE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(datei.data(), qint64(datei.size()));
    }
    c.MyShow();
    pruefeControls(c.einstellungen());

    // Values on the channels a loaded line may be bound to, then paging both ways.
    ChartDaten &d = c.daten();
    for (int i = 0; i < werte; ++i)
        c.ChartdarstellungFloat(1 + i % 3, 1 + i % 6, i % 7 == 0 ? -999999.0 : double(i));
    for (int i = 0; i < std::abs(blaettern); ++i)
        blaettern > 0 ? d.naechsteSeite() : d.vorigeSeite();
    FUZZ_PRUEFE(d.seitenAnzahl() >= 1 && d.seite() >= 1 && d.seite() <= d.seitenAnzahl());
    double lo = 0, hi = 0;
    if (d.seitenBereich(lo, hi))
        FUZZ_PRUEFE(lo <= hi);

    // Saved and loaded again: the same controls.
    const Bild vorher = bild(c.einstellungen());
    c.aufzeichnung().AutoZuordnungAnzahl = 1;
    FUZZ_PRUEFE(c.MyClose(true));
    Chartlines wieder(t);
    wieder.MyShow();
    FUZZ_PRUEFE(bild(wieder.einstellungen()) == vorher);

    const QStringList eintraege = QDir(unterordner(QStringLiteral("chart"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    FUZZ_PRUEFE(eintraege == QStringList{QFileInfo(c.chartDatei()).fileName()});
    return 0;
}
