#include "update/logic/UpdateVerbindung.h"

#include "core/logic/Logging.h"

#include <QDir>
#include <QFile>

namespace velquor {

UpdateVerbindung::UpdateVerbindung(QObject *parent)
    : QObject(parent), m_sitzung(std::make_unique<FtpSitzung>())
{
    // One job at a time, in the order given; after the stop the jobs still waiting are dropped.
    m_worker = std::make_unique<BatchWorker<Auftrag>>(BatchWorkerOptions{64, 1}, [this](std::vector<Auftrag> &jobs) {
        if (!m_worker->stopping())
            for (Auftrag &f : jobs)
                f();
        return BatchWorker<Auftrag>::Forever;
    });
}

UpdateVerbindung::~UpdateVerbindung()
{
    ++m_generation; // a running transfer ends at its next progress call
    m_worker->stop(std::chrono::milliseconds(0));
    m_sitzung.reset(); // the thread is gone: safe to close the connection here
}

void UpdateVerbindung::imArbeiter(Auftrag f)
{
    if (m_worker->push(std::move(f))) {
        qCWarning(lcUpdate, "Update: too many jobs waiting, one was dropped");
        return;
    }
    ++m_offen;
}

void UpdateVerbindung::pruefe(const UpdateEinstellungen &e, int lesezeitMs)
{
    const quint64 gen = m_generation;
    m_ordner = e.Folder;
    imArbeiter([this, gen, e, lesezeitMs] {
        auto veraltet = [this, gen] { return gen != m_generation; };
        FtpSitzung::Fehler f = FtpSitzung::Fehler::Abgebrochen;
        QList<FtpEintrag> liste;
        if (!veraltet()) {
            m_sitzung->setAbbruch(veraltet);
            m_sitzung->setEinstellungen(e);
            f = m_sitzung->verbinde();
            if (f == FtpSitzung::Fehler::Keiner) {
                m_sitzung->setLesezeit(lesezeitMs);
                f = m_sitzung->liste(e.Folder, liste);
            }
        }
        QMetaObject::invokeMethod(this, [this, gen, f, liste] {
            --m_offen;
            if (gen == m_generation)
                emit geprueft(f, liste);
        }, Qt::QueuedConnection);
    });
}

void UpdateVerbindung::lade(const QString &name, const QString &zielOrdner, const QString &signaturOrdner,
                            bool signaturHolen)
{
    const quint64 gen = m_generation;
    const QString ordner = m_ordner;
    imArbeiter([this, gen, ordner, name, zielOrdner, signaturOrdner, signaturHolen] {
        auto veraltet = [this, gen] { return gen != m_generation; };
        FtpSitzung::Fehler f = FtpSitzung::Fehler::Abgebrochen;
        if (!veraltet()) {
            m_sitzung->setAbbruch(veraltet);
            const qint64 groesse = m_sitzung->groesse(ordner, name);
            QMetaObject::invokeMethod(this, [this, gen, groesse] {
                if (gen == m_generation)
                    emit maximum(groesse);
            }, Qt::QueuedConnection);
            qint64 gemeldet = -1;
            const std::function<void(qint64)> melde = [&](qint64 bytes) {
                if (bytes == gemeldet)
                    return;
                gemeldet = bytes;
                QMetaObject::invokeMethod(this, [this, gen, bytes] {
                    if (gen == m_generation)
                        emit fortschritt(bytes);
                }, Qt::QueuedConnection);
            };
            // An old signature never stays beside a new file.
            const QString sigZiel = QDir(signaturOrdner).filePath(signaturName(name));
            QFile::remove(sigZiel);
            f = m_sitzung->lade(ordner, name, QDir(zielOrdner).filePath(name), istTextDatei(name), groesse, melde);
            if (f == FtpSitzung::Fehler::Keiner && signaturHolen) {
                const QString sig = signaturName(name);
                f = m_sitzung->lade(ordner, sig, sigZiel, false, m_sitzung->groesse(ordner, sig), {});
            }
        }
        QMetaObject::invokeMethod(this, [this, gen, name, f] {
            --m_offen;
            if (gen == m_generation)
                emit geladen(name, f);
        }, Qt::QueuedConnection);
    });
}

void UpdateVerbindung::trenne()
{
    ++m_generation;
    imArbeiter([this] {
        m_sitzung->trenne();
        QMetaObject::invokeMethod(this, [this] { --m_offen; }, Qt::QueuedConnection);
    });
}

} // namespace velquor
