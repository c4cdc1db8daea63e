#include "HistorieFensterZustand.h"
#include "HistorieDatei.h"

#include "core/logic/IniDatei.h"
#include "core/logic/Logging.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>

namespace velquor::historie {

namespace {

const QString kSektion = QStringLiteral("HistoryWindow");
constexpr int kMaxKanaele = 20;

QString kanalSektion(int s)
{
    return QStringLiteral("Channel%1.%2").arg(serieOwd(s)).arg(serieKanal(s));
}

bool gueltig(int owd, int kanal)
{
    return owd >= 0 && owd <= 30 && kanal >= 0 && kanal <= 9;
}

std::optional<std::pair<int, int>> kanalAusText(QStringView t)
{
    const qsizetype punkt = t.indexOf(u'.');
    if (punkt <= 0)
        return std::nullopt;
    bool a = false, b = false;
    const int owd = t.left(punkt).trimmed().toInt(&a);
    const int kanal = t.mid(punkt + 1).trimmed().toInt(&b);
    if (!a || !b || !gueltig(owd, kanal))
        return std::nullopt;
    return std::make_pair(owd, kanal);
}

QString zeitText(qint64 t)
{
    return QDateTime::fromMSecsSinceEpoch(t, QTimeZone::utc()).toString(Qt::ISODateWithMs);
}

std::optional<qint64> zeitAusText(const QString &t)
{
    const QDateTime d = QDateTime::fromString(t.trimmed(), Qt::ISODateWithMs);
    if (!d.isValid())
        return std::nullopt;
    return d.toMSecsSinceEpoch();
}

} // namespace

QString HistorieFensterZustand::datei(const QString &ordner, const QString &controller)
{
    // Named like the controller's history file, whose name is safe for any key.
    QString name = dateiName(controller);
    if (name.isEmpty())
        return {};
    name = name.mid(QStringLiteral("History").size()); // "<key>.sqlite"
    name.chop(QStringLiteral(".sqlite").size());
    QString o = ordner;
    if (!o.isEmpty() && !o.endsWith(u'/'))
        o += u'/';
    return o + QStringLiteral("HistoryWindow") + name + QStringLiteral(".ini");
}

HistorieFensterZustand HistorieFensterZustand::lese(const QString &ordner, const QString &controller)
{
    HistorieFensterZustand z;
    const QString pfad = datei(ordner, controller);
    if (pfad.isEmpty())
        return z;
    const IniDatei ini(pfad);
    if (ini.hatSchluessel(kSektion, QStringLiteral("Channels"))) {
        std::vector<std::pair<int, int>> v;
        const QString text = ini.leseText(kSektion, QStringLiteral("Channels"), QString());
        for (const QStringView teil : QStringView(text).split(u',', Qt::SkipEmptyParts)) {
            const auto k = kanalAusText(teil);
            if (k && std::find(v.begin(), v.end(), *k) == v.end() && int(v.size()) < kMaxKanaele)
                v.push_back(*k);
        }
        z.kanaele = std::move(v);
    }
    z.bereich = bereichAusSchluessel(ini.leseText(kSektion, QStringLiteral("Range"), QString())).value_or(z.bereich);
    if (z.bereich == Bereich::VonBis) {
        const auto von = zeitAusText(ini.leseText(kSektion, QStringLiteral("From"), QString()));
        const auto bis = zeitAusText(ini.leseText(kSektion, QStringLiteral("To"), QString()));
        if (von && bis && *bis > *von)
            z.zeitraum = {*von, *bis};
        else
            z.bereich = Bereich::Stunde;
    }
    const QRect g(ini.leseInt(kSektion, QStringLiteral("Left"), 0), ini.leseInt(kSektion, QStringLiteral("Top"), 0),
                  ini.leseInt(kSektion, QStringLiteral("Width"), 0), ini.leseInt(kSektion, QStringLiteral("Height"), 0));
    if (g.width() > 0 && g.height() > 0)
        z.geometrie = g;
    z.maximiert = ini.leseInt(kSektion, QStringLiteral("Maximized"), 0) != 0;
    for (const QString &sektion : ini.sektionen()) {
        if (!sektion.startsWith(QStringLiteral("Channel"), Qt::CaseInsensitive))
            continue;
        const auto k = kanalAusText(QStringView(sektion).mid(7));
        if (!k)
            continue;
        KanalInfo info;
        info.art = alsInstrumentArt(ini.leseInt(sektion, QStringLiteral("Kind"), 0));
        info.einheit = ini.leseText(sektion, QStringLiteral("Unit"), QString());
        info.nachkommastellen = std::clamp(ini.leseInt(sektion, QStringLiteral("Decimals"), -1), -1, 6);
        for (int e = 1; e <= 8 && info.digital(); ++e)
            info.eingaenge << ini.leseText(sektion, QStringLiteral("Input%1").arg(e), QStringLiteral("Input %1").arg(e));
        z.infos[serie(k->first, k->second)] = info;
    }
    return z;
}

bool HistorieFensterZustand::schreibe(const QString &ordner, const QString &controller) const
{
    const QString pfad = datei(ordner, controller);
    if (pfad.isEmpty())
        return false;
    IniDatei ini(pfad);
    if (!ini.gelesen() && QFile::exists(pfad)) {
        qCWarning(lcSettings, "History window settings not written: %s cannot be read", qPrintable(pfad));
        return false; // an unreadable file is not replaced by one that holds only these keys
    }
    if (kanaele) {
        QStringList liste;
        for (const auto &[owd, kanal] : *kanaele)
            liste << QStringLiteral("%1.%2").arg(owd).arg(kanal);
        ini.schreibeText(kSektion, QStringLiteral("Channels"), liste.join(u','));
    }
    ini.schreibeText(kSektion, QStringLiteral("Range"), bereichSchluessel(bereich));
    if (bereich == Bereich::VonBis) {
        ini.schreibeText(kSektion, QStringLiteral("From"), zeitText(zeitraum.von));
        ini.schreibeText(kSektion, QStringLiteral("To"), zeitText(zeitraum.bis));
    }
    if (!geometrie.isEmpty()) {
        ini.schreibeInt(kSektion, QStringLiteral("Left"), geometrie.left());
        ini.schreibeInt(kSektion, QStringLiteral("Top"), geometrie.top());
        ini.schreibeInt(kSektion, QStringLiteral("Width"), geometrie.width());
        ini.schreibeInt(kSektion, QStringLiteral("Height"), geometrie.height());
    }
    ini.schreibeInt(kSektion, QStringLiteral("Maximized"), maximiert ? 1 : 0);
    for (const auto &[s, info] : infos) {
        const QString sektion = kanalSektion(s);
        ini.schreibeInt(sektion, QStringLiteral("Kind"), int(info.art));
        ini.schreibeText(sektion, QStringLiteral("Unit"), info.einheit);
        ini.schreibeInt(sektion, QStringLiteral("Decimals"), info.nachkommastellen);
        for (int e = 1; e <= 8 && info.digital(); ++e)
            ini.schreibeText(sektion, QStringLiteral("Input%1").arg(e),
                             e <= info.eingaenge.size() ? info.eingaenge[e - 1] : QStringLiteral("Input %1").arg(e));
    }
    return ini.speichern(); // logs its own failure
}

} // namespace velquor::historie
