#pragma once
// Records what the dashboard windows do to the rest of the program, and the system messages they
// show; a test may pass the frame calls on to a real dashboard page or window.

#include "core/logic/Meldungsfenster.h"
#include "dashboard/logic/KonfigUmgebung.h"

#include <QStringList>
#include <functional>

namespace testhilfe {

struct KonfigProtokoll : velquor::KonfigUmgebung, velquor::Meldungsfenster {
    QStringList aufrufe;
    QStringList meldungen; // "caption|text"
    std::function<void()> beiAlleFramesLoeschen, beiFramesAktualisieren, beiWriteIniEinstellungen;

    int meldung(const QString &, const QString &, int) override { return KnopfOk; }
    void systemMeldung(const QString &caption, const QString &text) override { meldungen << caption + "|" + text; }
    void AlleFramesLoeschen() override { rufe("AlleFramesLoeschen", beiAlleFramesLoeschen); }
    void FramesAktualisieren() override { rufe("FramesAktualisieren", beiFramesAktualisieren); }
    void NeuerOwdWert(int modus) override { aufrufe << QStringLiteral("NeuerOwdWert(%1)").arg(modus); }
    void WriteIniEinstellungen() override { rufe("WriteIniEinstellungen", beiWriteIniEinstellungen); }
    void busyIndicatorVerbergen() override {}

private:
    void rufe(const char *name, const std::function<void()> &weiter)
    {
        aufrufe << QLatin1String(name);
        if (weiter)
            weiter();
    }
};

} // namespace testhilfe
