#pragma once
// The program's message window: a caption, a text of up to 430 x 85 pixels and the buttons
// "NO", "OK", "YES" in one row. One instance lives for the whole run.
//
// A modal showing runs its own nested event loop; the program's timers tick on underneath (the
// main timer is armed anew each tick, so it does so even when a tick opened the message).
// A new call while a message is open replaces it: the open call's loop is told to end and that
// call returns 0 once control comes back to it (the user never answered it). The result of the
// last pressed button is kept for calls without buttons.

#include "core/logic/Meldungsfenster.h"

#include <QDialog>
#include <QPointer>

class QEventLoop;
class QLabel;
class QPushButton;

namespace velquor {

class Verlaufsflaeche;

class TForm7 : public QDialog, public Meldungsfenster {
    Q_OBJECT
public:
    explicit TForm7(QWidget *parent = nullptr);
    ~TForm7() override;

    int MyShow(const QString &Caption, const QString &Meldungstext, int Button);
    // Meldungsfenster: the message shown here.
    int meldung(const QString &caption, const QString &text, int knoepfe) override { return MyShow(caption, text, knoepfe); }

    // The window the message is centred on.
    void setHauptfenster(QWidget *hauptfenster) { m_hauptfenster = hauptfenster; }
    // Background: ende at the top, start at the bottom.
    void setFarben(const QColor &start, const QColor &ende);
    // Code of the button pressed last (0 at start).
    int letztesErgebnis() const { return m_letztesErgebnis; }

public slots:
    void Button1Click(); // OK
    void Button2Click(); // NO
    void Button3Click(); // YES

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void beantwortet(int code);
    bool Button2KeyDown(int taste);
    bool Button3KeyDown(int taste);

    Verlaufsflaeche *Rectangle16;
    QLabel *Text1;
    QPushButton *Button1; // OK
    QPushButton *Button2; // NO
    QPushButton *Button3; // YES

    QPointer<QWidget> m_hauptfenster;
    QEventLoop *m_schleife = nullptr; // loop of the modal call now showing
    int m_letztesErgebnis = 0;
    int m_aufruf = 0;        // number of the call now showing
    int m_beantwortet = 0;   // number of the call the last button press answered
};

} // namespace velquor
