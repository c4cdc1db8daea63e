#include "ComZuordnung.h"

#include "core/logic/IniDatei.h"
#include "core/logic/VisuSetup.h"
#include "core/logic/Zahlen.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace velquor {

int comNummer(const QString &portname)
{
    return leseGanzzahl(QStringView(portname).mid(3, 2), 1);
}

namespace {
// A key of [SerialPorts]: "COM" and one or two digits, case ignored like every INI name.
int nummerAusSchluessel(const QString &schluessel)
{
    static const QRegularExpression muster(QStringLiteral("^COM([0-9]{1,2})$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = muster.match(schluessel);
    if (!m.hasMatch())
        return 0;
    const int n = m.captured(1).toInt();
    return n >= 1 && n <= ComZuordnung::MaxNummer ? n : 0;
}

// The device a path finally points to; the path itself when it cannot be resolved now.
QString ziel(const QString &pfad)
{
    const QString c = QFileInfo(pfad).canonicalFilePath();
    return c.isEmpty() ? pfad : c;
}
} // namespace

void ComZuordnung::lese(const IniDatei &ini)
{
    m_pfade.clear();
    for (const QString &k : ini.schluessel(sektion())) {
        const int n = nummerAusSchluessel(k);
        const QString p = ini.leseText(sektion(), k, QString()).trimmed();
        if (n > 0 && !p.isEmpty())
            m_pfade[n] = p;
    }
}

void ComZuordnung::schreibe(IniDatei &ini) const
{
    for (const auto &[n, p] : m_pfade)
        ini.schreibeText(sektion(), name(n), p);
}

ComZuordnung ComZuordnung::lade(const QString &pfadDateienIntern, const QString &pfadExe)
{
    ComZuordnung z;
    z.lese(IniDatei(VisuSetup::lesePfad(pfadDateienIntern, pfadExe)));
    return z;
}

bool ComZuordnung::speichere(const QString &pfadDateienIntern, const QString &pfadExe) const
{
    return aendereVisuSetup(pfadDateienIntern, pfadExe, [this](IniDatei &ini) { schreibe(ini); })
        == VisuSetupAenderung::Gespeichert;
}

QString ComZuordnung::pfad(int nummer) const
{
    const auto it = m_pfade.find(nummer);
    return it == m_pfade.end() ? QString() : it->second;
}

void ComZuordnung::setze(int nummer, const QString &pfad)
{
    if (nummer >= 1 && nummer <= MaxNummer && !pfad.isEmpty())
        m_pfade[nummer] = pfad;
}

int ComZuordnung::nummerVon(const QString &geraet) const
{
    const QString gesucht = ziel(geraet);
    for (const auto &[n, p] : m_pfade)
        if (p == geraet || ziel(p) == gesucht)
            return n;
    return 0;
}

bool ComZuordnung::ergaenze(const QStringList &geraete)
{
    bool neu = false;
    int frei = 1;
    for (const QString &g : geraete) {
        if (g.isEmpty() || nummerVon(g) > 0)
            continue;
        while (frei <= MaxNummer && m_pfade.count(frei))
            ++frei;
        if (frei > MaxNummer)
            break;
        m_pfade[frei] = g;
        neu = true;
    }
    return neu;
}

bool ComZuordnung::existiert(int nummer) const
{
    const QString p = pfad(nummer);
    return !p.isEmpty() && QFileInfo::exists(p);
}

QStringList ComZuordnung::vorhandeneNamen() const
{
    QStringList namen;
    for (const auto &[n, p] : m_pfade)
        if (QFileInfo::exists(p))
            namen << name(n);
    return namen;
}

QStringList aktualisiereComNamen(ComZuordnung &zuordnung, const QString &pfadDateienIntern,
                                 const QString &pfadExe, const QStringList &systemGeraete)
{
    // The file is read again each time, so a path the user added by hand shows at once. Names
    // that could not be saved are given again, the same way, at the next REFRESH.
    zuordnung = ComZuordnung::lade(pfadDateienIntern, pfadExe);
    if (zuordnung.ergaenze(systemGeraete))
        zuordnung.speichere(pfadDateienIntern, pfadExe);
    return zuordnung.vorhandeneNamen();
}

} // namespace velquor
