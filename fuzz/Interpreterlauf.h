#pragma once
// Fresh tables, the checking environment and an interpreter over them: what the targets for the
// receive side share. Every line is checked on its way in and the tables after it.

#include "Fuzzhilfen.h"

#include "link/logic/BefehlsInterpreter.h"

#include <QStringList>

namespace velquor::fuzz {

struct Interpreterlauf {
    OwdTabellen t;
    PruefUmgebung u{t};
    BefehlsInterpreter ip{t, u};

    Interpreterlauf() { grundzustand(t); }

    // A framed line is never empty and carries no line end.
    void zeilen(const QStringList &zeilen)
    {
        for (const QString &z : zeilen) {
            FUZZ_PRUEFE(!z.isEmpty() && !z.contains(QLatin1Char('\r')) && !z.contains(QLatin1Char('\n')));
            zeile(z);
        }
    }
    void zeile(const QString &z)
    {
        ip.BefehlAuswerten(z);
        pruefeTabellen(t);
    }
};

} // namespace velquor::fuzz
