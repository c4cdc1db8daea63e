#include "VisuSetup.h"
#include "IniDatei.h"
#include "Logging.h"
#include "Zahlen.h"

#include <QDir>
#include <QFileInfo>

namespace velquor {

namespace {
const QString PrgFenster = QStringLiteral("PrgFenster");
const QString Hintergrund = QStringLiteral("Hintergrundfarbe");
} // namespace

quint32 VisuSetup::farbe(const QString &text)
{
    bool ok = false;
    const int wert = leseGanzzahl(text, 0, &ok);
    return 0xFF000000u | (ok ? quint32(wert) & 0xFFFFFFu : 0xFFFFFFu);
}

QString VisuSetup::lesePfad(const QString &pfadDateienIntern, const QString &pfadExe)
{
    const QString intern = pfadDateienIntern + dateiName();
    if (!pfadDateienIntern.isEmpty() && QFileInfo::exists(intern))
        return intern;
    return pfadExe + QStringLiteral("Dateien/") + dateiName();
}

VisuSetup VisuSetup::lese(const QString &pfad)
{
    return lese(IniDatei(pfad));
}

VisuSetup VisuSetup::lese(const IniDatei &ini)
{
    VisuSetup v;
    v.left = ini.leseInt(PrgFenster, QStringLiteral("left"), 0);
    v.top = ini.leseInt(PrgFenster, QStringLiteral("top"), 0);
    v.width = ini.leseInt(PrgFenster, QStringLiteral("width"), 0);
    v.height = ini.leseInt(PrgFenster, QStringLiteral("height"), 0);
    v.maximized = ini.leseBool(PrgFenster, QStringLiteral("maximized"), false);
    v.FaktorX = ini.leseFloat(PrgFenster, QStringLiteral("FaktorX"), 1.0);
    v.FaktorY = ini.leseFloat(PrgFenster, QStringLiteral("FaktorY"), 1.0);
    if (v.FaktorX == 0.0)
        v.FaktorX = 1.0;
    if (v.FaktorY == 0.0)
        v.FaktorY = 1.0;
    bool ok = false;
    const double ax = leseGleitzahl(ini.leseText(PrgFenster, QStringLiteral("AktiviertX"), {}), 0, &ok);
    if (ok)
        v.AktiviertX = ax;
    const double ay = leseGleitzahl(ini.leseText(PrgFenster, QStringLiteral("AktiviertY"), {}), 0, &ok);
    if (ok)
        v.AktiviertY = ay;
    v.Endfarbe = ini.leseText(Hintergrund, QStringLiteral("Endfarbe"), v.Endfarbe);
    v.Startfarbe = ini.leseText(Hintergrund, QStringLiteral("Startfarbe"), v.Startfarbe);
    v.setting = SettingEinstellungen::lese(ini);
    return v;
}

VisuSetupAenderung aendereVisuSetup(const QString &pfadDateienIntern, const QString &pfadExe,
                                    const std::function<void(IniDatei &)> &aenderung)
{
    if (pfadDateienIntern.isEmpty() || !QFileInfo(pfadDateienIntern).isDir())
        return VisuSetupAenderung::OrdnerFehlt;
    const QString ziel = pfadDateienIntern + VisuSetup::dateiName();
    IniDatei ini(VisuSetup::lesePfad(pfadDateienIntern, pfadExe));
    if (QFileInfo::exists(ziel) && !ini.gelesen())
        return VisuSetupAenderung::Fehlgeschlagen;
    ini.setzePfad(ziel);
    aenderung(ini);
    return ini.speichern() ? VisuSetupAenderung::Gespeichert : VisuSetupAenderung::Fehlgeschlagen;
}

bool speichereVisuSetup(const QString &pfadDateienIntern, const QString &pfadExe,
                        const VisuSetupSicherung &s)
{
    if (pfadDateienIntern.isEmpty() || !QDir(pfadDateienIntern).exists()) {
        qCDebug(lcSettings) << "window state not saved: no data folder";
        return true;
    }
    IniDatei ini(VisuSetup::lesePfad(pfadDateienIntern, pfadExe));
    ini.setzePfad(pfadDateienIntern + VisuSetup::dateiName());
    ini.schreibeText(Hintergrund, QStringLiteral("Startfarbe"), s.Startfarbe);
    ini.schreibeText(Hintergrund, QStringLiteral("Endfarbe"), s.Endfarbe);
    using Z = VisuSetupSicherung::Fensterzustand;
    if (s.zustand == Z::Normal) {
        ini.schreibeInt(PrgFenster, QStringLiteral("left"), s.left);
        ini.schreibeInt(PrgFenster, QStringLiteral("top"), s.top);
        ini.schreibeInt(PrgFenster, QStringLiteral("width"), s.width);
        ini.schreibeInt(PrgFenster, QStringLiteral("height"), s.height);
        ini.schreibeBool(PrgFenster, QStringLiteral("maximized"), false);
    } else if (s.zustand == Z::Maximiert) {
        ini.schreibeBool(PrgFenster, QStringLiteral("maximized"), true);
    }
    ini.schreibeFloat(PrgFenster, QStringLiteral("FaktorX"), s.FaktorX);
    ini.schreibeFloat(PrgFenster, QStringLiteral("FaktorY"), s.FaktorY);
    ini.schreibeFloat(PrgFenster, QStringLiteral("AktiviertX"), s.AktiviertX);
    ini.schreibeFloat(PrgFenster, QStringLiteral("AktiviertY"), s.AktiviertY);
    if (s.PORT)
        SettingEinstellungen::schreibeSchnittstelle(ini, *s.PORT);
    return ini.speichern();
}

} // namespace velquor
