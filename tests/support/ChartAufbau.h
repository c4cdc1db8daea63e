#pragma once
// The chart without a display, on a temporary folder: the tables, the chart lines and their
// parts, with a data folder and a program folder (holding Dateien/) of the test's choosing.

#include "chart/logic/Chartlines.h"

#include <QDir>
#include <QTemporaryDir>

namespace testhilfe {

struct ChartAufbau {
    QTemporaryDir dir;
    velquor::OwdTabellen t;
    velquor::Chartlines c{t};
    velquor::LinienEinstellungen &e = c.einstellungen();
    velquor::ChartAufzeichnung &a = c.aufzeichnung();
    velquor::ChartDaten &d = c.daten();

    // The data folder is `intern` below the temporary folder (the folder itself when empty), the
    // program folder `programm`; both are made.
    ChartAufbau(const QString &intern, const QString &programm, const QString &serienNr)
    {
        t.PfadDateienIntern = unterordner(intern);
        t.PfadEXE = unterordner(programm);
        QDir().mkpath(t.PfadEXE + QStringLiteral("Dateien"));
        t.ControllerSerienNr = serienNr;
    }

    // Recording as once the chart settings are loaded, every line still without a title.
    void aufnahmebereit()
    {
        a.ChartEinstellungenGeladen = true;
        for (int i = 0; i < velquor::ChartDaten::SerienAnzahl; ++i)
            d.serie(i).titel = QStringLiteral("-");
    }

    // Binds a line to a channel and shows it.
    void binde(int linie, int owd, int kanal)
    {
        e.setComboIndex(velquor::LinienEinstellungen::owdCombo(linie), owd);
        e.setComboIndex(velquor::LinienEinstellungen::kanalCombo(linie), kanal);
        e.setCheck(velquor::LinienEinstellungen::zeigenCheck(linie), true);
    }

private:
    QString unterordner(const QString &name) const
    {
        const QString pfad = name.isEmpty() ? dir.path() : dir.filePath(name);
        QDir().mkpath(pfad);
        return pfad + QLatin1Char('/');
    }
};

} // namespace testhilfe
