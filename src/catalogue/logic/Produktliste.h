#pragma once
// The product list "OWD Class.csv": one line per device class with the defaults of its first
// five channels. Loaded once at start; every device reported by the controller is looked up by
// its class and the matching line's defaults are copied into the ProductsCsvOwd tables.

#include "core/logic/OwdTabellen.h"
#include "core/logic/Meldungsfenster.h"

#include <QString>
#include <QStringList>

namespace velquor {

class Produktliste {
public:
    // Reads PfadEXE + "Dateien/OWD Class.csv" (PfadEXE ends with a separator) and keeps every
    // line of at least 5 characters, in file order. A missing or unreadable file is reported
    // through meldung and leaves the catalogue empty. Returns true when the file was read.
    bool LoadProductlist(const QString &PfadEXE, Meldungsfenster &meldung);

    // Copies the defaults of class ClassNr into the tables of OWD OwdNr, channels 1..5. The
    // first line whose first field is exactly the decimal text of ClassNr is used; without a
    // match, for ClassNr <= 0 or an OwdNr outside 1..30 nothing is written.
    // Returns true when a line matched.
    bool LoadProductlistParameter(OwdTabellen &t, int ClassNr, int OwdNr) const;

    // The kept catalogue lines (the hidden list box of the main window).
    const QStringList &zeilen() const { return m_zeilen; }

    static QString dateiPfad(const QString &PfadEXE);

private:
    QStringList m_zeilen;
};

} // namespace velquor
