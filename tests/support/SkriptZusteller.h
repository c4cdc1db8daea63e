#pragma once
// The alerts' distributor without a network: a Zusteller that records each message and answers
// when the test says, a clock start, targets and events as the tests need them.

#include "alerts/logic/AlertVerteiler.h"

#include <QList>
#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace testhilfe {

using namespace velquor::alerts;

constexpr qint64 Start = 1700000000000; // ms

class SkriptZusteller : public Zusteller {
public:
    struct Aufruf {
        quint64 id;
        Ziel ziel;
        AlertEreignis e;
        qint64 ms;
        bool beantwortet = false;
    };
    QList<Aufruf> aufrufe;
    std::function<qint64()> uhr;

    void setzeEinstellungen(const AlertEinstellungen &) override {}
    void senden(quint64 id, Ziel ziel, const AlertEreignis &e) override { aufrufe.append({id, ziel, e, uhr()}); }

    QList<Aufruf> an(Ziel z) const
    {
        QList<Aufruf> l;
        for (const Aufruf &a : aufrufe)
            if (a.ziel == z)
                l.append(a);
        return l;
    }
    int offen(Ziel z) const
    {
        int n = 0;
        for (const Aufruf &a : aufrufe)
            n += a.ziel == z && !a.beantwortet;
        return n;
    }
    // Answers the oldest open call to z; false when there is none.
    bool antworte(Ziel z, bool ok, const QString &antwort = QString(), bool endgueltig = false)
    {
        for (Aufruf &a : aufrufe) {
            if (a.ziel == z && !a.beantwortet) {
                a.beantwortet = true;
                emit fertig(a.id, z, ZustellErgebnis{ok, antwort, endgueltig});
                return true;
            }
        }
        return false;
    }
    void antworteAlle(Ziel z)
    {
        while (antworte(z, true, QStringLiteral("HTTP 200"))) {
        }
    }
};

inline AlertEinstellungen ziele(bool ntfy, bool webhook, bool mail)
{
    AlertEinstellungen e;
    if (ntfy)
        e.ntfyUrl = QStringLiteral("https://ntfy.example/t");
    if (webhook)
        e.webhookUrl = QStringLiteral("http://127.0.0.1/hook");
    if (mail) {
        e.smtpUrl = QStringLiteral("smtp://127.0.0.1");
        e.mailTo = QStringList{QStringLiteral("a@example")};
    }
    return e;
}

inline AlertEreignis nachricht(const QString &detail)
{
    AlertEreignis e;
    e.art = EreignisArt::HistoryFailing;
    e.controller = QStringLiteral("0123ABCD");
    e.detail = detail;
    return e;
}

inline AlertEreignis alarm(EreignisArt art, int kanal, qint64 alarmMs, int owd = 3)
{
    AlertEreignis e;
    e.art = art;
    e.owd = owd;
    e.kanal = kanal;
    e.geraet = QStringLiteral("Boiler");
    e.name = QStringLiteral("Temperature");
    e.alarmMs = alarmMs;
    e.zeitMs = alarmMs;
    return e;
}

// The distributor's tests: a clock the test moves, the scripted sender and a folder for queue files.
class VerteilerTest : public QObject {
protected:
    QTemporaryDir m_dir;
    qint64 m_jetzt = Start;
    std::unique_ptr<SkriptZusteller> m_z;

    // For init(): the clock at Start and a new sender on it.
    void beginne()
    {
        m_jetzt = Start;
        m_z = std::make_unique<SkriptZusteller>();
        m_z->uhr = uhr();
    }
    AlertVerteiler::Uhr uhr()
    {
        return [this] { return m_jetzt; };
    }
    std::unique_ptr<AlertVerteiler> neu(const QString &datei = QString())
    {
        return std::make_unique<AlertVerteiler>(*m_z, datei, uhr());
    }
    QString datei(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // One second on, then the distributor's once-a-second work.
    void sekunde(AlertVerteiler &v)
    {
        m_jetzt += 1000;
        v.takt();
    }
};

} // namespace testhilfe
