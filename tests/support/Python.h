#pragma once
// A python3 for the test peers written in Python: the one on the PATH, else Debian's, whichever
// can import the module the peer needs.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace testhilfe {

// Empty when no python3 can import `modul`.
inline QString pythonMit(const QString &modul)
{
    QStringList kandidaten;
    const QString imPfad = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!imPfad.isEmpty())
        kandidaten << imPfad;
    kandidaten << QStringLiteral("/usr/bin/python3");
    for (const QString &p : kandidaten) {
        QProcess pr;
        pr.start(p, {QStringLiteral("-c"), QStringLiteral("import ") + modul});
        if (pr.waitForFinished(20000) && pr.exitStatus() == QProcess::NormalExit && pr.exitCode() == 0)
            return p;
    }
    return QString();
}

} // namespace testhilfe
