#include "core/logic/KanalModell.h"
#include "core/logic/Aussentext.h"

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
    const QString &eigene = dashboardBeschriftung(owd, k);
    const QString parameter = aussenText(m_t.ProductsCsvOwdParametername[owd][k].str());
    // The made-up caption carries the device name as it was when it was made (padded, empty
    // before the device list): recognised by what comes before the device name.
    const QString erfunden = QStringLiteral("OWD%1_%2:").arg(owd).arg(k) + m_t.ProductsCsvOwdParametername[owd][k].str() + u'-';
    if (!eigene.trimmed().isEmpty() && !eigene.startsWith(erfunden))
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

bool KanalModell::namenBekannt(int owd) const
{
    return OwdTabellen::gueltigeOwd(owd) && m_t.ProductsCsvOwdTypNr[owd] > 0 && m_t.BeschriftungGeladen[owd];
}

} // namespace velquor
