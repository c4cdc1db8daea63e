#pragma once
// The chart lines as a whole, without a window: the line settings (the controls of the chart
// lines window), the chart data, the recorder, the change handlers that carry every setting to
// the chart at once, and loading and saving of the per-controller chart settings file
// "Chart" + serial key + ".ini" (section Chart), with the [Chart] section of the shipped
// "Dateien/VisuSetup.ini" as the read fallback. The window TForm17 is a view on this.

#include "ChartAufzeichnung.h"
#include "ChartDaten.h"
#include "LinienEinstellungen.h"

#include "core/logic/OwdTabellen.h"

#include <QObject>
#include <QStringList>

namespace velquor {

class Chartlines : public QObject {
    Q_OBJECT
public:
    explicit Chartlines(OwdTabellen &t, QObject *parent = nullptr);
    // The controller whose values the chart takes from now on (its tables name the lines and
    // the settings file); the caller empties the chart and reads that controller's settings.
    void setTabellen(OwdTabellen &t)
    {
        m_t = &t;
        m_a.setTabellen(t);
    }

    LinienEinstellungen &einstellungen() { return m_e; }
    ChartDaten &daten() { return m_d; }
    ChartAufzeichnung &aufzeichnung() { return m_a; }

    // The chart settings file of the connected controller, and the shipped fallback.
    QString chartDatei() const;
    QString vorgabeDatei() const;
    // Keys of the section Chart in the order a new file lists them.
    static QStringList schluesselReihenfolge();

    // Loads the settings into the controls; values are not recorded while it runs.
    void MyShow();
    // Writes the settings file when the automatic assignment took a channel, the window is
    // visible and the internal folder exists. True when the file was written.
    bool MyClose(bool fensterSichtbar);
    // LOAD CHART DEFAULT SETTING: only when the controller's file exists.
    void standardEinstellungenLaden();
    // Puts the side prefix "L " or "R " in front of the title of series ChartSerie (0..19).
    void ErgaenzeLR(int ChartSerie, const QString &LR);

    void ChartdarstellungFloat(int OwdNr, int KanalNr, double PWert) { m_a.ChartdarstellungFloat(OwdNr, KanalNr, PWert); }
    void MyInit() { m_a.MyInit(); }
    void chartLeeren() { m_a.chartLeeren(); }
    QString Componente(const QString &Form, const QString &Komponententyp, const QString &KomponentenNr, int Wert)
    {
        return m_e.Componente(Form, Komponententyp, KomponentenNr, Wert);
    }

    // Change handlers of the controls (run by the notifications of the line settings).
    void comboBoxChange(int nr);
    void colorComboBoxChange(int nr);
    void checkBoxChange(int nr);
    void editChange(int nr);

private:
    void skalierung(bool rechts);
    void Edit5Change();

    OwdTabellen *m_t;
    LinienEinstellungen m_e;
    ChartDaten m_d;
    ChartAufzeichnung m_a;
};

} // namespace velquor
