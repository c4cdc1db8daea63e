/*
 * Turns the per-target queues and the record of raises already sent into one JSON object and back.
 * Writing builds the whole document in memory and then replaces the file in one step through
 * QSaveFile. Reading judges in two stages: the outer form decides whether the file is used at all,
 * then each entry stands or falls alone. Both directions share the key constants and name(), so a
 * changed key makes existing files unreadable in that part.
 */
#include "alerts/logic/AlertWarteDatei.h"
#include "alerts/logic/AlertLog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace velquor::alerts {

namespace {

constexpr int Version = 1;
const QString alarmeSchluessel = QStringLiteral("alarme");
const QString gemeldetSchluessel = QStringLiteral("sent");
constexpr QFile::Permissions nurBesitzer = QFile::ReadOwner | QFile::WriteOwner;

QString name(int i)
{
    return zielName(Ziel(i));
}

void beiseite(const QString &pfad, const char *grund)
{
    // QFile::rename does not overwrite, so an earlier damaged copy has to go first; only the
    // latest one is kept.
    const QString ziel = pfad + QStringLiteral(".damaged");
    QFile::remove(ziel);
    if (QFile::rename(pfad, ziel))
        qCWarning(lcAlerts).noquote() << "alert queue file" << pfad << grund << "- moved aside to" << ziel;
    else
        qCWarning(lcAlerts).noquote() << "alert queue file" << pfad << grund << "- could not be moved aside";
}

std::optional<WarteEintrag> eintrag(const QJsonValue &v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    std::optional<AlertEreignis> e = AlertEreignis::laden(o);
    if (!e)
        return std::nullopt;
    WarteEintrag w{*e, {}};
    const QJsonValue alarme = o.value(alarmeSchluessel);
    if (!alarme.isUndefined()) {
        if (!alarme.isArray())
            return std::nullopt;
        // One value that is not a number rejects the whole entry, while a missing list only means
        // that no alarms were recorded.
        for (const QJsonValue &a : alarme.toArray()) {
            if (!a.isDouble())
                return std::nullopt;
            w.alarme.append(qint64(a.toDouble()));
        }
    }
    return w;
}

} // namespace

bool schreibeWarteDatei(const QString &pfad, const Warteschlangen &w, const Gemeldet &g)
{
    QJsonObject doc;
    doc.insert(QStringLiteral("version"), Version);
    QJsonObject gemeldet;
    for (int i = 0; i < int(g.size()); ++i) {
        QJsonArray liste;
        for (const auto &[kanal, ms] : g[i]) {
            const auto &[key, owd, spalte] = kanal;
            // The key comes last and is left out when empty, so the reader can tell the two forms
            // apart by length: [12,2,5000] or [12,2,5000,"k"]. The time goes through a double,
            // which holds whole milliseconds exactly up to 2^53.
            QJsonArray a{owd, spalte, double(ms)};
            if (!key.isEmpty())
                a.append(key);
            liste.append(a);
        }
        if (!liste.isEmpty())
            gemeldet.insert(name(i), liste);
    }
    if (!gemeldet.isEmpty())
        doc.insert(gemeldetSchluessel, gemeldet);
    for (int i = 0; i < int(w.size()); ++i) {
        QJsonArray liste;
        for (const WarteEintrag &eintrag : w[i]) {
            QJsonObject o = eintrag.e.speichern();
            if (!eintrag.alarme.isEmpty()) {
                QJsonArray alarme;
                for (qint64 a : eintrag.alarme)
                    alarme.append(double(a));
                o.insert(alarmeSchluessel, alarme);
            }
            liste.append(o);
        }
        doc.insert(name(i), liste);
    }
    const QByteArray text = QJsonDocument(doc).toJson(QJsonDocument::Compact);
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Needs the file open, and comes before the write so that the text is not first stored under
    // wider permissions.
    f.setPermissions(nurBesitzer);
    // commit() does not notice when the last buffered bytes fail to reach the disk: flush first.
    if (f.write(text) != text.size() || !f.flush() || !f.commit()) {
        f.cancelWriting();
        return false;
    }
    // Qt may report the current user's rights beside the owner's, so those bits are masked out;
    // any other bit left, such as group read, narrows the finished file again.
    if (QFile::permissions(pfad) & ~(nurBesitzer | QFile::ReadUser | QFile::WriteUser))
        QFile::setPermissions(pfad, nurBesitzer);
    return true;
}

Warteschlangen leseWarteDatei(const QString &pfad, Gemeldet *g)
{
    Warteschlangen w;
    QFile f(pfad);
    if (!f.exists())
        return w;
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcAlerts).noquote() << "alert queue file" << pfad << "cannot be read:" << f.errorString();
        return w;
    }
    QJsonParseError fehler;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &fehler);
    f.close();
    const QJsonObject o = doc.object();
    bool form = doc.isObject() && o.value(QStringLiteral("version")) == QJsonValue(Version);
    for (int i = 0; form && i < int(w.size()); ++i) {
        const QJsonValue v = o.value(name(i));
        // A missing list passes and later reads as empty, but one of another type, such as
        // "ntfy":{}, rejects the whole file.
        form = v.isUndefined() || v.isArray();
    }
    if (!form) {
        beiseite(pfad, "is damaged or of another version");
        return w;
    }
    int verloren = 0;
    for (int i = 0; i < int(w.size()); ++i) {
        for (const QJsonValue &v : o.value(name(i)).toArray()) {
            if (std::optional<WarteEintrag> e = eintrag(v))
                w[i].append(*e);
            else
                ++verloren;
        }
    }
    // What went out before: a malformed entry is only forgotten (its clear then goes nowhere).
    const QJsonObject gemeldet = o.value(gemeldetSchluessel).toObject();
    for (int i = 0; g && i < int(g->size()); ++i) {
        for (const QJsonValue &v : gemeldet.value(name(i)).toArray()) {
            const QJsonArray a = v.toArray();
            // [12,2,5000] is stored as ("",12,2) -> 5000, with the key moved to the front; if a
            // channel occurs twice, the later entry wins.
            const bool mitKey = a.size() == 4 && a[3].isString();
            if ((a.size() == 3 || mitKey) && a[0].isDouble() && a[1].isDouble() && a[2].isDouble())
                (*g)[i][{mitKey ? a[3].toString() : QString(), a[0].toInt(), a[1].toInt()}] = qint64(a[2].toDouble());
        }
    }
    // Done last, when everything usable is already in w and g: after the rename nothing is left at
    // pfad until the next write.
    if (verloren > 0) {
        qCWarning(lcAlerts) << verloren << "damaged entries of the alert queue dropped";
        beiseite(pfad, "held damaged entries");
    }
    return w;
}

} // namespace velquor::alerts
