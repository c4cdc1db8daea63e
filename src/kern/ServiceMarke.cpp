#include "kern/ServiceMarke.h"

#include "core/logic/IniDatei.h"
#include "core/logic/Ordner.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace velquor {

static QString markenDatei(const QString &datenOrdner)
{
    return ServiceMarke::internOrdner(datenOrdner) + QStringLiteral("Service.lock");
}

QString ServiceMarke::ordnerAusEinstellungen(const IniDatei &ini)
{
    return ini.leseText(QStringLiteral("Service"), QStringLiteral("Folder"), QStringLiteral("/var/lib/velquor")).trimmed();
}

QString ServiceMarke::internOrdner(const QString &datenOrdner)
{
    return datenOrdner.isEmpty() ? QString() : Ordner::bestimme(QString(), datenOrdner).PfadDateienIntern;
}

bool ServiceMarke::laeuft(const QString &datenOrdner)
{
    if (datenOrdner.isEmpty())
        return false;
    // The lock file's first line is the holder's process number. It may belong to another user
    // (the service's own), so the process is looked for, not signalled.
    const QByteArray pfad = QFile::encodeName(markenDatei(datenOrdner));
    const int fd = ::open(pfad.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        // A folder we may not look into (not yet in the service's group): a service is there,
        // and recording or publishing beside it would do everything twice.
        return errno == EACCES;
    char zeile[32] = {};
    const ssize_t n = ::read(fd, zeile, sizeof zeile - 1);
    ::close(fd);
    bool ok = false;
    const qint64 pid = n > 0 ? QByteArray(zeile, int(n)).split('\n').first().trimmed().toLongLong(&ok) : 0;
    return ok && pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

bool ServiceMarke::halten(const QString &datenOrdner, QString *fehler)
{
    const QString pfad = markenDatei(datenOrdner);
    m_sperre = std::make_unique<QLockFile>(pfad);
    // Never stale by age: a lock is taken over only when its process is gone (a crashed run).
    m_sperre->setStaleLockTime(0);
    if (m_sperre->tryLock(0))
        return true;
    if (fehler) {
        qint64 pid = 0;
        QString host, app;
        if (m_sperre->error() == QLockFile::LockFailedError && m_sperre->getLockInfo(&pid, &host, &app))
            *fehler = QStringLiteral("another Velquor service (process %1) uses %2").arg(pid).arg(datenOrdner);
        else
            *fehler = QStringLiteral("cannot make %1").arg(pfad);
    }
    m_sperre.reset();
    return false;
}

} // namespace velquor
