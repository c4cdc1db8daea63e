#pragma once
// What a link does to the rest of the program, recorded, for the tests of the TCP and the serial
// link: the lines it receives, its messages (each answered with `antwort`), the CONNECT field,
// the busy indicator and the pass-through server's starts and stops.

#include "link/logic/LinkUmgebung.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/Verbindung.h"

#include <QList>
#include <QStringList>

#include <functional>

struct AufzeichnendeUmgebung : velquor::LinkUmgebung {
    QStringList zeilen;    // received lines, in order
    QStringList meldungen; // "caption:text"
    QList<int> knoepfe;    // the button set of each message
    int antwort = KnopfOk; // what every message answers
    QList<bool> connectFeld; // every colouring of the CONNECT field, true = active
    bool feldAktiv = false;  // the last one
    bool busy = false;
    int chartGeleert = 0, framesGeloescht = 0, serverStarts = 0, serverStopps = 0, pruefungen = 0;
    int kommunikationFrei = -1; // -1: never set
    // Whether the configuration tool answers; not set: it does not.
    std::function<bool()> configtoolMoeglich;
    // When set, gets every received line first, as the interpreter forwards it.
    velquor::PassThroughServer *durchreiche = nullptr;

    // Records the lines the link receives, which the program hands to the interpreter.
    void hoere(velquor::Verbindung &link)
    {
        QObject::connect(&link, &velquor::Verbindung::zeilenEmpfangen, &link, [this](const QStringList &neue) {
            for (const QString &zeile : neue) {
                if (durchreiche)
                    durchreiche->anClientsSenden(zeile);
                zeilen << zeile;
            }
        });
    }

    int meldung(const QString &caption, const QString &text, int k) override
    {
        meldungen << caption + QLatin1Char(':') + text;
        knoepfe << k;
        return antwort;
    }
    void chartLeeren() override { ++chartGeleert; }
    void AlleFramesLoeschen() override { ++framesGeloescht; }
    void connectFeldAktiv(bool aktiv) override
    {
        connectFeld << aktiv;
        feldAktiv = aktiv;
    }
    void busyAnzeigen(bool sichtbar) override { busy = sichtbar; }
    void passThroughStarten() override { ++serverStarts; }
    void passThroughStoppen() override { ++serverStopps; }
    bool VerbindungUeberConfigtoolMoeglich() override
    {
        ++pruefungen;
        return configtoolMoeglich && configtoolMoeglich();
    }
    void kommunikationFreigeben(bool frei) override { kommunikationFrei = frei; }
};
