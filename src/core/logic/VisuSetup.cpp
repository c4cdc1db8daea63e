#include "VisuSetup.h"
#include "IniDatei.h"
#include "Logging.h"
#include "Zahlen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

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

const QStringList &VisuSetup::sektionen()
{
    static const QStringList s{PrgFenster,          Hintergrund,           QStringLiteral("SETTING"),
                               QStringLiteral("SerialPorts"), QStringLiteral("Health"), QStringLiteral("MQTT"),
                               QStringLiteral("History"),     QStringLiteral("Alerts"), QStringLiteral("Web"),
                               QStringLiteral("Update"),      QStringLiteral("Chart"),  QStringLiteral("Service")};
    return s;
}

const QList<QPair<QString, QString>> &VisuSetup::geheimeSchluessel()
{
    static const QList<QPair<QString, QString>> g{{QStringLiteral("Alerts"), QStringLiteral("NtfyToken")},
                                                  {QStringLiteral("Alerts"), QStringLiteral("SmtpPassword")},
                                                  {QStringLiteral("MQTT"), QStringLiteral("Password")},
                                                  {QStringLiteral("Influx"), QStringLiteral("Token")},
                                                  {QStringLiteral("Influx"), QStringLiteral("Password")},
                                                  {QStringLiteral("Web"), QStringLiteral("Password")},
                                                  {QStringLiteral("Update"), QStringLiteral("Password")}};
    return g;
}

bool VisuSetup::haeltGeheimnis(const IniDatei &ini)
{
    const auto &g = geheimeSchluessel();
    return std::any_of(g.cbegin(), g.cend(), [&](const QPair<QString, QString> &k) {
        return !ini.leseText(k.first, k.second, QString()).isEmpty();
    });
}

namespace {
constexpr QFileDevice::Permissions nurBesitzer = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions andere = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

bool VisuSetup::speichernMit(const QString &pfad, const std::function<void(IniDatei &)> &schreibe)
{
    IniDatei ini(pfad);
    if (!ini.gelesen() && QFile::exists(pfad))
        return false;
    schreibe(ini);
    return speichern(ini);
}

bool VisuSetup::speichern(IniDatei &ini)
{
    if (haeltGeheimnis(ini))
        ini.setzeRechte(nurBesitzer);
    return ini.speichern();
}

bool VisuSetup::schuetzen(const IniDatei &ini)
{
    if (!ini.gelesen() || !haeltGeheimnis(ini) || !(QFile::permissions(ini.pfad()) & andere))
        return true;
    if (QFile::setPermissions(ini.pfad(), nurBesitzer)) {
        qCInfo(lcSettings) << "settings file with a secret made readable by its owner only:" << ini.pfad();
        return true;
    }
    qCWarning(lcSettings) << "settings file with a secret stays readable by others:" << ini.pfad();
    return false;
}

QString VisuSetup::beschaedigt(const IniDatei &ini, const QList<IniDatei::Zahl> &inKraft)
{
    if (!ini.gelesen())
        return QFileInfo::exists(ini.pfad()) ? QStringLiteral("the file cannot be read") : QString();
    if (ini.binaer())
        return QStringLiteral("the file holds binary content, not settings");
    const QStringList da = ini.sektionen();
    const bool bekannt = std::any_of(da.cbegin(), da.cend(), [](const QString &s) {
        return sektionen().contains(s, Qt::CaseInsensitive);
    });
    if (!bekannt)
        return QStringLiteral("the file has none of the sections of a settings file ([SETTING], [MQTT], ...)");
    for (const IniDatei::Zahl &z : inKraft)
        if (const std::optional<QString> text = ini.unlesbar(z))
            return QStringLiteral("[%1] %2=%3 is not a number").arg(z.sektion, z.schluessel, text->left(40));
    return QString();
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
    return VisuSetup::speichern(ini) ? VisuSetupAenderung::Gespeichert : VisuSetupAenderung::Fehlgeschlagen;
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
    return VisuSetup::speichern(ini);
}

} // namespace velquor
