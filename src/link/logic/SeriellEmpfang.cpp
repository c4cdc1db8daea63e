#include "SeriellEmpfang.h"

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
    QStringList zeilen;
    // Walk with an index instead of deleting from the front, so a large block costs linear time.
    qsizetype pos = 0;
    for (;;) {
        const qsizetype cr = daten.indexOf(u'\r', pos);
        if (cr < 0)
            break;
        QString zeile = daten.mid(pos, cr - pos);
        zeile.remove(u'\n');
        if (!zeile.isEmpty() && !zeile.contains(Sbl))
            zeilen.append(zeile);
        pos = cr + 2;
        if (pos >= daten.size())
            break;
    }
    return zeilen;
}

} // namespace velquor
