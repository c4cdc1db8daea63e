#include "DashboardAllgemein.h"
#include "core/logic/IniDatei.h"
#include "core/logic/Logging.h"
#include "core/logic/Zahlen.h"

#include <QFileInfo>

namespace velquor {

namespace {

using T = Einstellungstabelle<DashboardEinstellungen>;
using E = DashboardEinstellungen;

bool gewaehlt(int wert) { return wert == E::NachGeraet || wert == E::NachParameter; }

// An arrangement other than 1 or 2 keeps the one in effect, and is not written.
const T::Eigen anordnung{
    [](E &e) { e.Anordnung = E::NachGeraet; },
    [](const IniDatei &ini, const QString &sektion, const QString &name, E &e) {
        const int wert = ini.leseInt(sektion, name, E::NachGeraet);
        if (gewaehlt(wert))
            e.Anordnung = wert;
    },
    [](IniDatei &ini, const QString &sektion, const QString &name, const E &e) {
        if (gewaehlt(e.Anordnung))
            ini.schreibeInt(sektion, name, e.Anordnung);
    },
};

// The slider's position: a whole number in the file.
const T::Eigen zoom{
    [](E &e) { e.Zoom = 50; },
    [](const IniDatei &ini, const QString &sektion, const QString &name, E &e) { e.Zoom = ini.leseInt(sektion, name, 50); },
    [](IniDatei &ini, const QString &sektion, const QString &name, const E &e) {
        ini.schreibeInt(sektion, name, int(rundeGerade(e.Zoom)));
    },
};

} // namespace

const T &DashboardEinstellungen::tabelle()
{
    static const T t(QStringLiteral("Allgemein"), {
        {QStringLiteral("Anordnung"), anordnung},
        {QStringLiteral("Skalierung"), T::Wahr{&E::Skalierung, false}},
        {QStringLiteral("Zeilenumbruch"), T::Wahr{&E::Zeilenumbruch, false}},
        {QStringLiteral("Zoom"), zoom},
    });
    return t;
}

QString DashboardAllgemein::vorgabePfad(const OwdTabellen &t)
{
    return t.PfadEXE + QStringLiteral("Dateien/Dashboard.ini");
}

QString DashboardAllgemein::lesePfad(const OwdTabellen &t)
{
    const QString eigene = DashboardIni::dateiPfad(t);
    if (QFileInfo(eigene).isFile())
        return eigene;
    const QString vorgabe = vorgabePfad(t);
    if (QFileInfo(vorgabe).isFile())
        return vorgabe;
    return QString();
}

void DashboardAllgemein::lese(const QString &pfad, DashboardEinstellungen &e)
{
    DashboardEinstellungen::tabelle().lese(IniDatei(pfad), e);
}

DashboardIni::Schreiben DashboardAllgemein::schreibe(const OwdTabellen &t, const DashboardEinstellungen &e)
{
    if (!DashboardIni::schreibbar(t))
        return DashboardIni::Schreiben::Uebersprungen;
    const QString pfad = DashboardIni::dateiPfad(t);
    IniDatei ini(pfad);
    // A file that exists but cannot be read is left alone: writing it back would drop the
    // channel settings it holds.
    if (!ini.gelesen() && QFileInfo::exists(pfad)) {
        qCWarning(lcSettings) << "dashboard settings not written to" << pfad << ": the file cannot be read";
        return DashboardIni::Schreiben::Fehler;
    }
    DashboardEinstellungen::tabelle().schreibe(ini, e);
    return ini.speichern() ? DashboardIni::Schreiben::Geschrieben : DashboardIni::Schreiben::Fehler;
}

} // namespace velquor
