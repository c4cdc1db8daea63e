#pragma once
// The whole program in the test process, on a data folder of its own: its system messages are
// recorded instead of opening a blocking box, and its pass-through server is moved off the fixed
// port that a running program or a parallel test may hold.

#include "Ports.h"
#include "core/logic/Ordner.h"
#include "app/Anwendung.h"

#include <QFile>
#include <QStringList>
#include <QtDebug>
#include <memory>

namespace testhilfe {

// Puts the pass-through server of programs made from now on onto `port`, a free one by default.
inline void passthroughAuf(quint16 port = freierPort())
{
    qputenv("VELQUOR_PASSTHROUGH_PORT", QByteArray::number(port));
}

// The data folder `daten` as the program sees it, next to the shipped data files (not created).
inline velquor::Ordner datenOrdner(const QString &daten)
{
    return velquor::Ordner::bestimme(QStringLiteral(VELQUOR_DATA_SOURCE) + "/..", daten);
}

// The program on the data folder `o`. System messages go into `meldungen` as "caption|text", or
// to the test log when there is no list.
inline std::unique_ptr<velquor::Anwendung> programm(const velquor::Ordner &o, QStringList *meldungen = nullptr)
{
    auto a = std::make_unique<velquor::Anwendung>(o);
    a->setSystemMeldung([meldungen](const QString &c, const QString &t) {
        if (meldungen)
            *meldungen << c + QLatin1Char('|') + t;
        else
            qWarning() << c << t;
    });
    return a;
}

inline std::unique_ptr<velquor::Anwendung> programm(const QString &daten, QStringList *meldungen = nullptr)
{
    return programm(datenOrdner(daten), meldungen);
}

// The program on a data folder whose VisuSetup.ini holds the given text; null when the file
// cannot be written.
inline std::unique_ptr<velquor::Anwendung> programmMitEinstellungen(const QString &daten, const QByteArray &visuSetup,
                                                                    QStringList *meldungen = nullptr)
{
    const velquor::Ordner o = datenOrdner(daten);
    o.anlegen();
    QFile f(o.PfadDateienIntern + "VisuSetup.ini");
    if (!f.open(QIODevice::WriteOnly))
        return nullptr;
    f.write(visuSetup);
    f.close();
    return programm(o, meldungen);
}

} // namespace testhilfe
