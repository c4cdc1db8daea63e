#pragma once
// Receive rules of the serial link, apart from any device: the poll runs at most every 100 ms,
// a block is taken only once the count of waiting bytes was the same at two polls in a row (the
// controller paused), and the block is cut into lines at CR.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velquor {

class SeriellEmpfang {
public:
    static constexpr quint32 AbfrageAbstandMs = 100;

    // True when jetztMs (a millisecond tick count that may wrap) is more than 100 above the last
    // poll that ran; that poll time is then jetztMs.
    bool abfrageFaellig(quint32 jetztMs);

    // One poll with anzahl bytes waiting: true when the block is to be read now, that is when the
    // count is above 0 and equal to the previous poll's. Remembers the count for the next poll.
    bool blockNehmen(qint64 anzahl);

    // A new link starts without memory of the last one.
    void zuruecksetzen();

    qint64 Anzahlempfangsdaten = 0;
    qint64 AnzahlempfangsdatenAlt = 0;
    quint32 LetzteSerielleAbfrage = 0;
};

// Lines of a received block, cut as crLfZeilen does (a line ended by LF alone is lost). Lines
// containing "\AcroSBL" and empty lines are left out; text after the last CR is dropped.
QStringList serielleZeilen(const QString &daten);

} // namespace velquor
