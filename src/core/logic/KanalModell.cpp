#include "core/logic/KanalModell.h"

#include "core/logic/Aussentext.h"
#include "core/logic/Aussenzahlen.h"

#include <QRegularExpression>
#include <cmath>

namespace velquor {

InstrumentArt alsInstrumentArt(int stil)
{
    return stil >= 1 && stil <= 7 ? InstrumentArt(stil) : InstrumentArt::Keine;
}

namespace {

bool gueltig(int owd, int kanal)
{
    return OwdTabellen::gueltigeOwd(owd) && kanal >= 0 && kanal <= MaxKanal;
}

} // namespace

InstrumentArt KanalModell::art(int owd, int kanal) const
{
    if (!gueltig(owd, kanal))
        return InstrumentArt::Keine;
    const int k = spalte(kanal);
    const InstrumentArt geladen = alsInstrumentArt(m_t.AutoOwdInstrumentTyp[owd][k]);
    return geladen != InstrumentArt::Keine ? geladen : alsInstrumentArt(m_t.ProductsCsvOwdStil[owd][k]);
}

QString KanalModell::modell(int owd) const
{
    return OwdTabellen::gueltigeOwd(owd) && m_t.ProductsCsvOwdTypNr[owd] > 0 ? aussenText(m_t.ProductsCsvOwdBezeichnung[owd]) : QString();
}

QString KanalModell::geraetName(int owd) const
{
    if (!OwdTabellen::gueltigeOwd(owd))
        return {};
    const QString name = aussenText(m_t.OWD_Name[owd].str());
    return name.isEmpty() ? QStringLiteral("OWD %1").arg(owd) : name;
}

QString KanalModell::vorgabeBeschriftung(int owd, int kanal) const
{
    if (!gueltig(owd, kanal))
        return {};
    const int k = spalte(kanal);
    return QStringLiteral("OWD%1_%2:").arg(owd).arg(k) + m_t.ProductsCsvOwdParametername[owd][k].str() + u'-'
        + m_t.OWD_Name[owd].str();
}

const QString &KanalModell::dashboardBeschriftung(int owd, int kanal) const
{
    static const QString leer;
    if (!gueltig(owd, kanal))
        return leer;
    const int k = spalte(kanal);
    const bool eingaenge = alsInstrumentArt(m_t.AutoOwdInstrumentTyp[owd][k]) == InstrumentArt::DigitalEingaenge;
    return m_t.AutoOwdParametername[owd][eingaenge ? 0 : k];
}

QString KanalModell::beschriftung(int owd, int kanal) const
{
    if (!gueltig(owd, kanal))
        return {};
    const int k = spalte(kanal);
    QString eigene = dashboardBeschriftung(owd, k);
    const QString parameter = aussenText(m_t.ProductsCsvOwdParametername[owd][k].str());
    // The made-up caption carries the device name as it was when it was made (padded, empty
    // before the device list): recognised by what comes before the device name. Its "OWD<n>_<k>:"
    // is the dashboard's own; a caption the user wrote after it keeps only the user's words.
    static const QRegularExpression vorsatz(QStringLiteral("^\\s*OWD\\d+_\\d+:"));
    const QRegularExpressionMatch treffer = vorsatz.match(eigene);
    if (treffer.hasMatch()) {
        const QString rest = eigene.mid(treffer.capturedLength());
        eigene = rest.startsWith(m_t.ProductsCsvOwdParametername[owd][k].str() + u'-') ? QString() : rest;
    }
    if (!eigene.trimmed().isEmpty())
        return aussenText(eigene);
    return parameter.isEmpty() ? QStringLiteral("Channel %1").arg(k) : parameter;
}

QString KanalModell::eingangName(int owd, int kanal, int eingang) const
{
    const int k = spalte(kanal);
    if (gueltig(owd, k) && eingang >= 1 && eingang <= 8 && alsInstrumentArt(m_t.AutoOwdInstrumentTyp[owd][k]) == InstrumentArt::DigitalEingaenge) {
        // The dashboard's default name of an input is its number.
        const QString n = aussenText(m_t.AutoOwdParametername[owd][eingang]);
        if (!n.isEmpty() && n != QString::number(eingang))
            return n;
    }
    return QStringLiteral("Input %1").arg(eingang);
}

KlassenEintrag KanalModell::beschreibung(int owd, int kanal) const
{
    KlassenEintrag e;
    if (!gueltig(owd, kanal))
        return e;
    const int klasse = m_t.ProductsCsvOwdTypNr[owd];
    if (m_klassen && klasse > 0)
        e = m_klassen->suche(klasse, spalte(kanal)).value_or(KlassenEintrag{});
    if (art(owd, kanal) == InstrumentArt::Geraetestatus) {
        e.deviceClass = QStringLiteral("voltage");
        e.einheit = QStringLiteral("V");
        if (e.stateClass.isEmpty())
            e.stateClass = QStringLiteral("measurement");
    }
    return e;
}

int KanalModell::stellen(int owd, int kanal) const
{
    if (art(owd, kanal) == InstrumentArt::DigitalEingaenge)
        return 0;
    const int n = beschreibung(owd, kanal).nachkommastellen;
    return n >= 0 ? n : VorgabeStellen;
}

QString KanalModell::wertText(int owd, int kanal, double wert) const
{
    return festText(wert, stellen(owd, kanal));
}

double KanalModell::wertZahl(int owd, int kanal, double wert) const
{
    return festZahl(wert, stellen(owd, kanal));
}

bool KanalModell::kannAlarm(int owd, int kanal) const
{
    if (!gueltig(owd, kanal))
        return false;
    const int k = spalte(kanal);
    const double lo = m_t.AutoOwdAlarmMin[owd][k], hi = m_t.AutoOWDAlarmMax[owd][k];
    // Kinds, limits and masks as the alarm judge reads them: the dashboard's loaded settings.
    switch (alsInstrumentArt(m_t.AutoOwdInstrumentTyp[owd][k])) {
    case InstrumentArt::Keine:
        return false;
    case InstrumentArt::DigitalEingaenge:
        return ((std::llround(lo) | std::llround(hi)) & 0xff) != 0;
    case InstrumentArt::Geraetestatus:
        return (std::llround(lo) & 3) != 0;
    default:
        return lo != 0 || hi != 0;
    }
}

bool KanalModell::namenBekannt(int owd) const
{
    return OwdTabellen::gueltigeOwd(owd) && m_t.ProductsCsvOwdTypNr[owd] > 0 && m_t.BeschriftungGeladen[owd];
}

} // namespace velquor
