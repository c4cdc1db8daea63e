#pragma once
// The controller's reply lines and the send switch. Every received line is read on its own, by
// its tokens only; nothing pairs a reply with the request that caused it. The interpreter writes
// the OWD tables and reaches everything else through InterpreterUmgebung.
//
// Not thread-safe: call it on the user-interface thread only. The pass-through server's thread
// hands its sends over to that thread before calling SchnittstellenweicheSenden.

#include "core/logic/Kalibrierung.h"
#include "core/logic/OwdTabellen.h"
#include "link/logic/InterpreterUmgebung.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace velquor {

class BefehlsInterpreter {
public:
    BefehlsInterpreter(OwdTabellen &tabellen, InterpreterUmgebung &umgebung);

    // Interprets one received line (without its line end). The line goes to the pass-through
    // clients first; whatever fails after that abandons the rest of the line (and logs it).
    // A value line for an OWD above 30 or with channel digit 9 has no place in the tables and
    // is dropped whole: no table, no countdown, no chart.
    void BefehlAuswerten(const QString &Befehl);

    // The resolution rule: Wert divided by 100 (single precision) for the classes and channels
    // that send hundredths. Sets AusgabeUnterdruecken, KanalNrAendernauf and
    // OWD_Kanal_vorhanden for classes 6131 and 5100..5199. Arguments outside OWD 1..30 or
    // channel 0..8 write no table.
    float AufloesungFreigabe(int OwdNr, int KanalNr, float Wert);

    // Sends one command line over the link the environment chooses (TCP or the serial port, by
    // the selected interface and ConfigtoolVerbunden).
    void SchnittstellenweicheSenden(const QString &Sendetext);

    // CONNECT: support unknown again, serial key forgotten.
    void verbindungZurueckgesetzt();

    // The user's corrections, applied to every value scaled by its class once the controller's
    // key is known (the tables, the value event); the OWD page's panel keeps the received text.
    // None: values as scaled. The calibration must outlive the interpreter or be unset first.
    void setzeKalibrierung(const Kalibrierung *k) { m_kalibrierung = k; }

    // The clock that stamps each value's arrival (UTC milliseconds); tests set their own.
    void setzeUhr(std::function<qint64()> uhr) { m_uhr = std::move(uhr); }

private:
    struct Zeilenbild;

    void auswerten(QStringView L);
    void kennungen(QStringView L, const Zeilenbild &z);
    void geraeteliste(QStringView L);
    void wertzeile(QStringView L, const Zeilenbild &z, qsizetype owd);
    // The correction of column spalte for a value read now; nullptr where none applies (no
    // calibration, key not known yet, value not scaled by its class or not a number, neutral).
    const Korrektur *korrekturFuer(int owd, int spalte, bool klasseBekannt, bool zahl) const;
    void infoPanel(QStringView L, const Zeilenbild &z, int n, bool hauptwert, bool kanalwert);

    OwdTabellen &m_t;
    InterpreterUmgebung &m_u;
    std::function<qint64()> m_uhr;
    const Kalibrierung *m_kalibrierung = nullptr;
};

} // namespace velquor
