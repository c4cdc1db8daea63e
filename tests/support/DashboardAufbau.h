#pragma once
// A dashboard page offscreen: the tables, a window with the page's area and its scroll bar
// (18 pixels wide at the right), the layout unlocked, and instruments put in the list by hand.

#include "dashboard/ui/DashboardSeite.h"

#include <QScrollBar>
#include <QWidget>
#include <memory>

namespace testhilfe {

struct DashboardAufbau {
    std::unique_ptr<velquor::OwdTabellen> t = std::make_unique<velquor::OwdTabellen>();
    QWidget fenster;
    QWidget *flaeche = new QWidget(&fenster);
    QScrollBar *bar = new QScrollBar(Qt::Vertical, &fenster);
    velquor::DashboardSeite seite{*t, flaeche, bar};

    // The window is not shown yet.
    DashboardAufbau(int breite, int hoehe)
    {
        seite.anordnung().zustand.LayoutSperre = 0;
        fenster.resize(breite, hoehe);
        flaeche->setGeometry(0, 0, breite - 20, hoehe);
        bar->setGeometry(breite - 20, 0, 18, hoehe);
    }

    // Appends an instrument of kind `art` for the channel with its range and alarm limits;
    // returns its place in the list.
    int instrument(int owd, int kanal, int art, double min, double max, double aMin, double aMax)
    {
        const int i = ++t->InstrumentenanzahlGlobal;
        t->OwdNrGlobal[i] = owd;
        t->KanalNrGlobal[i] = kanal;
        t->InstrumententypGlobal[i] = art;
        t->AutoOwdMin[owd][kanal] = min;
        t->AutoOWDMax[owd][kanal] = max;
        t->AutoOwdAlarmMin[owd][kanal] = aMin;
        t->AutoOWDAlarmMax[owd][kanal] = aMax;
        t->AutoOwdParametername[owd][kanal] = QStringLiteral("OWD%1_%2").arg(owd).arg(kanal);
        t->OWD_Kanal_empfangen[owd][kanal] = true; // as after its first value
        return i;
    }

    template <typename F> F *frame(int art, int owd, int kanal) const
    {
        return dynamic_cast<F *>(seite.frame(art, owd, kanal));
    }
};

} // namespace testhilfe
