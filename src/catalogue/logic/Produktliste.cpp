#include "Produktliste.h"

#include "core/logic/Routinen.h"
#include "core/logic/TextDatei.h"
#include "core/logic/Zahlen.h"

#include <QFile>
#include <QFileInfo>

namespace velquor {

namespace {

constexpr int MinZeilenlaenge = 5;
constexpr int KatalogKanaele = 5;
constexpr int StandardStil = 4;
const QString Titel = QStringLiteral("INFORMATION 6");

// Field 1 of the line equals key exactly: no trimming, no numeric comparison ("07" is not 7).
bool ersterFeldGleich(const QString &zeile, const QString &key)
{
    return zeile.startsWith(key)
           && (zeile.size() == key.size() || zeile.at(key.size()) == QLatin1Char(';'));
}

} // namespace

QString Produktliste::dateiPfad(const QString &PfadEXE)
{
    return PfadEXE + QStringLiteral("Dateien/OWD Class.csv");
}

bool Produktliste::LoadProductlist(const QString &PfadEXE, Meldungsfenster &meldung)
{
    const QString pfad = dateiPfad(PfadEXE);
    m_zeilen.clear();

    if (!QFileInfo::exists(pfad)) {
        meldung.systemMeldung(Titel, QStringLiteral("File not exists (") + pfad + QLatin1Char(')'));
        return false;
    }

    QFile datei(pfad);
    QByteArray bytes;
    bool gelesen = datei.open(QIODevice::ReadOnly);
    if (gelesen) {
        bytes = datei.readAll();
        gelesen = datei.error() == QFileDevice::NoError;
    }
    if (!gelesen) {
        meldung.systemMeldung(Titel, QStringLiteral("File already opened or corrupted\n\r(") + pfad
                                 + QLatin1Char(')'));
        return false;
    }

    const QStringList zeilen = teileZeilen(dekodiereText(bytes));
    for (const QString &z : zeilen)
        if (z.size() >= MinZeilenlaenge)
            m_zeilen.append(z);
    return true;
}

bool Produktliste::LoadProductlistParameter(OwdTabellen &t, int ClassNr, int OwdNr) const
{
    if (ClassNr <= 0 || !OwdTabellen::gueltigeOwd(OwdNr))
        return false;

    const QString key = QString::number(ClassNr);
    const QString *treffer = nullptr;
    for (const QString &z : m_zeilen) {
        if (ersterFeldGleich(z, key)) {
            treffer = &z;
            break;
        }
    }
    if (!treffer)
        return false;

    // One separator appended so that the last field is ended like every other one; fields past
    // the end of the line read empty.
    const QString zeile = *treffer + QLatin1Char(';');
    auto feld = [&zeile](int nr) { return MyErmittleStringteil2(zeile, QStringLiteral(";"), nr); };

    const int o = OwdNr;
    t.ProductsCsvOwdTypNr[o] = ClassNr;
    t.ProductsCsvOwdBezeichnung[o] = feld(2).trimmed(); // the product's description

    for (int k = 1; k <= KatalogKanaele; ++k) {
        t.ProductsCsvOwdMin[o][k] = leseDezimalGanzzahl(feld(2 * k + 1), 0);
        t.ProductsCsvOwdMax[o][k] = leseDezimalGanzzahl(feld(2 * k + 2), 0);
    }

    QString sortierung = feld(28);
    if (sortierung.isEmpty())
        sortierung = QStringLiteral("12345");
    t.ProductsCsvOwdSortierung[o] = sortierung;

    // Field 29: its length is the number of visible channels, its k-th digit the style of
    // channel k.
    const QString stile = feld(29);
    for (int k = 1; k <= KatalogKanaele; ++k) {
        t.ProductsCsvOwdAlarmMin[o][k] = leseGleitzahl(feld(2 * k + 16), 0.0);
        t.ProductsCsvOwdAlarmMax[o][k] = leseGleitzahl(feld(2 * k + 17), 0.0);
        t.ProductsCsvOwdParametername[o][k] = feld(k + 12).left(ParameternameLaenge);
        t.ProductsCsvOwdKanalVisible[o][k] = k <= stile.size();

        int stil = StandardStil;
        if (k <= stile.size()) {
            const QChar c = stile.at(k - 1);
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                stil = c.unicode() - u'0';
        }
        t.ProductsCsvOwdStil[o][k] = stil;

        // The catalogue never switches drag indicators on.
        t.ProductsCsvOwdDragIndicatorMin[o][k] = false;
        t.ProductsCsvOwdDragIndicatorMax[o][k] = false;
    }
    return true;
}

} // namespace velquor
