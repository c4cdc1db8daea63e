#pragma once
// The widget side of an instrument frame, shared by every kind: the background, the caption,
// the busy spinner AniIndicator1 and the click surface Rectangle1 that opens the channel's
// configuration. A kind derives from it, places its own controls in designed coordinates
// (207 wide) with lege(), and implements WertAnzeigen. The layout scales the frame; children
// follow through anordnen().

#include "dashboard/logic/Anzeigeregeln.h"
#include "dashboard/logic/Instrument.h"

#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QTimer;

namespace velquor {

class HalteSpeicher;

// What every frame gets from the dashboard when it is created.
struct FrameKontext {
    QWidget *eltern = nullptr;             // the dashboard area
    OwdTabellen *tabellen = nullptr;
    TrendSpeicher *trend = nullptr;        // history of the trend frames, kept for the whole run
    HalteSpeicher *lcdHalte = nullptr;     // minimum and maximum holds of the LCD frames
    HalteSpeicher *gaugeHalte = nullptr;   // and of the gauge frames, both for the whole run
    std::function<void(int owd, int kanal)> klick; // opens the configuration window
    std::function<QString(int owd, int kanal)> einheit; // the channel's unit from the channel model
};

// Busy spinner: turns while visible.
class Kreisel : public QWidget {
    Q_OBJECT
public:
    explicit Kreisel(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QTimer *m_timer;
    int m_schritt = 0;
};

class InstrumentFrame : public QWidget, public Instrument {
    Q_OBJECT
public:
    // art: the kind 1..7; designHoehe: 88 or 177. beschriftungName: "Text1", "Text5" or "Text7".
    InstrumentFrame(const FrameKontext &k, int art, double designHoehe, const QString &beschriftungName);

    int art() const { return m_art; }
    // OWD and channel decoded from the frame's own name (0 when it does not decode).
    int owd() const;
    int kanal() const;
    bool busy() const;

    // Instrument
    QString name() const override { return objectName(); }
    void setzeName(const QString &name) override;
    void platziere(double sx, double sy, int x, int y) override;
    void MyShow() override;
    void anwenden() override;
    double breite() const override { return RahmenBreite; }
    double hoehe() const override { return m_hoehe; }
    double posY() const override { return m_y; }
    double skalaX() const override { return m_sx; }
    double skalaY() const override { return m_sy; }
    void zerstoere() override;

    // Opens the configuration window for the frame's channel.
    void Rectangle1Click();

    QLabel *beschriftung() const { return m_beschriftung; }
    QWidget *AniIndicator1 = nullptr;
    QWidget *Rectangle1 = nullptr;

protected:
    // Places a child at a designed rectangle; schrift > 0 gives it a font of that designed pixel
    // size. Children of frames with proportionaleHoehe() follow the frame's height, except the
    // caption and the spinner, which every kind keeps at their designed size and place.
    void lege(QWidget *w, const QRectF &entwurf, double schrift = 0);
    void setzeHoehe(double h);
    void setzeBeschriftung(const QString &text);
    void setBusy(bool busy);
    // The channel's unit (empty without one), and a value text with it after a space.
    QString einheit() const;
    QString mitEinheit(const QString &zahl) const;
    virtual bool proportionaleHoehe() const { return false; }
    // Designed to widget coordinates; folgtHoehe: stretched with a tall frame of proportionaleHoehe().
    QRectF abbilden(const QRectF &entwurf, bool folgtHoehe = true) const;
    double faktorY() const;

    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

    const FrameKontext m_kontext;

private:
    void anordnen();
    void legeKind(QWidget *w, const QRectF &entwurf, double schrift, bool folgtHoehe);

    struct Kind {
        QWidget *w;
        QRectF entwurf;
        double schrift;
        bool folgtHoehe;
    };
    std::vector<Kind> m_kinder;
    int m_art;
    double m_designHoehe;
    double m_hoehe;
    double m_sx = 1.0, m_sy = 1.0;
    int m_x = 0;
    double m_y = 0;
    QLabel *m_beschriftung = nullptr;
};

} // namespace velquor
