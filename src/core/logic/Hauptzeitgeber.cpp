#include "Hauptzeitgeber.h"

#include "core/logic/KanalModell.h"
#include "core/logic/Logging.h"

namespace velquor {

bool Hauptzeitgeber::zaehle(int &countdown, int feuertBei)
{
    if (countdown <= 0)
        return false;
    --countdown;
    return countdown == feuertBei;
}

bool Hauptzeitgeber::kanaeleGeaendert()
{
    bool geaendert = false;
    for (int n = 1; n <= MaxOwd; ++n)
        for (int k = 1; k <= MaxKanal; ++k)
            if (m_t.OWD_Kanal_vorhanden[n][k] != m_t.OWD_Kanal_vorhandenAlt[n][k]) {
                m_t.OWD_Kanal_vorhandenAlt[n][k] = m_t.OWD_Kanal_vorhanden[n][k];
                geaendert = true;
            }
    return geaendert;
}

void Hauptzeitgeber::Timer1Timer()
{
    if (m_t.ConfigtoolAnfrage) {
        m_t.ConfigtoolAnfrage = false;
        m_u.VerbindeUeberConfigtool();
    }
    m_u.chartTakt();
    if (zaehle(connectSperre, 0))
        m_u.connectFeldFreigeben();

    m_u.tcpEmpfang();
    m_u.seriellEmpfang();

    if (m_t.AbfrageCountdown > 0) {
        --m_t.AbfrageCountdown;
        if (m_t.AbfrageCountdown == 3)
            m_u.systemInfoAnfordern();
        else if (m_t.AbfrageCountdown == 0)
            m_u.geraetelisteAnfordern();
    }

    if (++m_taktZaehler > 10) {
        m_taktZaehler = 0;
        // A failing slow job must not stop the tick.
        try {
            m_u.TcpAbfrage();
        } catch (...) {
            qCWarning(lcLink) << "link check failed:" << gefangeneAusnahme();
        }
        try {
            m_u.Internetabfrage();
        } catch (...) {
            qCWarning(lcLink) << "internet probe failed:" << gefangeneAusnahme();
        }
    }

    // Values waiting: the dashboard takes them after a pause, or once they kept coming too long
    // without one (a busy controller would never be shown).
    const bool warten = m_t.WerteCountdown > 0;
    const bool pause = zaehle(m_t.WerteCountdown, 0);
    if (warten && (pause || ++m_ohnePause >= LaengstesWarten)) {
        m_ohnePause = 0;
        if (kanaeleGeaendert()) {
            m_u.geraetelisteAnfordern();
            m_u.AlleFramesLoeschen();
            m_u.LadeInstrumenteneinstellungen();
        }
        m_u.NeuerOwdWert();
    }

    m_u.layoutTakt();

    // Trend instruments get a tick each; the list may be rebuilt by an action above.
    const int anzahl = qBound(0, m_t.InstrumentenanzahlGlobal, MaxInstrumente);
    try {
        for (int i = 1; i <= anzahl; ++i)
            if (alsInstrumentArt(m_t.InstrumententypGlobal[i]) == InstrumentArt::Trend)
                m_u.trendTakt(m_t.OwdNrGlobal[i], m_t.KanalNrGlobal[i]);
    } catch (...) {
        // The first failure ends the instrument loop for this tick only.
        qCWarning(lcDashboard) << "trend tick failed:" << gefangeneAusnahme();
    }
}

} // namespace velquor
