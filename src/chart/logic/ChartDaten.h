#pragma once
// What the main chart shows, apart from any widget: twenty series with their points and looks,
// the two value axes, paging and the zoomed flag. The recorder and the line settings change it;
// the chart view draws it and is told through geaendert() (coalesce: it may fire per value).

#include "LinienSpeicher.h"

#include <QObject>
#include <QString>
#include <array>

namespace velquor {

struct ChartSerie {
    LinienSpeicher punkte;
    QString titel;          // legend text
    bool aktiv = true;      // shown
    bool rechts = false;    // on the right axis
    quint32 farbe = 0;      // series colour (ARGB)
    quint32 stiftFarbe = 0;
    quint32 pinselFarbe = 0;
    int tiefe = 1;          // depth in the 3D view
    int stiftBreite = 1;
};

struct ChartAchse {
    bool automatisch = true;
    double minimum = 0;
    double maximum = 0;
    bool gitter = false;
    QString werteFormat = QStringLiteral("#,##0.###");
};

// A number in an axis value format such as "#,##0.###" or "0.00": group separators when the
// format has a comma, as many decimals as it has '0' and '#' after the point, of which the '#'
// ones are dropped when they are trailing zeros. Uses the default QLocale.
QString formatiereWert(double wert, const QString &format);
// Label of a point: its arrival date and time (with seconds) in the user's locale, on two lines.
QString zeitstempelText(qint64 msSeitEpoche);

class ChartDaten : public QObject {
    Q_OBJECT
public:
    static constexpr int SerienAnzahl = 20;

    explicit ChartDaten(QObject *parent = nullptr);

    // index 0..19. Whoever takes a series to change it makes the longest shown series unknown
    // until the next look; anhaengen keeps it known.
    ChartSerie &serie(int index)
    {
        m_laengsteBekannt = false;
        return m_serien[index];
    }
    const ChartSerie &serie(int index) const { return m_serien[index]; }
    ChartAchse &achse(bool rechts) { return rechts ? m_rechts : m_links; }
    const ChartAchse &achse(bool rechts) const { return rechts ? m_rechts : m_links; }
    // Appends a point to the series (as LinienSpeicher::anhaengen), with every recorded value.
    void anhaengen(int index, double x, double y, qint64 zeitMs, quint32 farbe);
    bool view3D() const { return m_view3D; }
    void setView3D(bool an);

    // Paging. Points per page 0 (or less) puts all points on one page. The page count is the
    // largest point count among the shown series divided by the points per page, rounded up,
    // at least 1; the current page always lies in 1..page count.
    int punkteProSeite() const { return m_punkteProSeite; }
    void setPunkteProSeite(int n);
    int seite() const;
    int seitenAnzahl() const;
    void naechsteSeite();
    void vorigeSeite();
    // "page / page count", as the page display shows it.
    QString seitenAnzeige() const;
    // X range of the current page: the points of that page of the longest shown series; the
    // last page keeps the width of a full one. False when no shown series has a point.
    bool seitenBereich(double &lo, double &hi) const;

    // Set by the view when the user zoomed or moved the view; while set, new values do not
    // move the view.
    bool gezoomt() const { return m_gezoomt; }
    void setGezoomt(bool z) { m_gezoomt = z; }
    void undoZoom();

    // The page display (Text10) and the point display (Text12) as last written.
    // Kept as numbers and turned into text only when shown: they are written with every value.
    void schreibeSeitenAnzeige()
    {
        m_text10Seiten = seitenAnzahl();
        m_text10Seite = qBound(1, m_seite, m_text10Seiten);
    }
    void schreibePunkteAnzeige() { m_text12 = m_serien[0].punkte.anzahl(); }
    QString Text10() const;
    QString Text12() const { return QString::number(m_text12); }

    // Tells the view that something changed.
    void melde() { emit geaendert(); }

signals:
    void geaendert();

private:
    int laengsteSerie() const; // index of the longest shown series (the first of equals), -1 without points

    std::array<ChartSerie, SerienAnzahl> m_serien;
    ChartAchse m_links, m_rechts;
    bool m_view3D = false;
    int m_punkteProSeite = 0;
    int m_seite = 1;
    bool m_gezoomt = false;
    int m_text10Seite = -1; // -1: not written yet, the design text "0/0" shows
    int m_text10Seiten = 0;
    qsizetype m_text12 = 0;
    // laengsteSerie() as last found, while no series was taken for a change but by anhaengen.
    mutable int m_laengste = -1;
    mutable bool m_laengsteBekannt = false;
};

} // namespace velquor
