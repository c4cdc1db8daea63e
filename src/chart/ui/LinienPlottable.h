#pragma once
// One chart line drawn straight from its point store. QCPGraph would sort the points by X and
// QCPCurve would keep a second copy of every point; this plottable reads the store in arrival
// order (X may step back), draws only the points of the visible X range found by binary search,
// and thins dense ranges to the first, lowest, highest and last point per pixel column from the
// store's group summaries (duenneAus), so a replot reads about as many summaries and points as
// there are pixel columns and nothing is copied; the first dense line of a replot thins all
// lines at once on the processor's cores. A dense line without antialiasing is drawn as one
// vertical span per pixel column, set into a picture and drawn at once, with the pixels of the
// polyline through each column's points but for a span's end pixel (zeichneSpalten). The point
// marks are drawn by MarkenStempel, with the pixels drawRects gives but without its cost per mark.

#include "MarkenStempel.h"

#include "chart/logic/Ausduennung.h"
#include "chart/logic/ChartDaten.h"

#include <qcustomplot.h>

namespace velquor {

class LinienPlottable : public QCPAbstractPlottable {
    Q_OBJECT
public:
    LinienPlottable(QCPAxis *keyAxis, QCPAxis *valueAxis, const ChartDaten &daten, int index);

    int index() const { return m_index; }
    // The point nearest to pos (widget pixels) within toleranz pixels, -1 when none.
    qsizetype punktUnter(const QPointF &pos, double toleranz) const;
    // Pixel position of point i.
    QPointF pixelVon(qsizetype i) const;

    double selectTest(const QPointF &pos, bool onlySelectable, QVariant *details = nullptr) const override;
    QCPRange getKeyRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange &inKeyRange = QCPRange()) const override;

    // The linear map from values on achse to its pixels.
    static PixelAbbildung abbildung(const QCPAxis *achse);

    // Half the side of a point mark in pixels.
    static constexpr double MarkeHalb = MarkenStempel::MarkeHalb;

    // Thins the dense ranges of all shown lines of plot at once, spread over the processor's
    // cores; each line's draw() then takes its result. The first dense line that a replot draws
    // calls it.
    static void alleVorbereiten(QCustomPlot *plot);
    // Off: each line thins its range in its own draw(), one after the other (for the tests).
    static void setAlleVorab(bool an) { s_alleVorab = an; }
    // Off: dense lines are drawn as a polyline through each column's points instead of one span
    // per pixel column (for the tests, which compare both).
    static void setSpannen(bool an) { s_spannen = an; }

protected:
    void draw(QCPPainter *painter) override;
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;

private:
    const ChartSerie &serie() const { return m_daten.serie(m_index); }
    QColor punktFarbe(quint32 argb) const;

    // What a replot shows of the line: the points [von, bis) of the visible X range with one
    // neighbour on each side, the pixel maps, and whether they are dense (thinned per column).
    struct Sicht {
        qsizetype von = 0, bis = 0, anzahl = 0;
        PixelAbbildung px, py;
        bool dicht = false;
        bool operator==(const Sicht &) const = default;
    };
    // False when nothing is to be drawn.
    bool sicht(Sicht &v) const;
    // Calls f(start, b, farbe) for each colour run of the view: the points [start, b), which
    // begin at the last point of the run before so the line stays connected.
    template <typename F> void fuerLaeufe(const Sicht &v, F &&f) const;
    // Draws thinned columns as spans, and the marks at the centres marken; false (nothing
    // drawn) where the painter or the pen does not allow it.
    bool zeichneSpalten(QPainter *painter, const std::vector<PixelSpalte> &spalten, const QColor &c,
                        const QList<QPointF> &marken);

    const ChartDaten &m_daten;
    int m_index;
    static inline bool s_alleVorab = true;
    static inline bool s_spannen = true;
    // Thinned ahead by alleVorbereiten(): the columns of each colour run of the view m_vorabSicht.
    std::vector<std::vector<PixelSpalte>> m_vorab;
    Sicht m_vorabSicht;
    bool m_vorabGueltig = false;
    // Kept between replots: the thinned columns, the line, the mark centres and the mark pictures.
    std::vector<PixelSpalte> m_spalten;
    QPolygonF m_linie;
    QList<QPointF> m_marken;
    struct Spanne {
        int x, von, bis; // pixel column, first and last row
    };
    std::vector<Spanne> m_spannen; // one per pixel column of a dense line
    QList<QLineF> m_spruenge; // lines between columns that are not neighbours
    QImage m_bild;            // the spans of one line, reused
    MarkenStempel m_stempel;
};

} // namespace velquor
