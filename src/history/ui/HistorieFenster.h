#pragma once
// The history window: channels of one controller's history in a tree (OWD -> channel), a range
// (presets from 15 minutes to a year, today, or from/to; earlier and later by the range's width),
// up to 20 lines on a wall-clock time axis. Lines of one unit share a value axis, at most one
// drawn a side (further units give their scale in the legend and the tooltip); digital inputs
// are drawn as on/off steps, one lane per input, below the other lines. Wheel and drag on the
// time axis zoom and pan, a box drawn with the right mouse button (or Ctrl and the left) zooms
// into time and values, a double click fits the whole recording; a range too long for raw values
// shows each line's minute or hour mean with its min/max band. Alarms and link losses are a band
// along the time axis, calibration changes lines across. A legend gives each line's last, lowest, highest and mean value in the shown
// range; under the pointer a read-out and a tooltip give every line's value. Export of the shown
// channels and range as CSV, and of the chart with a title and the legend as PNG or SVG.
// Remembers per controller the ticked channels, the range and its own place and size.

#include "history/logic/FensterQuellen.h"
#include "history/logic/HistorieAbfrage.h"
#include "history/logic/HistorieFensterZustand.h"
#include "history/logic/Linienstatistik.h"
#include "history/logic/Zeitbereich.h"

#include <QMap>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QCustomPlot;
class QCPAxis;
class QCPAxisRect;
class QCPGraph;
class QCPItemStraightLine;
class QCPMarginGroup;
class QCPPainter;
class QCPRange;

namespace velquor::historie {

class HistorieLegende;
struct LegendenZeile;

class HistorieFenster : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxLinien = 20;

    explicit HistorieFenster(QWidget *parent = nullptr);
    ~HistorieFenster() override;

    // The folder with the history files and the controller shown first; what the window remembers
    // ("HistoryWindow<serial>.ini") belongs to the person and goes to zustandsOrdner, their own
    // data folder (empty: the history's folder), also when the history is a service's.
    void setzeOrdner(const QString &ordner, const QString &controller, const QString &zustandsOrdner = {});
    void setzeUhr(std::function<qint64()> uhr) { m_uhr = std::move(uhr); }
    // How a channel is shown (unit, decimals, digital inputs); without it, a plain line without
    // a unit, or what the source said when the controller's history was last shown.
    void setzeKanalInfoQuelle(KanalInfoQuelle q) { m_infoQuelle = std::move(q); }
    // Spans to shade on the time axis (alarms, link losses).
    void setzeMarkierungsQuelle(MarkierungsQuelle q) { m_markQuelle = std::move(q); }
    QString controller() const;

    void setzeBereich(Bereich b);
    Bereich bereich() const;
    // Shows [von, bis] (UTC ms) as a from/to range.
    void zeigeZeitraum(qint64 von, qint64 bis);
    std::pair<qint64, qint64> zeitraum() const { return {m_von, m_bis}; }
    // One range earlier (richtung < 0) or later; the arrow keys and buttons do the same.
    void verschiebe(int richtung);
    // Zooms to a box in the chart's pixels: its time, and its values where it lies in the upper
    // part. The range before the first box comes back with zoomZuruecksetzen().
    void zoomeAufRechteck(const QRect &pixel);
    // Shows [von, bis] as a zoom of the range shown now: the range stays chosen (a preset stays
    // a preset and is what the window remembers), Reset zoom returns to it. The wheel, a drag
    // on the time axis, a box and a double click zoom so.
    void zeigeAusschnitt(qint64 von, qint64 bis);
    void zoomZuruecksetzen();
    bool gezoomt() const { return m_vorZoom.has_value(); }

    // Ticks or unticks a channel; false when it is not in the tree or 20 lines are shown already.
    bool waehleKanal(int owd, int kanal, bool an);
    QList<std::pair<int, int>> gewaehlteKanaele() const;
    // Fits the range to all the data of the shown channels.
    void einpassen();
    // Reads the channel list and the shown lines again.
    void neuLaden();

    bool exportiereCsv(const QString &pfad, QString *fehler = nullptr);
    bool exportierePng(const QString &pfad);
    bool exportiereSvg(const QString &pfad);
    // The exported picture's title: controller and range.
    QString exportTitel() const;

    QTreeWidget *baum() const { return m_baum; }
    QCustomPlot *plot() const { return m_plot; }
    QComboBox *bereichsWahl() const { return m_bereich; }
    QLabel *anzeige() const { return m_anzeige; }
    HistorieLegende *legende() const { return m_legende; }
    // The lanes of digital inputs; nullptr while no digital-input channel is shown.
    QCPAxisRect *eingangsFlaeche() const { return m_digital; }
    // The read-out for a time (UTC ms), as it appears under the chart.
    QString ablesung(qint64 t) const;
    // The tooltip at a time: the time, every shown line's value, and the marks there.
    QString hinweis(qint64 t) const;

    // A line's key: series * 16, plus the input (1..8) for a digital input's lane.
    static int schluessel(int owd, int kanal, int eingang = 0) { return (owd * 10 + kanal) * 16 + eingang; }

signals:
    void loeschenAngefragt(const QString &controller);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Linie;
    struct VorZoom {
        Bereich bereich;
        qint64 von, bis;
    };
    void baueOberflaeche();
    void verbinde();
    void fuelleControllerListe(const QString &bevorzugt);
    void fuelleBaum();
    void bereichGewaehlt(int index);
    void merkeVorZoom();
    void setzeBereichsWahl(Bereich b);
    void achseBewegt();
    void mausBewegt(QMouseEvent *e);
    void liveTakt();
    QString datei() const;
    qint64 jetzt() const;
    int freieFarbe() const;
    void exportDialog(const QString &art);
    void loeschen();

    // Remembered state of the shown controller.
    void ladeZustand();
    void sichereZustand(bool mitGeometrie);
    void wendeGeometrieAn();

    // Drawing (HistorieFensterLinien.cpp).
    void ladeLinien();
    void leereZeichnung();
    KanalInfo kanalInfo(int owd, int kanal);
    void zeichneWerte(const std::vector<Linie *> &analog);
    void zeichneEingaenge(const std::vector<Linie *> &digital, bool mitWerten);
    void passeWerteAn();
    void zeichneMarken();
    void legeZeigerAn();
    void aktualisiereLegende();
    void aktualisiereAblesung();
    void sichtbarkeit(int schluessel, bool sichtbar);
    QStringList werteBei(qint64 t) const;
    // The scale of a line whose axis is not drawn ("scale 0.0 to 100.0"), and its unit with it.
    static QString skalaText(const Linie &l);
    static QString einheitMitSkala(const Linie &l);

    // Export (HistorieFensterExport.cpp).
    QSize exportGroesse() const;
    bool zeichneExport(QCPPainter &p, const QSize &groesse);

    QString m_ordner;
    QString m_zustandsOrdner; // empty: m_ordner
    const QString &zustandsOrdner() const { return m_zustandsOrdner.isEmpty() ? m_ordner : m_zustandsOrdner; }
    std::function<qint64()> m_uhr;
    KanalInfoQuelle m_infoQuelle;
    MarkierungsQuelle m_markQuelle;
    std::unique_ptr<Abfrage> m_abfrage;
    qint64 m_von = 0, m_bis = 0;
    qint64 m_geladenUm = 0;
    Bereich m_vorlage = Bereich::Stunde; // the last preset: ← and → come back to it at now
    bool m_laedt = false;
    QMap<int, int> m_farbe;   // series -> colour index
    QSet<int> m_versteckt;    // line keys hidden in the legend
    QSet<int> m_vorhanden;    // series in the file: ticked ones without values since a delete are not drawn
    std::vector<std::unique_ptr<Linie>> m_linien;
    QList<Markierung> m_marken;
    std::optional<VorZoom> m_vorZoom;
    QMap<QString, std::pair<double, double>> m_wertZoom; // unit -> value range of a box zoom
    int m_zeigerPixel = -1; // the pointer's x over the chart, -1 when elsewhere

    QString m_zustandController; // whose state m_zustand holds
    HistorieFensterZustand m_zustand;
    bool m_ersteWahlOffen = false; // no channels remembered: each device's first channel once data is there
    bool m_geometrieOffen = false;

    QComboBox *m_controller = nullptr;
    QComboBox *m_bereich = nullptr;
    QDateTimeEdit *m_vonEdit = nullptr;
    QDateTimeEdit *m_bisEdit = nullptr;
    QPushButton *m_zuruecksetzen = nullptr;
    QTreeWidget *m_baum = nullptr;
    QCustomPlot *m_plot = nullptr;
    QCPAxisRect *m_digital = nullptr;
    QCPMarginGroup *m_raender = nullptr;
    QList<QCPAxis *> m_zusatzAchsen;
    HistorieLegende *m_legende = nullptr;
    QLabel *m_anzeige = nullptr;
    QLabel *m_meldung = nullptr;
    QCPItemStraightLine *m_zeiger = nullptr;
    QCPItemStraightLine *m_zeigerDigital = nullptr;
    QTimer *m_live = nullptr;
    QTimer *m_nachladen = nullptr;
};

} // namespace velquor::historie
