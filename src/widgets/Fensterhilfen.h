#pragma once
// Small pieces the secondary windows share: a panel with a vertical two-colour gradient (plain or
// with bevelled corners) and the placement of a window centred on the main window.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace velquor {

class Verlaufsflaeche : public QWidget {
    Q_OBJECT
public:
    explicit Verlaufsflaeche(QWidget *parent = nullptr);

    // oben at the top edge, unten at the bottom edge.
    void setFarben(const QColor &oben, const QColor &unten);
    QColor farbeOben() const { return m_oben; }
    QColor farbeUnten() const { return m_unten; }
    // Size of the cut-off corners in pixels; 0 gives a plain rectangle.
    void setEckenschnitt(int pixel);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_oben{0xFF60A643u};
    QColor m_unten{0xFF60A643u};
    int m_ecke = 0;
};

// Fills fenster with a gradient panel named "Rectangle1" in the dashboard windows' light colours
// and returns the panel's layout (10 px margins) for the window's controls.
QVBoxLayout *fensterHintergrund(QWidget *fenster, Verlaufsflaeche *&hintergrund);

// Moves fenster so that its centre lies on the centre of bezug (rounded half to even, no
// correction at the screen edges). Without bezug the window is centred on its screen.
void zentriereAuf(QWidget *fenster, const QWidget *bezug);

// Gives a control the designer's name (tests and the screenshots find it by that name).
template <typename W> W *benannt(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}
template <typename W> W *benannt(W *w, const char *name) { return benannt(w, QString::fromLatin1(name)); }

// Arial at a size in pixels, the windows' text font.
QFont arial(int pixel);

} // namespace velquor
