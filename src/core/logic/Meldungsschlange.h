#pragma once
// Messages that need no answer, held back while the program is busy with the controller (a
// received block being interpreted, the main timer's tick, the one-second check, the start-up)
// and shown one after the other from the event loop. Opened inside such work, a modal message
// would hold it up until someone presses OK: the rest of the block waits, and Qt gives the timer
// whose handler opened it no further tick.

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace velquor {

class Meldungsschlange : public QObject {
    Q_OBJECT
public:
    struct Meldung {
        QString caption;
        QString text;
        bool system = false; // the plain system message box rather than the message window
        bool operator==(const Meldung &) const = default;
    };
    // More are not kept: a message that keeps coming back while nobody answers is one too many.
    static constexpr qsizetype MaxWartend = 20;
    // How often an open message of someone else's (a question) is looked at again.
    static constexpr int WarteMs = 100;

    // zeigen shows one message and returns when it is closed; frei says whether no other modal
    // message is open now (one is never replaced by a message from here).
    Meldungsschlange(std::function<void(const Meldung &)> zeigen, std::function<bool()> frei,
                     QObject *parent = nullptr);

    // Queued to be shown from the event loop; a message already waiting with the same caption
    // and text is not queued twice.
    void anstellen(const Meldung &m);
    // Forgets what waits (the program ends).
    void leeren() { m_wartend.clear(); }
    qsizetype wartend() const { return m_wartend.size(); }

private:
    void zeigeWartende();

    std::function<void(const Meldung &)> m_zeigen;
    std::function<bool()> m_frei;
    QList<Meldung> m_wartend;
    QTimer m_timer;
    bool m_zeigt = false;
};

} // namespace velquor
