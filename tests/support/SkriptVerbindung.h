#pragma once
// A link with a scripted controller behind it, in place of the TCP or serial link: it records
// every command sent and answers the commands the script knows with their lines at the next poll.

#include "link/logic/Verbindung.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <utility>

class SkriptVerbindung : public velquor::Verbindung {
public:
    QStringList gesendet;                 // every command, in order
    QHash<QString, QStringList> antworten; // command -> the lines the controller answers with
    // Called with each command sent, beside recording it.
    std::function<void(const QString &)> beimSenden;

    void oeffnen() override { m_offen = true; }
    void schliessen() override
    {
        if (!m_offen)
            return;
        m_offen = false;
        m_wartend.clear();
        emit getrennt(false);
    }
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
        const QStringList zeilen = std::exchange(m_wartend, {});
        if (!zeilen.isEmpty())
            emit zeilenEmpfangen(zeilen);
    }

private:
    bool m_offen = false;
    QStringList m_wartend;
};
