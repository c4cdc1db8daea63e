#include "DashboardAllgemein.h"
#include "core/logic/IniDatei.h"
#include "core/logic/Logging.h"
#include "core/logic/Zahlen.h"

#include <QFileInfo>

namespace velquor {

namespace {
const QString Allgemein = QStringLiteral("Allgemein");
} // namespace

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
    const IniDatei ini(pfad);
    const int anordnung = ini.leseInt(Allgemein, QStringLiteral("Anordnung"), DashboardEinstellungen::NachGeraet);
    if (anordnung == DashboardEinstellungen::NachGeraet || anordnung == DashboardEinstellungen::NachParameter)
        e.Anordnung = anordnung;
    e.Skalierung = ini.leseBool(Allgemein, QStringLiteral("Skalierung"), false);
    e.Zeilenumbruch = ini.leseBool(Allgemein, QStringLiteral("Zeilenumbruch"), false);
    e.Zoom = ini.leseInt(Allgemein, QStringLiteral("Zoom"), 50);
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
    if (e.Anordnung == DashboardEinstellungen::NachGeraet || e.Anordnung == DashboardEinstellungen::NachParameter)
        ini.schreibeInt(Allgemein, QStringLiteral("Anordnung"), e.Anordnung);
    ini.schreibeBool(Allgemein, QStringLiteral("Skalierung"), e.Skalierung);
    ini.schreibeBool(Allgemein, QStringLiteral("Zeilenumbruch"), e.Zeilenumbruch);
    ini.schreibeInt(Allgemein, QStringLiteral("Zoom"), int(rundeGerade(e.Zoom)));
    return ini.speichern() ? DashboardIni::Schreiben::Geschrieben : DashboardIni::Schreiben::Fehler;
}

} // namespace velquor
