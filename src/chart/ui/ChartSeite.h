#pragma once
// The chart page of the main window: the line chart Chart1 with its page buttons and counters,
// the value read-out bubble, the MORE menu, the help callout and the bitmap export. It draws
// what Chartlines holds and turns mouse actions into zoom, paging, highlight and read-out.

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QCustomPlot;
class QCPAxis;
class QLabel;
class QMenu;
class QMouseEvent;
class QPushButton;
class QTimer;
class QWheelEvent;

namespace velquor {

class Chartlines;
class LinienPlottable;
class Meldungsfenster;

class ChartSeite : public QWidget {
    Q_OBJECT
public:
    explicit ChartSeite(QWidget *parent = nullptr);
    ~ChartSeite() override;

    // Connects the page to the chart lines; meldung is the program's message window.
    void verbinde(Chartlines &chartlines, Meldungsfenster *meldung);
    // Chooses the bitmap file instead of the file dialog (tests); an empty result cancels.
    void setDateiWahl(std::function<QString()> f) { m_dateiWahl = std::move(f); }

    QCustomPlot *Chart1 = nullptr;
    QPushButton *CornerButton4 = nullptr; // MORE ...
    QPushButton *CornerButton2 = nullptr; // PAGE -
    QPushButton *CornerButton3 = nullptr; // PAGE +
    QWidget *RoundRect1 = nullptr;
    QLabel *Text9 = nullptr, *Text10 = nullptr, *Text11 = nullptr, *Text12 = nullptr;
    QPushButton *CornerButton1 = nullptr; // value read-out bubble
    QLabel *Text16 = nullptr;             // measures the read-out text
    QWidget *CalloutPanel1 = nullptr;
    QLabel *Text8 = nullptr;              // help text
    QMenu *PopupMenu1 = nullptr;
    QAction *MenuItem1 = nullptr, *MenuItem2 = nullptr, *MenuItem3 = nullptr, *MenuItem4 = nullptr,
            *MenuItem5 = nullptr;

    // The read-out looks for points; cleared while a mouse button is held on the chart.
    bool WertanzeigeFreigabe = true;
    LinienPlottable *serie(int index) const { return m_serien[index]; }

    void MenuItem2Click(); // CLEAR CHART
    void MenuItem3Click(); // UNDO ZOOM
    void MenuItem4Click(); // SAVE AS BITMAP ...
    void MenuItem5Click(); // INFO
    void Text8Click();
    void CornerButton4Click();
    void CornerButton2Click();
    void CornerButton3Click();
    void CornerButton1Click();
    void Chart1DblClick();
    void Chart1MouseDown(QMouseEvent *e);
    void Chart1MouseUp(QMouseEvent *e);
    void Chart1MouseMove(QMouseEvent *e);

    // The folder the save dialog for the chart picture starts in, until the user picked one.
    void setBildOrdner(const QString &ordner) { m_bildOrdner = ordner; }
    // One main-timer tick: counts down the highlight and the read-out, each ends when its
    // countdown reaches 0 (40 ticks after the pointer left the points).
    void takt();
    int hervorhebungCountdown() const { return m_hervorhebungCountdown; }
    int wertanzeigeCountdown() const { return m_wertanzeigeCountdown; }
    // The highlight and the read-out ran out.
    void hervorhebungAus();
    void wertanzeigeAus();

    // Brings the drawing up to date at once (changes are otherwise gathered for a moment).
    void aktualisieren();

    static QString hilfeText();

signals:
    void MenuItem1Click(); // SETTINGS ...

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *objekt, QEvent *e) override;

private:
    void baueChart();
    void baueBedienelemente();
    void bereicheSetzen();
    void rechteckFertig(const QRect &rect, QMouseEvent *e);
    void radGedreht(QWheelEvent *e);
    void verschieben(const QPoint &pos);
    // Applies the highlight (depth and pen width) of every series; replots only on a change.
    void hervorheben(int index);
    bool alleZuruecksetzen();
    void wertanzeigeVerbergen();

    Chartlines *m_c = nullptr;
    Meldungsfenster *m_meldung = nullptr;
    std::array<LinienPlottable *, 20> m_serien{};
    std::array<bool, 20> m_inLegende{};
    QTimer *m_spaeter = nullptr;
    std::function<QString()> m_dateiWahl;
    QPoint m_druckPos;
    bool m_verschieben = false;
    QPoint m_letztePos;
    QString m_bildOrdner;
    int m_hervorhebungCountdown = 0;
    int m_wertanzeigeCountdown = 0;
};

} // namespace velquor
