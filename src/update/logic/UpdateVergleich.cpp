#include "update/logic/UpdateVergleich.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace velquor {

QString Dateieintrag::zeitText() const
{
    if (!zeit.isValid())
        return QString();
    return QLocale().toString(zeit.toLocalTime(), QLocale::ShortFormat);
}

QString Dateieintrag::text() const
{
    const QString sep = QStringLiteral(" | ");
    if (!zeit.isValid() && groesse < 0)
        return name + sep; // the updater placeholder: no time, no size
    return name + sep + zeitText() + sep + (groesse >= 0 ? QString::number(groesse) : QString());
}

QString Dateieintrag::updateText() const
{
    return name + QStringLiteral(" | ") + zeitText();
}

bool gleicheMinute(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid())
        return false;
    // Whole minutes since the epoch, rounded down also before 1970.
    auto minute = [](const QDateTime &d) {
        const qint64 s = d.toSecsSinceEpoch();
        return s >= 0 ? s / 60 : (s - 59) / 60;
    };
    return minute(a) == minute(b);
}

QList<Dateieintrag> updateDateien(const QList<Dateieintrag> &server, const QList<Dateieintrag> &lokal)
{
    QList<Dateieintrag> ergebnis;
    for (const Dateieintrag &s : server) {
        bool gefunden = false;
        bool anders = false;
        for (const Dateieintrag &l : lokal) {
            if (l.name != s.name)
                continue;
            gefunden = true;
            if (!gleicheMinute(l.zeit, s.zeit)) {
                anders = true;
                break;
            }
        }
        if (!gefunden || anders)
            ergebnis.append(s);
    }
    return ergebnis;
}

void sortiereNachName(QList<Dateieintrag> &liste)
{
    std::stable_sort(liste.begin(), liste.end(), [](const Dateieintrag &a, const Dateieintrag &b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
}

QList<Dateieintrag> lokaleEintraege(const QString &ordner)
{
    QList<Dateieintrag> ergebnis;
    const QDir dir(ordner);
    const QFileInfoList infos = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                      | QDir::NoDotAndDotDot,
                                                  QDir::Name);
    for (const QFileInfo &fi : infos) {
        if (fi.isDir())
            continue;
        ergebnis.append({fi.fileName(), fi.lastModified(), fi.size()});
    }
    return ergebnis;
}

QList<Dateieintrag> lokaleDateien(const QString &programmOrdner)
{
    QList<Dateieintrag> liste = lokaleEintraege(programmOrdner);
    liste += lokaleEintraege(QDir(programmOrdner).filePath(QStringLiteral("Dateien")));
    liste.append({updaterName(), QDateTime(), -1});
    return liste;
}

bool istTextDatei(const QString &name)
{
    const qsizetype p = name.lastIndexOf(QLatin1Char('.'));
    if (p < 0)
        return false;
    const QStringView ext = QStringView(name).mid(p);
    return ext == QLatin1String(".txt") || ext == QLatin1String(".ini") || ext == QLatin1String(".csv")
        || ext == QLatin1String(".html");
}

bool istSchlichterName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.startsWith(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

QString updaterParameter(const QString &programmOrdner)
{
    QString p = programmOrdner;
    p.replace(QLatin1Char(' '), QLatin1Char('|'));
    return p;
}

Startbefehl startbefehl(const QString &updaterPfad, const QString &programmOrdner, const QString &pkexecPfad)
{
    const QString parameter = updaterParameter(programmOrdner);
    if (!pkexecPfad.isEmpty())
        return {pkexecPfad, {updaterPfad, parameter}};
    return {updaterPfad, {parameter}};
}

} // namespace velquor
