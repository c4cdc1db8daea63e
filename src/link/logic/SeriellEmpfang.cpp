#include "SeriellEmpfang.h"

#include "CrLfZeilen.h"

namespace velquor {

bool SeriellEmpfang::abfrageFaellig(quint32 jetztMs)
{
    // Unsigned difference, so a wrapping tick count keeps working.
    if (quint32(jetztMs - LetzteSerielleAbfrage) <= AbfrageAbstandMs)
        return false;
    LetzteSerielleAbfrage = jetztMs;
    return true;
}

bool SeriellEmpfang::blockNehmen(qint64 anzahl)
{
    Anzahlempfangsdaten = anzahl;
    const bool nehmen = anzahl > 0 && anzahl == AnzahlempfangsdatenAlt;
    AnzahlempfangsdatenAlt = anzahl;
    return nehmen;
}

void SeriellEmpfang::zuruecksetzen()
{
    Anzahlempfangsdaten = 0;
    AnzahlempfangsdatenAlt = 0;
}

QStringList serielleZeilen(const QString &daten)
{
    static const QString Sbl = QStringLiteral("\\AcroSBL");
    QStringList zeilen = crLfZeilen(daten);
    zeilen.removeIf([](const QString &zeile) { return zeile.contains(Sbl); });
    return zeilen;
}

} // namespace velquor
