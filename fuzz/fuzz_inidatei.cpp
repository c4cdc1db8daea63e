// The INI layer on any text: what it reads survives its own writing, through a file and back,
// and changing one key leaves every other key as it was.

#include "Fuzzhilfen.h"

#include "core/logic/IniDatei.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <map>

using namespace velquor;
using namespace velquor::fuzz;

namespace {

using Inhalt = std::map<std::pair<QString, QString>, QString>;

// Every section and key with the value it reads as. Names compare without case, so they are
// keyed in lower case.
Inhalt inhalt(const IniDatei &ini)
{
    Inhalt m;
    for (const QString &s : ini.sektionen())
        for (const QString &k : ini.schluessel(s))
            m[{s.toLower(), k.toLower()}] = ini.leseText(s, k, QStringLiteral("\x01missing"));
    return m;
}

// Equal contents; otherwise the first difference is printed for the finding's report.
bool gleich(const Inhalt &a, const Inhalt &b)
{
    if (a == b)
        return true;
    for (const auto &[name, wert] : a) {
        const auto it = b.find(name);
        if (it == b.end() || it->second != wert) {
            std::fprintf(stderr, "[%s] %s: \"%s\" vs \"%s\"\n", qPrintable(name.first), qPrintable(name.second),
                         qPrintable(wert), it == b.end() ? "(missing)" : qPrintable(it->second));
            return false;
        }
    }
    std::fprintf(stderr, "%zu vs %zu entries\n", a.size(), b.size());
    return false;
}

QString datei()
{
    return arbeitsordner() + QStringLiteral("/inidatei.ini");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const std::string neuerWert = fdp.ConsumeRandomLengthString(32);
    const std::string text = fdp.ConsumeRemainingBytesAsString();

    IniDatei a;
    a.ladeText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    const Inhalt vorher = inhalt(a);
    for (const auto &[name, wert] : vorher) {
        if (wert == QStringLiteral("\x01missing"))
            std::fprintf(stderr, "[%s] %s listed but not readable\n", name.first.toUtf8().toHex().constData(), name.second.toUtf8().toHex().constData());
        FUZZ_PRUEFE(wert != QStringLiteral("\x01missing"));
    }

    // Written and read back, as text and as a file.
    IniDatei b;
    b.ladeText(a.alsText());
    FUZZ_PRUEFE(gleich(inhalt(b), vorher));
    a.setzePfad(datei());
    FUZZ_PRUEFE(a.speichern());
    const IniDatei c(datei());
    FUZZ_PRUEFE(c.gelesen() && gleich(inhalt(c), vorher));

    // One key changed (the first one read, or a new one): the others stay.
    QString sek = QStringLiteral("Neu"), key = QStringLiteral("Schluessel");
    if (!vorher.empty()) {
        sek = a.sektionen().constFirst();
        const QStringList keys = a.schluessel(sek);
        if (!keys.isEmpty())
            key = keys.constFirst();
    }
    QString wert = QString::fromUtf8(neuerWert.data(), qsizetype(neuerWert.size()));
    a.schreibeText(sek, key, wert);
    Inhalt nachher = inhalt(a);
    const auto geaendert = nachher.find({sek.toLower(), key.toLower()});
    FUZZ_PRUEFE(geaendert != nachher.end());
    FUZZ_PRUEFE(a.leseText(sek, key, QString()) == geaendert->second);
    nachher.erase(geaendert);
    Inhalt ohne = vorher;
    ohne.erase({sek.toLower(), key.toLower()});
    FUZZ_PRUEFE(gleich(nachher, ohne));
    // The new value survives a round trip as well.
    IniDatei d;
    d.ladeText(a.alsText());
    FUZZ_PRUEFE(gleich(inhalt(d), inhalt(a)));
    return 0;
}
