#pragma once
// A link with a scripted controller behind it, in place of the TCP or serial link: it records
// every command sent, answers the commands the script knows with their lines at the next poll,
// and can be lost as a real link is.

#include "link/logic/Verbindung.h"

#include <QHash>
#include <QStringList>

#include <functional>

class SkriptVerbindung : public velquor::Verbindung {
public:
    QStringList gesendet;                 // every command, in order
    QHash<QString, QStringList> antworten; // command -> the lines the controller answers with
    int oeffnungen = 0, polls = 0;
    // Called with each command sent, beside recording it.
    std::function<void(const QString &)> beimSenden;

    void oeffnen() override
    {
        if (m_offen)
            return;
        m_offen = true;
        ++oeffnungen;
    }
    void schliessen() override { trennen(false); }
    bool verbunden() const override { return m_offen; }
    void senden(const QString &zeile) override
    {
        gesendet << zeile;
        if (beimSenden)
            beimSenden(zeile);
        if (!m_offen) {
            emit fehler(QStringLiteral("not connected"));
            return;
        }
        m_wartend += antworten.value(zeile);
    }
    void abfragen() override
    {
        ++polls;
        const QStringList zeilen = std::exchange(m_wartend, {});
        for (const QString &z : zeilen)
            emit zeileEmpfangen(z);
    }

    // The controller sends lines of its own accord; they arrive at the next poll.
    void liefere(const QStringList &zeilen) { m_wartend += zeilen; }
    // The other side goes away.
    void verlieren() { trennen(true); }

private:
    void trennen(bool verloren)
    {
        if (!m_offen)
            return;
        m_offen = false;
        m_wartend.clear();
        emit getrennt(verloren);
    }

    bool m_offen = false;
    QStringList m_wartend;
};
