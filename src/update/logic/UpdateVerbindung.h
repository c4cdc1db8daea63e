#pragma once
// Runs the FTP work of the update window on a thread of its own, so the window stays responsive:
// the check (log in, list the update folder) and the download of one file at a time. Results and
// progress arrive as queued signals on the thread that owns this object.
//
// trenne() drops the connection and makes every job still running or waiting end at once; their
// results are never delivered.

#include "core/logic/BatchWorker.h"
#include "update/logic/FtpSitzung.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

namespace velquor {

class UpdateVerbindung : public QObject {
    Q_OBJECT
public:
    explicit UpdateVerbindung(QObject *parent = nullptr);
    ~UpdateVerbindung() override;

    // Connects with these settings and lists ordner: geprueft() follows.
    void pruefe(const UpdateEinstellungen &e, int lesezeitMs = 2000);
    // Fetches one file of the listed folder into zielOrdner (and its signature, when the server
    // has one, into signaturOrdner): geladen() follows.
    void lade(const QString &name, const QString &zielOrdner, const QString &signaturOrdner, bool signaturHolen);
    void trenne();
    bool beschaeftigt() const { return m_offen > 0; }

signals:
    void geprueft(velquor::FtpSitzung::Fehler fehler, const QList<velquor::FtpEintrag> &eintraege);
    void maximum(qint64 bytes);
    void fortschritt(qint64 bytes);
    void geladen(const QString &name, velquor::FtpSitzung::Fehler fehler);

private:
    using Auftrag = std::function<void()>;
    void imArbeiter(Auftrag f);

    std::unique_ptr<FtpSitzung> m_sitzung; // the worker's only while it runs
    QString m_ordner;
    std::atomic<quint64> m_generation{0};
    int m_offen = 0;
    std::unique_ptr<BatchWorker<Auftrag>> m_worker; // last: stopped before the rest goes
};

} // namespace velquor
