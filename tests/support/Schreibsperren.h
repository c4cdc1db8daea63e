#pragma once
// Data folders that take no writes, for the fault tests of every writer: a full disk (a file size
// limit of zero, which stops root as well) and a read-only folder (permissions, or the immutable
// flag when running as root).

#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testhilfe {

// While it lives, no file of this process may grow: writes fail with EFBIG, as on a full disk.
// SIGXFSZ is ignored so the failing write returns an error instead of ending the process.
struct VolleFestplatte {
    rlimit vorher{};
    void (*signalVorher)(int) = nullptr;
    VolleFestplatte()
    {
        signalVorher = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &vorher);
        rlimit null = vorher;
        null.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &null);
    }
    ~VolleFestplatte()
    {
        setrlimit(RLIMIT_FSIZE, &vorher);
        std::signal(SIGXFSZ, signalVorher);
    }
};

// The folder takes no new files: permissions for a normal user, the immutable flag for root.
class NurLesbar {
public:
    explicit NurLesbar(const QString &ordner) : m_ordner(QFile::encodeName(ordner))
    {
        if (geteuid() != 0) {
            m_wirkt = chmod(m_ordner.constData(), 0555) == 0;
            return;
        }
        m_immutable = setzeFlag(true);
        m_wirkt = m_immutable;
    }
    ~NurLesbar() { aufheben(); }
    void aufheben()
    {
        if (m_immutable)
            setzeFlag(false);
        else if (m_wirkt)
            chmod(m_ordner.constData(), 0755);
        m_immutable = m_wirkt = false;
    }
    bool wirkt() const { return m_wirkt; }

private:
    bool setzeFlag(bool an)
    {
        const int fd = open(m_ordner.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = an ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return ok;
    }
    QByteArray m_ordner;
    bool m_wirkt = false;
    bool m_immutable = false;
};

} // namespace testhilfe
