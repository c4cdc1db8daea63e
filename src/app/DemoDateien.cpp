#include "app/DemoDateien.h"
#include "core/logic/ControllerListe.h"
#include "core/logic/IniDatei.h"
#include "core/logic/VisuSetup.h"

#include <QFile>
#include <iterator>

namespace velquor {

namespace {

// Dashboard settings for a simulated controller, written once so the demo shows the holds of an
// LCD and two gauges, named digital inputs with alarm masks, and a status instrument that raises
// both alarms.
const char *const DemoDashboard =
    "[Intern]\r\ndummy=true\r\n"
    "[6-1]\r\nOwdGruppe=3010\r\nDragIndicatorMin=1\r\nDragIndicatorMax=1\r\n"
    "[2-2]\r\nOwdGruppe=2100\r\nDragIndicatorMin=1\r\nDragIndicatorMax=1\r\n"
    "[7-1]\r\nOwdGruppe=3150\r\nDragIndicatorMax=1\r\n"
    "[12-1]\r\nOwdGruppe=4010\r\nText=OWD12_1:%1 inputs\r\nAlarmMin=2\r\nAlarmMax=4\r\n"
    "Text1=Door\r\nText2=Window\r\nText3=Motion\r\nText4=Light\r\nText5=Gate\r\nText6=Smoke\r\n"
    "Text7=Pump\r\nText8=Heater\r\n"
    "[5-1]\r\nOwdGruppe=5150\r\nAlarmMin=3\r\n";

// Chart lines: every channel with a value on a scale near the others' on the left axis, the air
// pressure on the right one; the water meter's count and the input bit field are left out, since
// either would flatten the rest.
QByteArray demoChart()
{
    const int linien[][2] = {{1, 1}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {4, 1}, {5, 1},
                             {7, 1}, {7, 2}, {9, 1}, {9, 2}, {6, 1}, {12, 1}};
    // The shipped line colours ("Dateien/VisuSetup.ini").
    const qint32 farben[] = {-16777216, -65536,    -16776961, -16744448, -2987746,  -7077677, -16741493,
                             -3730043,  -7650029,  -12490271, -8355840,  -11179217, -16777077, -13726889,
                             -3318692,  -12156236, -4565549,  -12042869, -7667712,  -8388480};
    QByteArray text = "[Chart]\r\n";
    for (int i = 1; i <= 20; ++i) {
        const bool belegt = i <= int(std::size(linien));
        const int owd = belegt ? linien[i - 1][0] : 0, kanal = belegt ? linien[i - 1][1] : 1;
        text += QStringLiteral("OWD-Nr%1=%2\r\nOWD-Par%1=%3\r\nLinksRechts%1=%4\r\nVisible%1=%5\r\nFarbe%1=%6\r\n")
                    .arg(i).arg(owd).arg(kanal).arg(owd == 7 && kanal == 1 ? 1 : 0)
                    .arg(belegt && owd != 6 && owd != 12 ? 1 : 0)
                    .arg(farben[i - 1])
                    .toLatin1();
    }
    return text + "ScalingAutomLinks=1\r\nScalingautomRechts=1\r\nHelplinesLinks=1\r\nHelplinesRechts=0\r\n";
}

void legeAn(const QString &pfad, const QByteArray &inhalt)
{
    QFile f(pfad);
    if (f.exists() || !f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    f.write(inhalt);
}

} // namespace

QList<DemoController> DemoDateien::controller(int n)
{
    // The first is the simulator's scenario as shipped; the others differ in the last digits.
    static const char *const namen[MaxController] = {"House", "Annex", "Workshop", "Shed"};
    QList<DemoController> liste;
    for (int i = 1; i <= qBound(1, n, MaxController); ++i)
        liste.append({i, QStringLiteral("98.76.%1").arg(53 + i), QLatin1String(namen[i - 1])});
    return liste;
}

void DemoDateien::dashboardsAnlegen(const QString &ordner, const QList<DemoController> &c)
{
    for (const DemoController &d : c) {
        // The first controller's inputs keep the name its devices have in the scenario.
        const QString eingaenge = d.nummer == 1 ? QStringLiteral("Garage") : d.name;
        legeAn(ordner + QStringLiteral("Dashboard") + d.key() + QStringLiteral(".ini"),
               QString::fromLatin1(DemoDashboard).arg(eingaenge).toLatin1());
        legeAn(ordner + QStringLiteral("Chart") + d.key() + QStringLiteral(".ini"), demoChart());
    }
}

bool DemoDateien::linksSchreiben(const QString &pfadDateienIntern, const QString &pfadExe,
                                 const QList<DemoController> &c, const QString &host, const QList<quint16> &ports)
{
    const auto aenderung = [&](IniDatei &ini) {
        for (int n = 2; n <= MaxController; ++n)
            ini.loescheSektion(ControllerListe::sektionName(n));
        for (int i = 0; i < c.size() && i < ports.size(); ++i) {
            if (c[i].nummer < 2)
                continue;
            const QString s = ControllerListe::sektionName(c[i].nummer);
            ini.schreibeText(s, QStringLiteral("PORT"), QStringLiteral("ETHERNET"));
            ini.schreibeText(s, QStringLiteral("EthernetIPAddress"), host);
            ini.schreibeInt(s, QStringLiteral("EthernetPort"), ports[i]);
            ini.schreibeText(s, QStringLiteral("Protokoll"), QStringLiteral("TCP"));
            ini.schreibeText(s, QStringLiteral("Name"), c[i].name);
        }
    };
    return aendereVisuSetup(pfadDateienIntern, pfadExe, aenderung) == VisuSetupAenderung::Gespeichert;
}

} // namespace velquor
