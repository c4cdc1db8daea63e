#pragma once
// Windows that close when they lose the focus: the check for "shown and no longer active", and
// the guard that keeps a close handler from running twice when a message it shows takes the
// focus.

#include <QObject>
#include <functional>

class QWidget;

namespace velquor {

// A member of its window, so it goes before the window is torn down: no focus change during
// the window's destruction reaches a half-destroyed window.
class Fokusverlust : public QObject {
public:
    enum class Pruefung {
        Sofort,   // on the activation change itself
        NachListe // once the event loop turned, and not while one of the window's lists is open
    };

    // beiVerlust runs when fenster loses the focus while it is shown and not closing already;
    // without one the window closes.
    explicit Fokusverlust(QWidget *fenster, std::function<void()> beiVerlust = {},
                          Pruefung pruefung = Pruefung::Sofort);

    // Runs the window's close work once: a close started from within it returns at once.
    void schliessen(const std::function<void()> &arbeit);
    bool schliesst() const { return m_schliesst; }

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    bool verloren() const;

    QWidget *m_fenster;
    std::function<void()> m_beiVerlust;
    Pruefung m_pruefung;
    bool m_schliesst = false;
};

} // namespace velquor
