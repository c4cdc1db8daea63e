#pragma once
// `velquor export` in the test process: its exit status and what it wrote to standard output
// and standard error.

#include "HistorieHilfen.h"
#include "history/logic/ExportKommando.h"

#include <QString>
#include <QStringList>
#include <cstdio>

namespace testhilfe {

inline QString leseDatei(std::FILE *f)
{
    std::fflush(f);
    std::rewind(f);
    QByteArray b;
    char puffer[4096];
    size_t n;
    while ((n = std::fread(puffer, 1, sizeof puffer, f)) > 0)
        b.append(puffer, qsizetype(n));
    return QString::fromUtf8(b);
}

struct Lauf {
    int status;
    QString aus, fehler;
};

inline Lauf exportiere(const QStringList &argumente, qint64 jetzt = utc("2026-12-15T00:00:00Z"))
{
    std::FILE *aus = std::tmpfile();
    std::FILE *fehler = std::tmpfile();
    Lauf l;
    l.status = velquor::historie::exportKommando(argumente, QString(), jetzt, aus, fehler);
    l.aus = leseDatei(aus);
    l.fehler = leseDatei(fehler);
    std::fclose(aus);
    std::fclose(fehler);
    return l;
}

} // namespace testhilfe
