#include "Aufzeichnungen.h"
#include "HistorieAbfrage.h"
#include "HistorieDatei.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace velquor::historie {

namespace {

const QString kVorsilbe = QStringLiteral("History");
const QString kEndung = QStringLiteral(".sqlite");

} // namespace

QString keyAusDateiname(const QString &name)
{
    if (!name.startsWith(kVorsilbe) || !name.endsWith(kEndung) || name.size() <= kVorsilbe.size() + kEndung.size())
        return {};
    return name.mid(kVorsilbe.size(), name.size() - kVorsilbe.size() - kEndung.size());
}

std::vector<Aufzeichnung> aufzeichnungen(const QString &ordner)
{
    std::vector<Aufzeichnung> liste;
    const QStringList namen = QDir(ordner).entryList({kVorsilbe + u'*' + kEndung}, QDir::Files, QDir::Name);
    for (const QString &name : namen) {
        Aufzeichnung a;
        a.datei = QDir(ordner).filePath(name);
        Abfrage q(a.datei);
        if (!q.offen())
            a.fehler = q.fehler().isEmpty() ? QStringLiteral("cannot be opened") : q.fehler();
        const Kennung k = q.kennung();
        a.key = k.key.isEmpty() ? keyAusDateiname(name) : k.key;
        a.seriennummer = k.seriennummer;
        std::tie(a.erstes, a.letztes) = q.zeitraum();
        liste.push_back(std::move(a));
    }
    std::sort(liste.begin(), liste.end(), [](const Aufzeichnung &x, const Aufzeichnung &y) { return x.key < y.key; });
    return liste;
}

QString keyAusSeriennummer(const QString &seriennummer)
{
    QString key = seriennummer;
    key.remove(u'.');
    for (QChar &c : key)
        if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'_';
    return key;
}

QString findeDatei(const QString &ordner, const QString &angabe)
{
    if (angabe.isEmpty())
        return {};
    const QString direkt = dateiFuerController(ordner, angabe);
    if (QFile::exists(direkt))
        return direkt;
    for (const Aufzeichnung &a : aufzeichnungen(ordner))
        if (a.key == angabe || (!a.seriennummer.isEmpty() && a.seriennummer == angabe))
            return a.datei;
    // A file that does not know its serial number: the key the serial number gives.
    const QString ausSerie = dateiFuerController(ordner, keyAusSeriennummer(angabe));
    return QFile::exists(ausSerie) ? ausSerie : QString();
}

} // namespace velquor::historie
