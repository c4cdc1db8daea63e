#include "DashboardIni.h"
#include "core/logic/IniDatei.h"
#include "core/logic/KanalModell.h"
#include "core/logic/Logging.h"
#include "core/logic/Zahlen.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace velquor {

namespace {

const QString Intern = QStringLiteral("Intern");

QString vorgabeText(const OwdTabellen &t, int o, int k)
{
    return KanalModell(t).vorgabeBeschriftung(o, k);
}

// Opens the file for a change and saves it. An existing file that cannot be read is left alone:
// writing it back would drop everything it holds.
DashboardIni::Schreiben aendern(OwdTabellen &t, const std::function<void(IniDatei &)> &aenderung)
{
    if (!DashboardIni::schreibbar(t))
        return DashboardIni::Schreiben::Uebersprungen;
    const QString pfad = DashboardIni::dateiPfad(t);
    IniDatei ini(pfad);
    if (!ini.gelesen() && QFileInfo::exists(pfad)) {
        qCWarning(lcSettings) << "dashboard settings not written to" << pfad << ": the file cannot be read";
        return DashboardIni::Schreiben::Fehler;
    }
    aenderung(ini);
    return ini.speichern() ? DashboardIni::Schreiben::Geschrieben : DashboardIni::Schreiben::Fehler;
}

// Marks an OWD of unknown class as saved by the user and writes the class of the section.
void schreibeGruppe(OwdTabellen &t, IniDatei &ini, const QString &sek, int o)
{
    if (t.ProductsCsvOwdTypNr[o] == 0)
        t.ProductsCsvOwdTypNr[o] = -1;
    ini.schreibeInt(sek, QStringLiteral("OwdGruppe"), t.ProductsCsvOwdTypNr[o]);
}

bool gueltig(int o, int k)
{
    return OwdTabellen::gueltigeOwd(o) && OwdTabellen::gueltigerKanal(k);
}

// What every page writes: the OWD's class, the visibility and the caption, then the page's own
// keys. The visibility goes into the tables once the file was written or failed to be.
DashboardIni::Schreiben seiteSchreiben(OwdTabellen &t, int o, int k, bool sichtbar, const QString &text,
                                       const std::function<void(IniDatei &, const QString &)> &seitenWerte)
{
    if (!gueltig(o, k))
        return DashboardIni::Schreiben::Uebersprungen;
    const DashboardIni::Schreiben r = aendern(t, [&](IniDatei &ini) {
        const QString sek = DashboardIni::sektion(o, k);
        schreibeGruppe(t, ini, sek, o);
        ini.schreibeBool(sek, QStringLiteral("Visualisierung"), sichtbar);
        ini.schreibeText(sek, QStringLiteral("Text"), text);
        seitenWerte(ini, sek);
    });
    if (r != DashboardIni::Schreiben::Uebersprungen)
        t.AutoOwdKanalVisible[o][k] = sichtbar;
    return r;
}

// One channel's instrument settings into the Auto tables: the file's where it has them, the
// product's otherwise. Returns the style.
int kanalLesen(OwdTabellen &t, const IniDatei &ini, int o, int k)
{
    const QString sek = DashboardIni::sektion(o, k);
    // A style without a frame kind stays as the user's file has it: the layout shows nothing for
    // it and a save of the channel writes it back unchanged.
    const int stil = ini.leseInt(sek, QStringLiteral("Stil"), t.ProductsCsvOwdStil[o][k]);
    t.AutoOwdInstrumentTyp[o][k] = stil;
    const QString text = ini.leseText(sek, QStringLiteral("Text"), vorgabeText(t, o, k));
    t.AutoOwdParametername[o][k] = text;
    t.AutoOwdMin[o][k] = ini.leseFloat(sek, QStringLiteral("Min"), t.ProductsCsvOwdMin[o][k]);
    t.AutoOWDMax[o][k] = ini.leseFloat(sek, QStringLiteral("Max"), t.ProductsCsvOwdMax[o][k]);
    t.AutoOwdAlarmMin[o][k] = ini.leseFloat(sek, QStringLiteral("AlarmMin"), t.ProductsCsvOwdAlarmMin[o][k]);
    t.AutoOWDAlarmMax[o][k] = ini.leseFloat(sek, QStringLiteral("AlarmMax"), t.ProductsCsvOwdAlarmMax[o][k]);
    t.AutoOwdDragIndicatorMin[o][k] = ini.leseBool(sek, QStringLiteral("DragIndicatorMin"), t.ProductsCsvOwdDragIndicatorMin[o][k]);
    t.AutoOwdDragIndicatorMax[o][k] = ini.leseBool(sek, QStringLiteral("DragIndicatorMax"), t.ProductsCsvOwdDragIndicatorMax[o][k]);
    if (alsInstrumentArt(stil) == InstrumentArt::DigitalEingaenge) {
        // Digital inputs: the caption row of the OWD holds the caption and the input names.
        t.AutoOwdParametername[o][0] = text;
        for (int e = 1; e <= 8; ++e)
            t.AutoOwdParametername[o][e] = ini.leseText(sek, QStringLiteral("Text%1").arg(e), QString::number(e));
    }
    return stil;
}

} // namespace

QString DashboardIni::dateiPfad(const OwdTabellen &t)
{
    return t.PfadDateienIntern + QStringLiteral("Dashboard") + t.ControllerSerienNr + QStringLiteral(".ini");
}

QString DashboardIni::sektion(int owd, int kanal)
{
    return QString::number(owd) + QLatin1Char('-') + QString::number(kanal);
}

bool DashboardIni::schreibbar(const OwdTabellen &t)
{
    return !t.ControllerSerienNr.isEmpty() && !t.PfadDateienIntern.isEmpty() && QDir(t.PfadDateienIntern).exists();
}

int DashboardIni::maske(double wert)
{
    return int(rundeGerade(wert));
}

void DashboardIni::dummySchreiben(const OwdTabellen &t)
{
    if (!schreibbar(t))
        return;
    const QString pfad = dateiPfad(t);
    IniDatei ini(pfad);
    const bool vorhanden = QFileInfo::exists(pfad);
    if (vorhanden && (!ini.gelesen() || ini.leseText(Intern, QStringLiteral("dummy"), QString()) == QLatin1String("true")))
        return;
    ini.schreibeText(Intern, QStringLiteral("dummy"), QStringLiteral("true"));
    ini.speichern();
}

DashboardIni::Ergebnis DashboardIni::laden(OwdTabellen &t)
{
    Ergebnis e;
    // The captions are settled from here on: those of the file, or the product's where there is
    // no file (nothing the user saved can change them then).
    for (int o = 1; o <= MaxOwd; ++o)
        t.BeschriftungGeladen[o] = t.ProductsCsvOwdTypNr[o] > 0;
    const QString pfad = dateiPfad(t);
    if (!QFileInfo::exists(pfad))
        return e;
    IniDatei ini(pfad);
    e.dateiGefunden = true;
    bool geloescht = false;

    t.InstrumentenanzahlGlobal = 0;
    for (int o = 1; o <= MaxOwd; ++o) {
        const int klasse = t.ProductsCsvOwdTypNr[o];
        for (int k = 1; k <= MaxKanal; ++k) {
            const QString sek = sektion(o, k);
            int g = ini.leseInt(sek, QStringLiteral("OwdGruppe"), 0);
            if (g < 1)
                g = 0;
            t.AutoOwdTypNr[o] = g;
            if (((g > 0 && klasse > 0 && g != klasse) || klasse == 0) && ini.hatSektion(sek)) {
                qCInfo(lcDashboard) << "settings of channel" << sek << "dropped: saved for OWD class" << g
                                    << ", the OWD now has class" << klasse;
                ini.loescheSektion(sek);
                geloescht = true;
            }

            t.AutoOwdKanalVisible[o][k] = ini.leseBool(sek, QStringLiteral("Visualisierung"), t.ProductsCsvOwdKanalVisible[o][k]);
            if (!t.OWD_Kanal_vorhanden[o][k])
                continue;

            const int stil = kanalLesen(t, ini, o, k);
            if (t.AutoOwdKanalVisible[o][k] && t.InstrumentenanzahlGlobal >= MaxInstrumente) {
                qCWarning(lcDashboard) << "channel" << sek << "not shown: the dashboard holds" << MaxInstrumente
                                       << "instruments at most";
            } else if (t.AutoOwdKanalVisible[o][k]) {
                e.instrumente = true;
                const int n = ++t.InstrumentenanzahlGlobal;
                t.OwdNrGlobal[n] = o;
                t.KanalNrGlobal[n] = k;
                t.InstrumententypGlobal[n] = stil;
            }
        }
    }
    // Erased sections are written back; a file that could not be read is never overwritten.
    if (geloescht && ini.gelesen())
        ini.speichern();
    return e;
}

void DashboardIni::kanaeleLesen(OwdTabellen &t, const OwdRow<bool> &welche)
{
    const IniDatei ini(dateiPfad(t));
    const IniDatei leer;
    for (int o = 1; o <= MaxOwd; ++o) {
        const int klasse = t.ProductsCsvOwdTypNr[o];
        if (!welche[o] || klasse <= 0)
            continue;
        t.BeschriftungGeladen[o] = true;
        for (int k = 1; k <= MaxKanal; ++k) {
            const QString sek = sektion(o, k);
            const int g = ini.leseInt(sek, QStringLiteral("OwdGruppe"), 0);
            const IniDatei &quelle = g > 0 && g != klasse ? leer : ini;
            t.AutoOwdKanalVisible[o][k] = quelle.leseBool(sek, QStringLiteral("Visualisierung"), t.ProductsCsvOwdKanalVisible[o][k]);
            kanalLesen(t, quelle, o, k);
        }
    }
}

int DashboardIni::stilZumSpeichern(int gewaehlt, bool stilGeaendert, int bisher)
{
    return !stilGeaendert && (bisher < 1 || bisher > 5) ? bisher : gewaehlt;
}

DashboardIni::Schreiben DashboardIni::speichere(OwdTabellen &t, int o, int k, const Seite0 &s)
{
    const Schreiben r = seiteSchreiben(t, o, k, s.sichtbar, s.text, [&](IniDatei &ini, const QString &sek) {
        ini.schreibeFloat(sek, QStringLiteral("Min"), s.min);
        ini.schreibeFloat(sek, QStringLiteral("Max"), s.max);
        ini.schreibeFloat(sek, QStringLiteral("AlarmMin"), s.alarmMin);
        ini.schreibeFloat(sek, QStringLiteral("AlarmMax"), s.alarmMax);
        ini.schreibeBool(sek, QStringLiteral("DragIndicatorMin"), s.dragMin);
        ini.schreibeBool(sek, QStringLiteral("DragIndicatorMax"), s.dragMax);
        ini.schreibeInt(sek, QStringLiteral("Stil"), s.stil);
    });
    if (r == Schreiben::Uebersprungen)
        return r;
    t.AutoOwdParametername[o][k] = s.text;
    t.AutoOwdMin[o][k] = s.min;
    t.AutoOWDMax[o][k] = s.max;
    t.AutoOwdAlarmMin[o][k] = s.alarmMin;
    t.AutoOWDAlarmMax[o][k] = s.alarmMax;
    t.AutoOwdDragIndicatorMin[o][k] = s.dragMin;
    t.AutoOwdDragIndicatorMax[o][k] = s.dragMax;
    t.AutoOwdInstrumentTyp[o][k] = s.stil;
    return r;
}

DashboardIni::Schreiben DashboardIni::speichere(OwdTabellen &t, int o, int k, const Seite1 &s)
{
    const Schreiben r = seiteSchreiben(t, o, k, s.sichtbar, s.text, [&](IniDatei &ini, const QString &sek) {
        int low = 0, high = 0;
        for (int e = 0; e < 8; ++e) {
            ini.schreibeText(sek, QStringLiteral("Text%1").arg(e + 1), s.eingang[std::size_t(e)]);
            low |= s.alarmLow[std::size_t(e)] ? 1 << e : 0;
            high |= s.alarmHigh[std::size_t(e)] ? 1 << e : 0;
        }
        ini.schreibeFloat(sek, QStringLiteral("AlarmMin"), low);
        ini.schreibeFloat(sek, QStringLiteral("AlarmMax"), high);
    });
    if (r == Schreiben::Uebersprungen)
        return r;
    t.AutoOwdParametername[o][0] = s.text;
    for (int e = 1; e <= 8; ++e)
        t.AutoOwdParametername[o][e] = s.eingang[std::size_t(e - 1)];
    return r;
}

DashboardIni::Schreiben DashboardIni::speichere(OwdTabellen &t, int o, int k, const Seite2 &s)
{
    return seiteSchreiben(t, o, k, s.sichtbar, s.text, [&](IniDatei &ini, const QString &sek) {
        ini.schreibeFloat(sek, QStringLiteral("AlarmMin"), (s.nichtVorhanden ? 1 : 0) + (s.spannung ? 2 : 0));
    });
}

} // namespace velquor
