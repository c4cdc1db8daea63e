#include "ChartAufzeichnung.h"
#include "core/logic/KanalModell.h"
#include "core/logic/Logging.h"

#include <QDateTime>
#include <cmath>
#include <utility>

namespace velquor {

ChartAufzeichnung::ChartAufzeichnung(const OwdTabellen &t, LinienEinstellungen &e, ChartDaten &d)
    : m_t(&t), m_e(e), m_d(d), m_dateiVorhanden([] { return false; }),
      m_uhr([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void ChartAufzeichnung::MyInit()
{
    AutoZuordnungAnzahl = 0;
    for (auto &zeile : AutoZugeordnet)
        zeile.fill(false);
}

void ChartAufzeichnung::automatischZuordnen(int W, int C)
{
    // Only the pair (OwdNr, KanalNr) itself can be taken, so the scan over OWD 1..30 and
    // channels 1..5 reduces to checking that one pair.
    if (W < 1 || W > MaxOwd || C < 1 || C > AutoKanalMax)
        return;
    if (!m_t->ProductsCsvOwdKanalVisible[W][C] || AutoZugeordnet[W][C] || AutoZuordnungAnzahl >= AutoLinienMax)
        return;
    AutoZugeordnet[W][C] = true;
    ++AutoZuordnungAnzahl;
    if (m_dateiVorhanden())
        return;
    // Binding changes the line's choices, whose change handlers would clear the chart in the
    // middle of recording; the caller has blocked clearing for the scan.
    const int L = AutoZuordnungAnzahl;
    m_e.setComboIndex(LinienEinstellungen::owdCombo(L), W);
    m_e.setComboIndex(LinienEinstellungen::kanalCombo(L), C);
    m_e.setCheck(LinienEinstellungen::zeigenCheck(L), true);
}

void ChartAufzeichnung::baueLinienName(int i, int d, int f)
{
    const QString &eigen = KanalModell(*m_t).dashboardBeschriftung(d, f);
    if (!eigen.isEmpty()) {
        LinienName[i] = eigen;
        return;
    }
    // "OWD3_2:Humidity"; composed again only when its parts changed.
    const QString &produkt = m_t->ProductsCsvOwdParametername[d][f].str();
    NamensCache &c = m_namen[i];
    if (c.d != d || c.f != f || c.produkt != produkt) {
        c.d = d;
        c.f = f;
        c.produkt = produkt;
        c.name = QStringLiteral("OWD") + QString::number(d) + QLatin1Char('_') + QString::number(f)
               + QLatin1Char(':') + produkt;
    }
    LinienName[i] = c.name;
}

void ChartAufzeichnung::ChartdarstellungFloat(int OwdNr, int KanalNr, double PWert)
{
    if (!ChartEinstellungenGeladen) {
        qCDebug(lcChart) << "value of OWD" << OwdNr << "channel" << KanalNr << "ignored: chart settings not loaded yet";
        return;
    }

    ChartLoeschenErlaubt = false;
    automatischZuordnen(OwdNr, KanalNr);
    ChartLoeschenErlaubt = true;

    bool gezeichnet = false;
    for (int i = 1; i <= LinienEinstellungen::Linien; ++i) {
        const int d = m_e.owdWahl(i);
        const int f = m_e.kanalWahl(i);
        if (d < 1 || f < 1 || d != OwdNr || f != KanalNr)
            continue;

        ++LinienPunktzahl[i];
        // X is the largest count; one more when the leader (the lowest line holding it) comes
        // after this line, so this point lands behind the leader's last one.
        qint64 groesste = LinienPunktzahl[1];
        int fuehrer = 1;
        for (int j = 2; j <= LinienEinstellungen::Linien; ++j)
            if (LinienPunktzahl[j] > groesste) {
                groesste = LinienPunktzahl[j];
                fuehrer = j;
            }
        XPosition = fuehrer > i ? groesste + 1 : groesste;

        baueLinienName(i, d, f);
        WertF[i] = PWert;
        // Not a number, the no-value mark and below, and infinities are counted, not drawn.
        if (!(PWert > KeinWert) || !std::isfinite(PWert)) {
            qCDebug(lcChart) << "line" << i << ": value" << PWert << "of OWD" << OwdNr << "channel" << KanalNr
                             << "counted, not drawn";
            continue;
        }

        m_d.anhaengen(i - 1, double(XPosition), PWert, m_uhr(), m_e.linienFarbe(i));
        const ChartSerie &s = std::as_const(m_d).serie(i - 1);
        if (s.titel.contains(QLatin1Char('-'))) {
            const QLatin1String vorsatz = m_e.rechts(i) ? QLatin1String("R-") : QLatin1String("L-");
            const QString &name = LinienName[i];
            const bool gleich = s.titel.size() == name.size() + 2 && s.titel.startsWith(vorsatz)
                             && QStringView(s.titel).mid(2) == name;
            if (!gleich)
                m_d.serie(i - 1).titel = vorsatz + name;
        }
        gezeichnet = true;
    }

    if (!m_d.gezoomt())
        seiteVor();
    m_d.schreibePunkteAnzeige();
    m_d.schreibeSeitenAnzeige();
    if (gezeichnet)
        m_d.melde();
}

void ChartAufzeichnung::chartLeeren()
{
    if (!ChartLoeschenErlaubt)
        return;
    for (int i = 1; i <= LinienEinstellungen::Linien; ++i) {
        WertF[i] = KeinWert;
        LinienPunktzahl[i] = 0;
        ChartSerie &s = m_d.serie(i - 1);
        s.punkte.leeren();
        s.titel = QStringLiteral("-");
    }
    seiteVor();
    m_d.schreibePunkteAnzeige();
    m_d.melde();
}

void ChartAufzeichnung::seiteVor()
{
    m_d.undoZoom();
    m_d.naechsteSeite();
    m_d.schreibeSeitenAnzeige();
}

void ChartAufzeichnung::seiteZurueck()
{
    m_d.undoZoom();
    m_d.vorigeSeite();
    m_d.schreibeSeitenAnzeige();
}

} // namespace velquor
