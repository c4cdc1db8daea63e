// The update check on any server listing: which files count as updates, their order, which
// names may become files, and the updater's command.

#include "Fuzzhilfen.h"

#include "update/logic/UpdateVergleich.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velquor;
using namespace velquor::fuzz;

namespace {

QList<Dateieintrag> liste(FuzzedDataProvider &fdp)
{
    QList<Dateieintrag> l;
    const int n = fdp.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < n; ++i) {
        Dateieintrag e;
        const std::string name = fdp.ConsumeRandomLengthString(24);
        e.name = QString::fromUtf8(name.data(), qsizetype(name.size()));
        if (fdp.ConsumeBool())
            e.zeit = QDateTime::fromSecsSinceEpoch(fdp.ConsumeIntegralInRange<qint64>(0, 4102444800LL), Qt::UTC);
        e.groesse = fdp.ConsumeIntegralInRange<qint64>(-1, 1 << 30);
        l << e;
    }
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const QList<Dateieintrag> server = liste(fdp);
    const QList<Dateieintrag> lokal = liste(fdp);
    const std::string ordnerName = fdp.ConsumeRandomLengthString(16);

    // The update list is the server list without the files that are here at the same minute.
    const QList<Dateieintrag> updates = updateDateien(server, lokal);
    // A local file of the same name at another minute makes the server file an update too.
    qsizetype pos = 0;
    for (const Dateieintrag &s : server) {
        bool gleicherName = false, andereZeit = false;
        for (const Dateieintrag &l : lokal) {
            if (l.name == s.name) {
                gleicherName = true;
                andereZeit = andereZeit || !gleicheMinute(l.zeit, s.zeit);
            }
        }
        if (!gleicherName || andereZeit) {
            FUZZ_PRUEFE(pos < updates.size() && updates[pos].name == s.name && updates[pos].zeit == s.zeit);
            ++pos;
        }
    }
    FUZZ_PRUEFE(pos == updates.size());
    for (const Dateieintrag &a : server)
        for (const Dateieintrag &b : lokal)
            FUZZ_PRUEFE(gleicheMinute(a.zeit, b.zeit) == gleicheMinute(b.zeit, a.zeit));

    // Sorted by name without regard to case, and nothing lost.
    QList<Dateieintrag> sortiert = updates;
    sortiereNachName(sortiert);
    FUZZ_PRUEFE(sortiert.size() == updates.size());
    for (qsizetype i = 1; i < sortiert.size(); ++i)
        FUZZ_PRUEFE(sortiert[i - 1].name.compare(sortiert[i].name, Qt::CaseInsensitive) <= 0);

    // A name accepted for download stays a plain file in the download folder, with its signature.
    const QString download = arbeitsordner() + QStringLiteral("/download");
    for (const Dateieintrag &s : server) {
        if (!istSchlichterName(s.name))
            continue;
        FUZZ_PRUEFE(!s.name.contains(QLatin1Char('/')));
        for (const QString &n : {s.name, signaturName(s.name), s.name + QStringLiteral(".part")})
            FUZZ_PRUEFE(direktIn(download, download + QLatin1Char('/') + n));
    }

    // The updater gets the program folder as exactly one parameter without blanks.
    const QString programm = QStringLiteral("/opt/") + QString::fromUtf8(ordnerName.data(), qsizetype(ordnerName.size()));
    const QString parameter = updaterParameter(programm);
    FUZZ_PRUEFE(!parameter.contains(QLatin1Char(' ')));
    const Startbefehl mit = startbefehl(QStringLiteral("/tmp/u"), programm, QStringLiteral("/usr/bin/pkexec"));
    const Startbefehl ohne = startbefehl(QStringLiteral("/tmp/u"), programm, QString());
    FUZZ_PRUEFE(mit.programm == QStringLiteral("/usr/bin/pkexec") && mit.argumente.constLast() == parameter);
    FUZZ_PRUEFE(ohne.programm == QStringLiteral("/tmp/u") && ohne.argumente == QStringList{parameter});
    return 0;
}
