#pragma once
// One tick of the 100 ms main timer: counts down the link's deferred-work countdowns and its
// own, hands the windows their ticks and runs each periodic job in a fixed order. The jobs
// themselves belong to the windows; they are reached through TaktUmgebung, so the order and the
// firing values are tested without a display.

#include "OwdTabellen.h"

namespace velquor {

class TaktUmgebung {
public:
    virtual ~TaktUmgebung() = default;
    virtual void VerbindeUeberConfigtool() {}
    virtual void chartTakt() {}                // the chart page counts its highlight and read-out
    virtual void connectFeldFreigeben() {}     // CONNECT field enabled again
    virtual void tcpEmpfang() {}               // TCP receive poll
    virtual void seriellEmpfang() {}           // serial receive poll
    virtual void systemInfoAnfordern() {}     // "get,sys,info", information fields cleared
    virtual void geraetelisteAnfordern() {}  // device list requested again
    virtual void TcpAbfrage() {}               // slow job: TCP link check
    virtual void Internetabfrage() {}          // slow job: internet probe
    virtual void AlleFramesLoeschen() {}
    virtual void LadeInstrumenteneinstellungen() {}
    virtual void NeuerOwdWert() {}
    virtual void layoutTakt() {}               // the dashboard counts its layout lock and delay
    virtual void trendTakt(int owd, int kanal) { Q_UNUSED(owd) Q_UNUSED(kanal) }
};

class Hauptzeitgeber {
public:
    Hauptzeitgeber(OwdTabellen &t, TaktUmgebung &u) : m_t(t), m_u(u) {}

    // Runs one tick. Each trigger is consumed before its action runs, so a nested tick (under a
    // modal message opened by an action) never repeats the same action.
    void Timer1Timer();

    // The CONNECT field's click lock in ticks (the field's Tag).
    int connectSperre = 0;

    // The dashboard refreshes once values paused for WerteCountdown's 2 s, and while they keep
    // coming without such a pause at the latest this many ticks after its last refresh.
    static constexpr int LaengstesWarten = 50;

private:
    // Decrements a positive countdown; true when it just reached the given value.
    static bool zaehle(int &countdown, int feuertBei);
    bool kanaeleGeaendert();

    OwdTabellen &m_t;
    TaktUmgebung &m_u;
    int m_taktZaehler = 0; // ticks since the last slow jobs
    int m_ohnePause = 0; // ticks with values waiting since the dashboard's last refresh
};

} // namespace velquor
