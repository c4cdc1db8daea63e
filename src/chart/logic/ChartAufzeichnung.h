#pragma once
// Recording of accepted channel values on the twenty chart lines: the automatic binding of the
// first channels to lines 1..19 while the controller has no chart settings file, the running
// sample number X with its leader rule, the line names and titles, clearing and paging.
// Plain logic on the OWD tables, the line settings and the chart data; no widget involved.

#include "ChartDaten.h"
#include "LinienEinstellungen.h"

#include "core/logic/OwdTabellen.h"

#include <QString>
#include <array>
#include <functional>

namespace velquor {

class ChartAufzeichnung {
public:
    // Marks "no value" on a line; values not greater than this are counted but not drawn.
    static constexpr double KeinWert = -999999;
    static constexpr int AutoLinienMax = 19;
    static constexpr int AutoKanalMax = 5;

    ChartAufzeichnung(const OwdTabellen &t, LinienEinstellungen &e, ChartDaten &d);
    void setTabellen(const OwdTabellen &t) { m_t = &t; }

    // Whether the chart settings file of the connected controller exists (asked only when the
    // automatic assignment takes a channel).
    void setDateiVorhanden(std::function<bool()> f) { m_dateiVorhanden = std::move(f); }
    // Arrival time source in ms since the epoch; the system clock unless a test pins it.
    void setUhr(std::function<qint64()> f) { m_uhr = std::move(f); }

    // Records one channel value on every line bound to (OwdNr, KanalNr).
    void ChartdarstellungFloat(int OwdNr, int KanalNr, double PWert);
    // Resets the automatic line assignment; the line settings stay.
    void MyInit();
    // CLEAR CHART: every line emptied, titles "-", counts 0; does nothing while
    // ChartLoeschenErlaubt is false.
    void chartLeeren();
    // PAGE + and PAGE -: undo zoom, move one page, write the page display.
    void seiteVor();
    void seiteZurueck();

    bool ChartEinstellungenGeladen = false;
    int AutoZuordnungAnzahl = 0;
    std::array<std::array<bool, AutoKanalMax + 1>, MaxOwd + 1> AutoZugeordnet{};
    std::array<qint64, 21> LinienPunktzahl{};   // index 1..20
    qint64 XPosition = 0;
    std::array<QString, 21> LinienName{};       // index 1..20
    std::array<double, 21> WertF{};             // index 1..20
    bool ChartLoeschenErlaubt = true;

private:
    void automatischZuordnen(int OwdNr, int KanalNr);
    void baueLinienName(int linie, int d, int f);

    const OwdTabellen *m_t;
    LinienEinstellungen &m_e;
    ChartDaten &m_d;
    std::function<bool()> m_dateiVorhanden;
    std::function<qint64()> m_uhr;

    // The composed fallback name per line and what it was made from.
    struct NamensCache {
        int d = -1, f = -1;
        QString produkt, name;
    };
    std::array<NamensCache, 21> m_namen{};
};

} // namespace velquor
