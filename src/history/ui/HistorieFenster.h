#pragma once
// The history window: channels of one controller's history in a tree (OWD -> channel), a range
// (presets or from/to), up to 20 lines on a wall-clock time axis with a left and a right value
// axis. Wheel and drag on the time axis zoom and pan, a double click fits the whole recording;
// a range too long for raw values shows each line's minute or hour mean with its min/max band.
// Under the pointer a read-out gives every line's value. Export of the shown channels and range
// as CSV, and of the chart as PNG or SVG.

#include "history/logic/HistorieAbfrage.h"

#include <QMap>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QCustomPlot;
class QCPItemStraightLine;

namespace velquor::historie {

class HistorieFenster : public QWidget {
    Q_OBJECT
public:
    enum Bereich { LetzteStunde, Tag, Woche, Monat, Jahr, VonBis };
    static constexpr int MaxLinien = 20;

    explicit HistorieFenster(QWidget *parent = nullptr);
    ~HistorieFenster() override;

    // The folder with the history files and the controller shown first.
    void setzeOrdner(const QString &ordner, const QString &controller);
    void setzeUhr(std::function<qint64()> uhr) { m_uhr = std::move(uhr); }
    QString controller() const;

    void setzeBereich(Bereich b);
    // Shows [von, bis] (UTC ms) as a from/to range.
    void zeigeZeitraum(qint64 von, qint64 bis);
    std::pair<qint64, qint64> zeitraum() const { return {m_von, m_bis}; }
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

    QTreeWidget *baum() const { return m_baum; }
    QCustomPlot *plot() const { return m_plot; }
    QComboBox *bereichsWahl() const { return m_bereich; }
    QLabel *anzeige() const { return m_anzeige; }
    // The read-out for a time (UTC ms), as it appears under the pointer.
    QString ablesung(qint64 t) const;

signals:
    void loeschenAngefragt(const QString &controller);

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Linie;
    void baueOberflaeche();
    void fuelleControllerListe(const QString &bevorzugt);
    void fuelleBaum();
    void ladeLinien();
    void bereichGewaehlt(int index);
    void achseBewegt();
    void mausBewegt(QMouseEvent *e);
    QString datei() const;
    qint64 jetzt() const;
    int freieFarbe() const;
    void exportDialog(const QString &art);

    QString m_ordner;
    std::function<qint64()> m_uhr;
    std::unique_ptr<Abfrage> m_abfrage;
    qint64 m_von = 0, m_bis = 0;
    bool m_laedt = false;
    QMap<int, int> m_farbe; // series -> colour index
    QSet<QString> m_vorgewaehlt; // controllers whose main values were ticked once
    std::vector<std::unique_ptr<Linie>> m_linien;

    QComboBox *m_controller = nullptr;
    QComboBox *m_bereich = nullptr;
    QDateTimeEdit *m_vonEdit = nullptr;
    QDateTimeEdit *m_bisEdit = nullptr;
    QTreeWidget *m_baum = nullptr;
    QCustomPlot *m_plot = nullptr;
    QLabel *m_anzeige = nullptr;
    QCPItemStraightLine *m_zeiger = nullptr;
    QTimer *m_live = nullptr;
    QTimer *m_nachladen = nullptr;
};

} // namespace velquor::historie
