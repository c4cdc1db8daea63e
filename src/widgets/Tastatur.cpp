#include "widgets/Tastatur.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace velquor {

namespace {

bool istEscape(QEvent *e)
{
    return static_cast<QKeyEvent *>(e)->matches(QKeySequence::Cancel);
}

// An open drop-down list closes on Escape while Qt is still asking whether the key is a shortcut;
// the same key press then reaches the window as if nothing had used it. This watch, on the
// application, remembers that the press began with a list open, until its key is released.
class ListenWache : public QObject {
public:
    using QObject::QObject;
    bool listeGeschlossen = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The question travels through several receivers; the list may close on the way.
        if (e->type() == QEvent::ShortcutOverride && istEscape(e) && QApplication::activePopupWidget())
            listeGeschlossen = true;
        else if (e->type() == QEvent::KeyRelease && istEscape(e))
            listeGeschlossen = false;
        return false;
    }
};

ListenWache &listenWache()
{
    static ListenWache *wache = [] {
        auto *w = new ListenWache(qApp);
        qApp->installEventFilter(w);
        return w;
    }();
    return *wache;
}

// Sees the key presses that reach the window itself, i.e. those no control of it used.
class EscapeFilter : public QObject {
public:
    explicit EscapeFilter(QWidget *fenster) : QObject(fenster), m_fenster(fenster) {}

protected:
    bool eventFilter(QObject *objekt, QEvent *e) override
    {
        if (objekt != m_fenster || e->type() != QEvent::KeyPress || !istEscape(e))
            return false;
        ListenWache &wache = listenWache();
        if (wache.listeGeschlossen)
            wache.listeGeschlossen = false; // this Escape was the list's
        else
            m_fenster->close();
        return true;
    }

private:
    QWidget *m_fenster;
};

} // namespace

void escapeSchliesst(QWidget *fenster)
{
    listenWache();
    fenster->installEventFilter(new EscapeFilter(fenster));
}

} // namespace velquor
